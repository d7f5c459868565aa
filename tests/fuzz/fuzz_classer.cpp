// Feeds arbitrary byte strings to the track-name classification, as host track names (UTF-8 or
// not) would arrive. Nothing may crash; the role must be one of the thirteen; lowering the ASCII
// capitals beforehand must not change it (classer lowers exactly those); and the family a role
// imposes must follow the role table for analysis values on and around its thresholds, NaN included.

#include "MixAuto.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace
{
using delai::autodelai::Famille;
using korvane::mixauto::Role;

// The family each role imposes, with the two analysis thresholds (strict "at least" comparisons,
// so a NaN value never reaches them).
std::optional<Famille> attendue(Role role, double partGrave, double syllabes)
{
    switch (role)
    {
    case Role::kick:
    case Role::caisseClaire:
    case Role::percussions:
    case Role::batterie:
        return Famille::batterie;
    case Role::basse:
    case Role::sub:
        return partGrave >= 0.1 ? std::optional<Famille>(Famille::basse) : std::nullopt;
    case Role::voixLead:
        return syllabes >= 4.5 ? Famille::voixRapRapide : Famille::voix;
    case Role::choeurs:
        return Famille::voix;
    case Role::instrumentLead:
        return Famille::lead;
    case Role::nappes:
        return Famille::nappes;
    case Role::effets:
        return Famille::effets;
    case Role::inconnu:
    case Role::bus:
        return std::nullopt;
    }
    return std::nullopt;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string nom(reinterpret_cast<const char*>(data), size);
    const Role role = korvane::mixauto::classer(nom);
    const int r = static_cast<int>(role);
    if (r < 0 || r > 12) __builtin_trap();

    std::string minuscules = nom;
    for (auto& c : minuscules)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (korvane::mixauto::classer(minuscules) != role) __builtin_trap();

    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double grave : {0.0, 0.0999, 0.1, 1.0, nan})
        for (const double syllabes : {0.0, 4.49, 4.5, 20.0, nan})
        {
            delai::autodelai::Ecoute e;
            e.partGrave = grave;
            e.syllabesParSeconde = syllabes;
            if (korvane::mixauto::familleImposee(role, e) != attendue(role, grave, syllabes))
                __builtin_trap();
        }
    return 0;
}
