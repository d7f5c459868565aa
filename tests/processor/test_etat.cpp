/*
 * Checks how the processor saves its settings to a binary block and restores them, including from
 * damaged input. The tests either take a block from sauver or build one by hand with bloc, pass it
 * to restaurer, then read the parameters back. A block is four magic bytes, a four-byte length,
 * the XML text and one zero byte. A refused block must leave the parameters as they were, so
 * several tests first set mix to 33, a value found neither in the defaults nor in the blocks.
 */
#include "Outils.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using hote::HoteTest;

std::vector<float> valeurs(DelaiProcessor& p)
{
    std::vector<float> v;
    for (auto* a : p.parametres)
        v.push_back(a->load());
    return v;
}

// The declared length is independent of the text's real size, so a test can make the two disagree.
// Passing false for zero makes the last character of the text the last byte of the block.
juce::MemoryBlock bloc(const char* magie, std::uint32_t longueur, const std::string& xml, bool zero = true)
{
    juce::MemoryBlock b;
    b.append(magie, 4);
    b.append(&longueur, 4); // little-endian on the machines we build for
    b.append(xml.data(), xml.size());
    // The empty literal still holds its terminator, so this appends exactly one zero byte.
    if (zero) b.append("", 1);
    return b;
}

TEST(Etat, UneInstanceNeuveRestaureeDansUneAutreDonneLesDefauts)
{
    DelaiProcessor a, b;
    HoteTest ha(a), hb(b);
    // Moving b off its defaults (feedback 35, mode 2) first means the final equality can only come
    // from the restore.
    hb.regler("feedback", 80.0f);
    hb.regler("mode", 0.0f);
    hb.restaurer(ha.sauver());
    EXPECT_EQ(valeurs(b), valeurs(a));
}

TEST(Etat, LeBlocEstCeluiAttendu)
{
    DelaiProcessor p;
    HoteTest h(p);
    const auto b = h.sauver();
    const auto* octets = static_cast<const char*>(b.getData());
    // Header and terminator take 4 + 4 + 1 = 9 bytes. Stopping here on a smaller block keeps the
    // reads below in bounds and the unsigned subtraction from wrapping.
    ASSERT_GT(b.getSize(), 9u);
    EXPECT_EQ(std::string(octets, 4), "VC2!");
    std::uint32_t longueur = 0;
    std::memcpy(&longueur, octets + 4, 4);
    EXPECT_EQ(longueur, b.getSize() - 9);
    EXPECT_EQ(octets[b.getSize() - 1], 0);
    const std::string xml(octets + 8, longueur);
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <VASTELO>", 0), 0u) << xml;
    EXPECT_EQ(xml.find('\n'), std::string::npos);
    EXPECT_NE(xml.find("<PARAM id=\"feedback\" value=\"35.0\"/>"), std::string::npos) << xml;
}

TEST(Etat, AllerRetourDeReglagesModifies)
{
    DelaiProcessor a, b;
    HoteTest ha(a), hb(b);
    const std::pair<const char*, float> reglages[] = {
        {"sync", 0.0f},        {"note", 1.0f},    {"rythme", 2.0f},        {"temps", 437.2f},
        {"feedback", 104.0f},  {"mode", 0.0f},    {"coupeHaut", 20000.0f}, {"coupeBas", 333.0f},
        {"modulation", 55.0f}, {"drive", 12.0f},  {"ducking", 77.0f},      {"largeur", 0.0f},
        {"mix", 100.0f},       {"sortie", -7.3f},
    };
    for (auto [id, v] : reglages)
        ha.regler(id, v);
    hb.restaurer(ha.sauver());
    // The tolerance absorbs float rounding but is a tenth of the last decimal in 437.2 and -7.3,
    // so a value that slips by 0.1 still fails.
    for (auto [id, v] : reglages)
        EXPECT_NEAR(hb.lire(id), v, 0.01f) << id;
}

TEST(Etat, LongueurQuiDepasseLesDonneesLueJusquAuBout)
{
    DelaiProcessor p;
    HoteTest h(p);
    const std::string xml = "<VASTELO><PARAM id=\"feedback\" value=\"70\"/></VASTELO>";
    // The length claims 100000 bytes for a few dozen present, with no terminator. The reader has
    // to stop at the end of the data and still accept the complete XML it finds.
    h.restaurer(bloc("VC2!", 100000, xml, false));
    EXPECT_FLOAT_EQ(h.lire("feedback"), 70.0f);
}

TEST(Etat, RacineEnMinusculesAcceptee)
{
    DelaiProcessor p;
    HoteTest h(p);
    const std::string xml = "<vastelo><PARAM id=\"mix\" value=\"60\"/></vastelo>";
    h.restaurer(bloc("VC2!", static_cast<std::uint32_t>(xml.size()), xml));
    EXPECT_FLOAT_EQ(h.lire("mix"), 60.0f);
    // ...and saved again under our own spelling.
    const auto b = h.sauver();
    const std::string texte(static_cast<const char*>(b.getData()), b.getSize());
    EXPECT_NE(texte.find("<VASTELO>"), std::string::npos);
}

TEST(Etat, BlocsInvalidesNeChangentRien)
{
    const std::string bon = "<VASTELO><PARAM id=\"mix\" value=\"60\"/></VASTELO>";
    const auto n = static_cast<std::uint32_t>(bon.size());
    struct Cas
    {
        const char* nom;
        juce::MemoryBlock b;
    };
    // An excessive length is not in itself a reason to refuse, as the test above shows. In
    // "tronque" the declared 47 bytes are cut to 20, which leaves an unfinished tag. 0xFFFFFFF0 is
    // -16 when read as a signed 32-bit number.
    std::vector<Cas> cas = {
        {"vide", {}},
        {"huit octets", bloc("VC2!", 0, "", false)},
        {"magie fausse", bloc("VC3!", n, bon)},
        {"longueur nulle", bloc("VC2!", 0, bon)},
        {"longueur negative", bloc("VC2!", 0xFFFFFFF0u, bon)},
        {"racine etrangere", bloc("VC2!", 40, "<AUTRE><PARAM id=\"mix\" value=\"60\"/></AUTRE>")},
        {"xml casse", bloc("VC2!", 20, "<VASTELO><PARAM id=")},
        {"pas du xml", bloc("VC2!", 11, "hello world")},
        {"tronque", bloc("VC2!", n, bon.substr(0, 20), false)},
    };
    for (auto& c : cas)
    {
        // A new processor for each case keeps one wrongly accepted block from affecting the next.
        DelaiProcessor p;
        HoteTest h(p);
        h.regler("mix", 33.0f);
        const auto avant = valeurs(p);
        h.restaurer(c.b);
        EXPECT_EQ(valeurs(p), avant) << c.nom;
    }
}

TEST(Etat, ValeursNonFiniesPrennentLeDefaut)
{
    DelaiProcessor p;
    HoteTest h(p);
    // 1e300 is finite as a double but too large for a float, so it has to be limited to 12 rather
    // than treated as infinite. The -5 is raised to 3, the bottom of the time range.
    const std::string xml =
        "<VASTELO><PARAM id=\"mix\" value=\"nan\"/><PARAM id=\"feedback\" value=\"inf\"/>"
        "<PARAM id=\"sortie\" value=\"1e300\"/><PARAM id=\"temps\" value=\"-5\"/></VASTELO>";
    h.restaurer(bloc("VC2!", static_cast<std::uint32_t>(xml.size()), xml));
    for (auto* a : p.parametres)
        EXPECT_TRUE(std::isfinite(a->load()));
    EXPECT_FLOAT_EQ(h.lire("sortie"), 12.0f); // finite values are limited by the range
    EXPECT_FLOAT_EQ(h.lire("temps"), 3.0f);
}

TEST(Etat, MilliersDeBlocsAleatoiresOuAbimes)
{
    // The fixed seed replays the same blocks on each run, so the trial number in a failure message
    // is enough to find the input again.
    std::mt19937 hasard(1234);
    DelaiProcessor modele;
    HoteTest hm(modele);
    const auto sain = hm.sauver();

    // One processor takes all 3000 blocks, so whatever a trial manages to load is the starting
    // point of the next.
    DelaiProcessor p;
    HoteTest h(p);
    h.preparer(48000.0, 64);
    for (int essai = 0; essai < 3000; ++essai)
    {
        juce::MemoryBlock b;
        if (essai % 2 == 0)
        {
            // Random bytes, sometimes behind a valid magic.
            const auto taille = hasard() % 200;
            b.setSize(taille);
            for (size_t i = 0; i < taille; ++i)
                static_cast<char*>(b.getData())[i] = static_cast<char>(hasard());
            // Half of the random blocks get the magic, if they have room for it, so that the code
            // behind the magic check is exercised too.
            if (taille >= 4 && essai % 4 == 0) b.copyFrom("VC2!", 0, 4);
        }
        else
        {
            // A healthy block with a few bytes flipped, cut or both.
            b = sain;
            for (int k = 0; k < 4; ++k)
                static_cast<char*>(b.getData())[hasard() % b.getSize()] = static_cast<char>(hasard());
            // The remainder is always below the current size, so this really shortens the block,
            // possibly to nothing.
            if (essai % 3 == 0) b.setSize(hasard() % b.getSize());
        }
        h.restaurer(b);
        for (auto* a : p.parametres)
            ASSERT_TRUE(std::isfinite(a->load())) << "trial " << essai;
    }
    // The processor still works.
    auto s = hote::sinus(2, 4096, 48000.0, 440.0, 0.5f);
    h.traiter(s, {64});
    for (int i = 0; i < 4096; ++i)
        ASSERT_TRUE(std::isfinite(s.getSample(0, i)));
}
} // namespace

namespace
{
TEST(Etat, UTF8InvalideIgnoreSansLireAuDela)
{
    // A multi-byte lead byte at the very end of the text: the framework's parser would read past
    // the buffer. Such a block is ignored.
    DelaiProcessor p;
    hote::HoteTest h(p);
    h.regler("mix", 33.0f);
    // 0xF0 announces a four-byte character and 0xC3 a two-byte one, yet the text stops right
    // there. No terminator is added, so the lead byte is truly the last byte of the block.
    for (const std::string& xml :
         {std::string("<VASTELO>\xF0"), std::string("<VASTELO><PARAM id=\"mix\" value=\"6\xC3")})
    {
        h.restaurer(bloc("VC2!", static_cast<std::uint32_t>(xml.size()), xml, false));
        EXPECT_FLOAT_EQ(h.lire("mix"), 33.0f);
    }
}
} // namespace

namespace
{
TEST(Etat, ImbricationProfondeIgnoreeSansDebordement)
{
    // The framework's XML parser recurses per level: a block nested far too deep is ignored.
    DelaiProcessor p;
    hote::HoteTest h(p);
    h.regler("mix", 33.0f);
    std::string xml = "<VASTELO>";
    // 200000 tags of three bytes make about 600 KB of text, each tag one level deeper than the
    // last.
    for (int i = 0; i < 200000; ++i)
        xml += "<a>";
    h.restaurer(bloc("VC2!", static_cast<std::uint32_t>(xml.size()), xml, false));
    EXPECT_FLOAT_EQ(h.lire("mix"), 33.0f);
    // An ordinary block still loads.
    const std::string bon = "<VASTELO><PARAM id=\"mix\" value=\"60\"/></VASTELO>";
    // Using the same processor shows that refusing the deep block did not stop later restores.
    h.restaurer(bloc("VC2!", static_cast<std::uint32_t>(bon.size()), bon));
    EXPECT_FLOAT_EQ(h.lire("mix"), 60.0f);
}
} // namespace
