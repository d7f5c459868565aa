/*
 * Checks how a track name becomes a role and how a role becomes an imposed sound family. The
 * keyword search, contient, is checked alone, then classer is run on a table of names, and
 * familleImposee on a table of roles. The stages are not chained: the family test builds its Role
 * and Ecoute values by hand, so no audio is analysed and a naming error cannot disturb it. An
 * empty optional stands for a role that imposes nothing.
 */
#include "MixAuto.h"

#include <gtest/gtest.h>

using delai::autodelai::Famille;
using korvane::mixauto::classer;
using korvane::mixauto::contient;
using korvane::mixauto::familleImposee;
using korvane::mixauto::Role;

TEST(MixAuto, ContainsIsAPlainByteSearch)
{
    EXPECT_TRUE(contient("lead vox", {"kick", "vox"}));
    EXPECT_FALSE(contient("lead vox", {"kick", "snare"}));
    EXPECT_FALSE(contient("", {"a"}));
    EXPECT_TRUE(contient("anything", {""})); // an empty keyword is everywhere
    EXPECT_TRUE(contient("", {""}));
    // An empty list differs from a list holding an empty keyword: with nothing to look for, even a
    // non-empty text gives false.
    EXPECT_FALSE(contient("anything", {}));
    // The two escapes are the UTF-8 bytes of œ, so the keyword matches as the first six bytes of
    // the text. Each escape ends by itself because "u" is not a hexadecimal digit.
    EXPECT_TRUE(contient("ch\xc5\x93urs", {"ch\xc5\x93ur"}));
}

TEST(MixAuto, TrackNamesGetTheirRoles)
{
    struct Cas
    {
        const char* nom;
        Role role;
    };
    // Names holding words of two roles fix which one wins: "808 Bass" is sub rather than basse,
    // "Vox Bus" is bus rather than voixLead. "Out1" and "Output L" are buses while "Outro Pad" is
    // not, so a leading "out" does not suffice.
    const Cas cas[] = {
        {"Lead Vox", Role::voixLead},
        {"LEAD VOX", Role::voixLead},
        {"Backing Vocals", Role::choeurs},
        {"Chœurs", Role::choeurs},
        {"CHŒURS", Role::inconnu}, // the capital Œ is not lowered
        {"Choeurs", Role::choeurs},
        {"Back Vox", Role::choeurs},
        {"Ad Lib 2", Role::choeurs},
        {"Kick In", Role::kick},
        {"BD 1", Role::kick},
        {"Abd", Role::inconnu}, // "bd" only counts at the start
        {"Snr Top", Role::caisseClaire},
        {"SN", Role::caisseClaire},
        {"Rim", Role::caisseClaire},
        {"SD rim", Role::caisseClaire},
        {"rim_2", Role::caisseClaire},
        {"Prime", Role::inconnu},
        {"Trim", Role::inconnu},
        {"Primary", Role::inconnu},
        {"Éperim", Role::inconnu}, // "rim" after a letter
        {"É rim", Role::caisseClaire},
        {"\xc3\x89rim", Role::caisseClaire}, // after a byte of a multi-byte character
        {"Drum Loop", Role::batterie},
        {"Break 1", Role::batterie},
        {"Hi-Hat", Role::percussions},
        {"HH", Role::percussions},
        {"Toms", Role::percussions},
        {"OH", Role::inconnu},
        {"808", Role::sub},
        {"808 Bass", Role::sub},
        {"Sub Bass", Role::sub},
        {"Bass DI", Role::basse},
        {"Out 1", Role::bus},
        {"Out1", Role::bus},
        {"Output L", Role::bus},
        {"Outro Pad", Role::nappes},
        {"Vox 1/2", Role::bus},
        {"Vox Bus", Role::bus},
        {"Drum Group", Role::bus},
        {"Master", Role::bus},
        {"Grp Keys", Role::bus},
        {"Summer Pad", Role::bus}, // "sum"
        {"Piano", Role::nappes},
        {"Rhodes", Role::nappes},
        {"Strings", Role::nappes},
        {"Gtr Solo", Role::instrumentLead},
        {"Brass", Role::instrumentLead}, // neither "bass" nor "bss"
        {"Sax", Role::instrumentLead},
        {"Synth Lead", Role::instrumentLead},
        {"FX Riser", Role::effets},
        {"FX Bus", Role::bus},
        {"Ambient Gtr", Role::effets}, // "amb" before "gtr"
        {"Trap Beat", Role::voixLead}, // "rap"
        {"Audio 1", Role::inconnu},
    };
    for (const auto& c : cas)
        EXPECT_EQ(classer(c.nom), c.role) << c.nom << " gave " << static_cast<int>(classer(c.nom));
}

TEST(MixAuto, RolesImposeFamilies)
{
    // Both figures start clear of the limits tested further down (0.5 against 0.1, 3.0 against
    // 4.5), so the table sees each role's ordinary family.
    delai::autodelai::Ecoute e;
    e.partGrave = 0.5;
    e.syllabesParSeconde = 3.0;
    struct Cas
    {
        Role role;
        std::optional<Famille> famille;
    };
    const Cas cas[] = {
        {Role::kick, Famille::batterie},
        {Role::caisseClaire, Famille::batterie},
        {Role::percussions, Famille::batterie},
        {Role::batterie, Famille::batterie},
        {Role::basse, Famille::basse},
        {Role::sub, Famille::basse},
        {Role::voixLead, Famille::voix},
        {Role::choeurs, Famille::voix},
        {Role::instrumentLead, Famille::lead},
        {Role::nappes, Famille::nappes},
        {Role::effets, Famille::effets},
        {Role::inconnu, std::nullopt},
        {Role::bus, std::nullopt},
    };
    for (const auto& c : cas)
        EXPECT_EQ(familleImposee(c.role, e), c.famille) << static_cast<int>(c.role);

    // A lead vocal is fast rap from 4.5 syllables per second; backing vocals never are.
    e.syllabesParSeconde = 4.5;
    EXPECT_EQ(familleImposee(Role::voixLead, e), Famille::voixRapRapide);
    EXPECT_EQ(familleImposee(Role::choeurs, e), Famille::voix);
    // Just under the limit the lead vocal falls back to plain voix, so 4.5 itself is the first
    // fast value.
    e.syllabesParSeconde = 4.49;
    EXPECT_EQ(familleImposee(Role::voixLead, e), Famille::voix);

    // A bass track needs 10 % of its energy below 150 Hz to impose Basse / 808.
    e.partGrave = 0.1;
    // The limit is inclusive: exactly 0.1 still imposes the family.
    EXPECT_EQ(familleImposee(Role::basse, e), Famille::basse);
    e.partGrave = 0.099;
    // Below the limit the answer is no family at all, not a substitute one, and sub obeys the same
    // limit as basse.
    EXPECT_EQ(familleImposee(Role::basse, e), std::nullopt);
    EXPECT_EQ(familleImposee(Role::sub, e), std::nullopt);
}
