#pragma once

#include "Ecoute.h"
#include "Famille.h"

#include <initializer_list>
#include <optional>
#include <string>

// The track-name vocabulary of mixing engineers: sorts a host track name ("Lead Vox", "Kick In",
// "Bass DI") into a role, and tells which sound family a role imposes on the auto-setting.
namespace korvane::mixauto
{
enum class Role : int
{
    kick,
    caisseClaire,
    percussions,
    basse,
    sub,
    voixLead,
    choeurs,
    instrumentLead,
    nappes,
    effets,
    batterie,
    inconnu,
    bus
};

// True when `texte` contains one of `mots` as a contiguous byte sequence. An empty keyword is
// contained in every text.
bool contient(const std::string& texte, std::initializer_list<const char*> mots);

// The role of a track name (UTF-8, trimmed, not empty). Only the ASCII capitals are lowered.
Role classer(const std::string& nom);

// The family a role imposes, if any. Bass roles impose Basse / 808 only when the recording has at
// least 10 % of its energy below 150 Hz; a lead vocal becomes fast rap from 4.5 syllables/s.
std::optional<delai::autodelai::Famille> familleImposee(Role role,
                                                        const delai::autodelai::Ecoute& e) noexcept;
} // namespace korvane::mixauto
