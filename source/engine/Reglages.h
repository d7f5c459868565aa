#pragma once

// The settings snapshot the engine receives with every block, the note-value tables shared by the
// engine, the editor, the display and the auto-setting, and the echo-time rule built on them.

namespace delai
{
// Length of each note value in quarter notes: 1/32, 1/16, 1/8, 1/4, 1/2, 1/1.
inline constexpr double NOIRES[6] = {0.125, 0.25, 0.5, 1.0, 2.0, 4.0};
// Straight, dotted (×1.5), triplet (×2/3).
inline constexpr double FACTEURS_RYTHME[3] = {1.0, 1.5, 2.0 / 3.0};
// Display names of the note values, same order as NOIRES.
inline constexpr const char* NOMS_NOTES[6] = {"1/32", "1/16", "1/8", "1/4", "1/2", "1/1"};

// Finds the note value and rhythm whose duration at `tempo` (BPM) is closest to `ms` on a
// logarithmic scale. Ties go to the shorter note and to straight over dotted or triplet. A tempo that
// is not finite counts as 120 BPM; an `ms` that is not a number leaves 1/4 straight.
void notePlusProche(double ms, double tempo, int& note, int& rythme);

// One block's worth of settings, in the units the user sees. Plain value, filled once per block.
struct Reglages
{
    bool sync = true;          // echo time from note value and tempo (true) or from `temps`
    int note = 3;              // index into NOIRES (0 = 1/32 … 5 = 1/1)
    int rythme = 0;            // 0 straight, 1 dotted, 2 triplet
    float temps = 300.0f;      // free echo time, ms
    double tempo = 120.0;      // song tempo, BPM
    float feedback = 35.0f;    // loop gain, %
    int mode = 2;              // 0 mono, 1 stereo, 2 ping-pong
    float coupeHaut = 8000.0f; // high cut of the repeats, Hz
    float coupeBas = 150.0f;   // low cut of the repeats, Hz
    float modulation = 10.0f;  // wow and flutter depth, %
    float drive = 0.0f;        // saturation of the repeats, %
    float ducking = 0.0f;      // ducking depth, %
    float largeur = 100.0f;    // stereo width of the echoes, %
    float mix = 25.0f;         // dry/echo balance, %
    float sortie = 0.0f;       // output gain, dB
};

// A setting that is not finite takes its default; a finite one is limited to [bas, haut].
double assainir(double valeur, double defaut, double bas, double haut) noexcept;

// The echo time in seconds asked for by a snapshot: note value × rhythm at the tempo when `sync`,
// else `temps`; limited to 3 ms – 6 s (6 s is what the delay lines hold at any rate).
double tempsEchoSecondes(const Reglages& reglages) noexcept;
} // namespace delai
