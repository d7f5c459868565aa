/*
 * Holds the French help texts as constant UTF-8 strings, with no logic. The header has to be
 * included here: a const pointer at namespace scope is otherwise private to its source file, and
 * its extern declaration is what lets other files link to these. Adjacent literals are joined by
 * the compiler, so the space between two pieces must be written inside one of them. Figures quoted
 * in the texts are plain words that do not follow the code when it changes.
 */
#include "Aides.h"

namespace aides
{
// As a worked case, 1/8 at 120 BPM lasts 250 ms, dotted 375 ms and triplet about 167 ms.
const char* const note = "Time : le temps entre deux échos, en note, calé sur le tempo du morceau (1/32 à "
                         "1/1). Avec Dotted (pointé, × "
                         "1,5) ou Triplet (triolet, × 2/3) à côté. Sur une voix rap : 1/8 pointé ou 1/4. "
                         "Change-le en jouant : il passe "
                         "en fondu, sans claquement.";
// Counterpart of note for when Sync is off: same knob, but set in milliseconds.
const char* const temps =
    "Time : le temps entre deux échos, en millisecondes (Sync éteint). Sous 100 ms : un "
    "doublement, un « slapback ».";
// The 9 dB comes from 20 × log10(0.35) ≈ −9.1 dB per repetition, so the second one is about 18 dB
// down; at 100 % the factor is 1 and the drop is 0 dB.
const char* const feedback = "Feedback : combien de répétitions. À 35 %, chaque écho est 9 dB plus bas que "
                             "le précédent ; à 100 %, ils ne "
                             "s'éteignent plus ; au-delà, ils montent jusqu'à ce que la saturation les "
                             "retienne (sans jamais dépasser 0 dB) : "
                             "l'effet « dub » qui s'emballe.";
// The advised 200 to 300 Hz covers the two voice presets, which use 250 and 300 Hz.
const char* const coupeBas =
    "Low Cut : retire le grave des échos, un peu plus à chaque répétition (ils deviennent "
    "plus fins). Sur une voix : 200 à 300 Hz, pour qu'ils ne brouillent pas le bas.";
const char* const coupeHaut = "High Cut : retire l'aigu des échos, un peu plus à chaque répétition (ils "
                              "deviennent plus sombres, plus loin "
                              "derrière la voix). Tout à droite : OFF, les échos gardent tout leur aigu.";
const char* const drive =
    "Drive : sature les répétitions, comme une bande poussée (plus de grain et de chaleur sur "
    "les échos forts ; le son d'origine n'est jamais touché).";
const char* const modulation = "Modulation : un léger wow & flutter de bande — la hauteur des échos ondule "
                               "un peu, comme sur une vraie machine "
                               "à bande. 10 à 20 % : vivant ; 100 % : très vintage.";
// A cut of 24 dB leaves about 6 % of the amplitude. The advice for rap agrees with the preset
// table, where fast rap has the strongest ducking, 70 %.
const char* const ducking =
    "Ducking : les échos se baissent pendant que la voix chante et remontent dans les silences (jusqu'à −24 "
    "dB à "
    "100 %). Indispensable sur une voix rap : le texte reste clair, les échos sortent entre les phrases.";
const char* const largeur =
    "Width : la largeur des échos. 0 = au centre (mono), 100 % = toute la largeur (en "
    "ping-pong : tout à gauche puis tout à droite).";
// The description turns at 50 %: at 30 % the dry sound is still whole, at 80 % it is already
// lowered.
const char* const mix =
    "Mix : jusqu'à 50 %, le son d'origine reste entier et les échos montent ; au-delà, le son "
    "d'origine baisse (100 % = rien que les échos, pour une piste d'effet).";
const char* const sortie = "Output : le volume de sortie.";
const char* const sync =
    "Sync : allumé, Time se règle en notes sur le tempo du morceau ; éteint, en millisecondes.";
// The two ratios given here, one and a half and two thirds, are also quoted in note, so both texts
// have to be edited together.
const char* const rythme = "Rhythm : la note telle quelle (Straight), pointée (Dotted : une fois et demie "
                           "plus longue, le classique 1/8 "
                           "pointé) ou en triolet (Triplet : deux tiers).";
// The modes are named in the order of the preset values: 0 mono, 1 stereo, 2 ping-pong.
const char* const mode =
    "Mode : MONO, les échos au centre ; STEREO, chaque côté garde ses échos ; PING-PONG, les "
    "échos rebondissent de gauche à droite.";
// Two sentences joined: how to use it, then what it sets.
const char* const autoReglage = "Auto : lance la lecture et clique. Il écoute ta piste 6 secondes, puis "
                                "règle les boutons d'après le son. Clique "
                                "encore pour revenir aux réglages d'avant."
                                " Il cale Time sur le tempo du morceau et choisit la note, le Feedback, les "
                                "filtres, le Ducking et le Mix selon "
                                "l'instrument.";
// Describes the display from left to right, including its colours and the 3.5 s of history, so a
// change to the drawing calls for a change here too.
const char* const ecran = "À gauche, les répétitions : le son (en gris) puis ses échos, l'un après l'autre. "
                          "Chaque écho est plus bas "
                          "(Feedback) et plus sombre (High Cut) que le précédent ; en ping-pong, ils "
                          "alternent en haut (gauche) et en bas "
                          "(droite). En fantôme : ce que le Ducking leur retire en ce moment. À droite, les "
                          "3,5 dernières secondes : la voix "
                          "(gris), ses échos (corail) et le Ducking qui les baisse pendant qu'elle joue.";
} // namespace aides
