#pragma once

// The editor's help texts (tooltips), one per control, in UTF-8.
namespace aides
{
extern const char* const note;
extern const char* const temps;
extern const char* const feedback;
extern const char* const coupeBas;
extern const char* const coupeHaut;
extern const char* const drive;
extern const char* const modulation;
extern const char* const ducking;
extern const char* const largeur;
extern const char* const mix;
extern const char* const sortie;
extern const char* const sync;
extern const char* const rythme;
extern const char* const mode;
extern const char* const autoReglage;
extern const char* const ecran;
} // namespace aides
