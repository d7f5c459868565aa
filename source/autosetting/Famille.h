#pragma once

#include <array>

namespace delai::autodelai
{
// The seven sound families the auto-setting chooses from, indices into LIBELLES and PRESETS.
enum class Famille : int
{
    voixRapRapide,
    voix,
    lead,
    nappes,
    batterie,
    basse,
    effets
};

inline constexpr int NB_FAMILLES = 7;

// Names of the families as the summary shows them (UTF-8).
inline constexpr std::array<const char*, NB_FAMILLES> LIBELLES = {
    "Voix rap rapide", "Voix", "Lead", "Nappes / accords", "Batterie / percu", "Basse / 808", "Effets"};

// The settings of one family, in the parameters' units.
struct Preset
{
    int note;     // 0 = 1/32 … 5 = 1/1 (the preferred value; fitted to the tempo afterwards)
    int rythme;   // 0 straight, 1 dotted, 2 triplet
    double msMin; // echo-time window the note is fitted into, ms
    double msMax;
    float feedback;   // %
    int mode;         // 0 mono, 1 stereo, 2 ping-pong
    float coupeHaut;  // Hz
    float coupeBas;   // Hz
    float modulation; // %
    float drive;      // %
    float ducking;    // %
    float largeur;    // %
    double cibleDb;   // where the echoes should sit relative to the dry signal, dB
};

inline constexpr std::array<Preset, NB_FAMILLES> PRESETS = {{
    {2, 1, 180.0, 700.0, 25.0f, 2, 5500.0f, 300.0f, 8.0f, 15.0f, 70.0f, 80.0f, -14.0},   // Voix rap rapide
    {3, 0, 180.0, 700.0, 35.0f, 2, 6000.0f, 250.0f, 10.0f, 10.0f, 45.0f, 100.0f, -12.0}, // Voix
    {3, 0, 90.0, 1000.0, 40.0f, 2, 8000.0f, 200.0f, 12.0f, 10.0f, 25.0f, 100.0f, -10.0}, // Lead
    {3, 1, 90.0, 1000.0, 35.0f, 1, 6000.0f, 250.0f, 15.0f, 5.0f, 15.0f, 100.0f, -14.0},  // Nappes / accords
    {2, 0, 90.0, 1000.0, 20.0f, 2, 7000.0f, 400.0f, 0.0f, 20.0f, 20.0f, 100.0f, -16.0},  // Batterie / percu
    {2, 0, 90.0, 1000.0, 15.0f, 0, 3000.0f, 500.0f, 0.0f, 0.0f, 30.0f, 100.0f, -20.0},   // Basse / 808
    {3, 1, 90.0, 1000.0, 55.0f, 2, 7000.0f, 200.0f, 25.0f, 25.0f, 0.0f, 100.0f, -8.0},   // Effets
}};

inline constexpr const Preset& preset(Famille f) noexcept
{
    return PRESETS[static_cast<size_t>(f)];
}

inline constexpr const char* libelle(Famille f) noexcept
{
    return LIBELLES[static_cast<size_t>(f)];
}
} // namespace delai::autodelai
