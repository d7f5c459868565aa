// Reading the analyser's messages: what a well-meaning peer may add around a valid "regler" does
// not void it, and what a broken or hostile peer sends is refused without harm.

#include "Brancher.h"
#include "DelaiProcessor.h"
#include "HoteTest.h"
#include "Objet.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
juce::var lire(const std::string& charge)
{
    return korvane::reseau::lireMessage(juce::MemoryBlock(charge.data(), charge.size()));
}

const std::string REGLER = R"({"type":"regler","parametre":"mix","brut":80)";

// The mix after `charge` went through the receive path (as the connection hands it over).
float mixApres(const std::string& charge)
{
    DelaiProcessor p;
    hote::HoteTest h(p);
    p.membre.recevoir(lire(charge));
    return h.lire("mix");
}
} // namespace

TEST(Lecture, UnReglageValableSurvitAuxChampsQueLePluginNeLitPas)
{
    const std::string extras[] = {
        R"("t":1734355200123456789)",      // a nanosecond timestamp
        R"("t":17343552001234567890)",     // 20 digits
        R"("t":)" + std::string(400, '9'), // beyond the double range
        R"("t":1e400)",                    // likewise, by its exponent
        R"("t":-2.5e-99999999999)",        // and below it
        R"("t":)" + std::string(400, '9') + "e99999999999999999999",
        R"("n":"\u00e9t\u00e9 \ud83c\udfb5 \ud800 \u0000")", // escapes, a lone surrogate, an escaped NUL
        R"("x":[1,{"y":[true,false,null]},"z"],"y":{})",
        R"("x":)" + std::string(30, '[') + std::string(30, ']'),
    };
    for (const auto& extra : extras)
        EXPECT_FLOAT_EQ(mixApres(REGLER + "," + extra + "}"), 80.0f) << extra;
}

TEST(Lecture, UnSeulZeroFinalEstAccepte)
{
    const std::string nul(1, '\0');
    EXPECT_FLOAT_EQ(mixApres(REGLER + "}" + nul), 80.0f);
    EXPECT_FLOAT_EQ(mixApres(REGLER + "}" + nul + nul), 25.0f);
    EXPECT_FLOAT_EQ(mixApres(REGLER + "}" + nul + " "), 25.0f);
    EXPECT_FLOAT_EQ(mixApres(REGLER + R"(,"n":"a)" + nul + R"(b"})"), 25.0f);
}

TEST(Lecture, LesValeursLues)
{
    const auto v = lire(R"({"a":5,"b":3000000000,"c":-0.5,"d":"\u00e9\ud83c\udfb5\ud800","e":true,"f":null,)"
                        R"("g":[],"a":6,"":1})");
    ASSERT_TRUE(v.isObject());
    EXPECT_TRUE(v["a"].isInt());
    EXPECT_EQ(static_cast<int>(v["a"]), 6); // a repeated key keeps its last value
    EXPECT_TRUE(v["b"].isInt64());
    EXPECT_EQ(static_cast<juce::int64>(v["b"]), 3000000000LL);
    EXPECT_EQ(static_cast<double>(v["c"]), -0.5);
    EXPECT_EQ(v["d"].toString(), juce::String::fromUTF8("\xc3\xa9\xf0\x9f\x8e\xb5\xef\xbf\xbd"));
    EXPECT_TRUE(v["e"].isBool());
    EXPECT_TRUE(v["f"].isVoid());
    EXPECT_TRUE(v["g"].isArray());
    EXPECT_EQ(v.getDynamicObject()->getProperties().size(), 7); // the empty key is dropped
    EXPECT_EQ(static_cast<double>(lire("[1e-400]")[0]), 0.0);
    EXPECT_EQ(static_cast<double>(lire("[-0.0" + std::string(400, '0') + "1]")[0]), 0.0);
}

TEST(Lecture, LesChargesDangereusesOuInvalidesSontRefusees)
{
    const auto profondeur = static_cast<size_t>(korvane::reseau::PROFONDEUR_MAX) + 1;
    const std::string charges[] = {
        std::string(1000000, '['),                                               // a million levels
        "[\"'\"," + std::string(1000000, '[') + std::string(1000000, ']') + "]", // behind either quote
        "['\"'," + std::string(1000000, '[') + "]",
        std::string(profondeur, '[') + std::string(profondeur, ']'), // one level too many
        REGLER + R"(,"n":")" + "\xff\xfe" + "\"}",                   // invalid UTF-8
        REGLER + R"(,"n":")" + "\xc3",                               // truncated UTF-8 at the end
        R"({'type':'regler','parametre':'mix','brut':80})",          // single quotes
        REGLER + "} x",                                              // something after the value
        REGLER + ",}",
        REGLER + R"(,"t":01})",
        REGLER + R"(,"t":1.})",
        REGLER + R"(,"t":1e})",
        REGLER + R"(,"t":-})",
        REGLER + ",\"n\":\"a\tb\"}", // raw control character
        REGLER + R"(,"n":"\x"})",
        REGLER + R"(,"n":"\u12"})",
        REGLER + R"(,"t":tru})",
        "",
        " ",
    };
    for (const auto& c : charges)
        EXPECT_TRUE(lire(c).isVoid()) << c.substr(0, 80);
    // Still whole once the payload is fine.
    EXPECT_FALSE(lire(REGLER + "}").isVoid());
}
