// The guard editor's rules without its window: the shortest float texts, the
// checks in their order, untouched texts that keep the image's values, and a
// refusal that stores nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "data/instrument_vars.h"
#include "service/editors/kx6GuardVar_rules.h"
#include "service/editors/var_editor_rules.h"
#include "tests/support/fake_frames.h"

namespace {

// Field-wise equality through the fake's encoder (records hold padding).
bool sameGuard(const GuardVars& a, const GuardVars& b)
{
    return fakeframes::encode(a) == fakeframes::encode(b);
}

}  // namespace

TEST(GuardRules, FieldsShowFloatsInTheirShortestFormAndBytesAsNumbers)
{
    // The texts have six significant digits. 123456789 is therefore rounded to 1.23457E+08, and
    // 1e-5 gets an exponent because it lies below 0.0001, while 100 loses its trailing zeros and
    // decimal point.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1.5f, "1.5"}, {100.0f, "100"}, {1e-5f, "1E-05"}, {0.0f, "0"}, {-2.25f, "-2.25"}, {123456789.0f, "1.23457E+08"},
    };
    for (const auto& c : cases) {
        GuardVars g{};
        // One float field stands in for the others here; the second half of the test checks each
        // field's own text.
        g.lwThreshold = c.value;
        EXPECT_EQ(guardFields(g).lwThreshold, c.text) << c.text;
    }

    GuardVars g{};
    g.minLaserTemp = 2.5f;
    g.maxLaserTemp = 0.75f;
    g.minBoxTemp = -10;
    g.maxBoxTemp = 55;
    g.minSupplyVolt = 22.5f;
    g.maxPeltPump = 1.25f;
    g.maxLaserDC = 255;
    g.minDirect = 7;
    g.minTransmission = 5;
    g.lowSignalLevel = 0.01f;
    const GuardFields f = guardFields(g);
    // Listed in the order of the window's edits, so that a failure can name the edit by its index
    // plus one. Both arrays and the loop bound have to grow together if a field is added.
    const std::string shown[] = {f.minLaserTemp, f.maxLaserTemp, f.minBoxTemp, f.maxBoxTemp,
                                 f.minSupplyVolt, f.maxPeltPump, f.maxLaserDC, f.minDirect,
                                 f.minTransmission, f.lowSignalLevel, f.lwThreshold};
    // The final "0" is the line width threshold, which keeps its zero from the initialisation
    // above.
    const std::string expected[] = {"2.5", "0.75", "-10", "55", "22.5", "1.25", "255", "7", "5", "0.01", "0"};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(shown[i], expected[i]) << "Edit" << i + 1;
}

TEST(GuardRules, LineWidthCountsOnlyTheGasLinesOfTheMainMode)
{
    const struct {
        int mainMode;
        int flaggedLine;  // -1: none
        bool measured;
    } cases[] = {
        {0, -1, false}, {0, 0, true}, {0, 1, false}, {1, 1, false}, {2, 1, true},
        {3, 2, true},   {5, 2, false}, {6, 2, true}, {99, 0, false}, {-1, 0, false},
    };
    for (const auto& c : cases) {
        SettingsVars settings{};
        settings.mainMode = c.mainMode;
        GaslineVars gasline[MAX_GAS_LINES]{};
        for (GaslineVars& g : gasline)
            g.flags = 0x02;  // another bit
        // The flag is added to the other bit, so the function has to test this one bit and can't
        // just ask whether flags is nonzero.
        if (c.flaggedLine >= 0)
            gasline[c.flaggedLine].flags |= GASLINE_FLAG_LWIDTH_CORRECT;
        EXPECT_EQ(lineWidthMeasured(settings, gasline), c.measured) << c.mainMode << " line " << c.flaggedLine;
    }
}

namespace {

// Old values 9 everywhere in the guard, new and distinct ones in the fields;
// the settings' laser DC is 120 and the main mode has one gas line.
struct GuardInput {
    GuardInput()
    {
        settings.laserDC = 120;
        settings.mainMode = 0;
        // None of the texts below reads as 9, so a field that still holds 9 after an accepted
        // apply was not stored.
        for (float* v : {&before.minLaserTemp, &before.maxLaserTemp, &before.minBoxTemp, &before.maxBoxTemp,
                         &before.minSupplyVolt, &before.maxPeltPump, &before.minTransmission,
                         &before.lowSignalLevel, &before.lwThreshold})
            *v = 9;
        before.maxLaserDC = 9;
        before.minDirect = 9;
        before.spareFloat = 4.5f;
        before.spareInt = -77;

        // These texts also cover the lenient reading of numbers: "2,5" gives 2.5, "55abc" gives
        // its leading 55, and both the empty text and "abc" give 0.
        f.minLaserTemp = "2,5";
        f.maxLaserTemp = "0.75";
        f.minBoxTemp = "-10";
        f.maxBoxTemp = "55abc";
        f.minSupplyVolt = "";
        f.maxPeltPump = "abc";
        f.maxLaserDC = "200";
        f.minDirect = "12";
        f.minTransmission = "1E-05";
        f.lowSignalLevel = "0.5";
        f.lwThreshold = "3";
    }

    // Against the texts a fill of `before` gives.
    std::string apply(GuardVars& g) const
    {
        // The second argument tells which texts were touched. Those made from before are "9"
        // throughout, so each text in f counts as edited and is read. The result is the refusal
        // message, or an empty string when the values were stored in g.
        return applyGuardFields(f, guardFields(before), settings, gasline, g);
    }

    // Zeroed gas lines have no line width flag, so the comparison of low signal level and
    // threshold is off until a case sets it.
    SettingsVars settings{};
    GaslineVars gasline[MAX_GAS_LINES]{};
    GuardVars before{};
    GuardFields f;
};

}  // namespace

TEST(GuardRules, EveryFieldIsStoredAndTheUnshownOnesStay)
{
    const GuardInput in;
    // Starts from the old values, since apply writes only the fields that have a text and leaves
    // the spare ones as it finds them.
    GuardVars g = in.before;
    EXPECT_EQ(in.apply(g), "");
    GuardVars expected = in.before;
    expected.minLaserTemp = 2.5f;
    expected.maxLaserTemp = 0.75f;
    expected.minBoxTemp = -10;
    expected.maxBoxTemp = 55;
    expected.minSupplyVolt = 0;
    expected.maxPeltPump = 0;
    expected.maxLaserDC = 200;
    expected.minDirect = 12;
    expected.minTransmission = 1e-5f;
    expected.lowSignalLevel = 0.5f;
    expected.lwThreshold = 3;
    EXPECT_TRUE(sameGuard(g, expected));
}

TEST(GuardRules, TextsLeftAsFilledInKeepTheImagesValuesBitForBit)
{
    GuardVars before{};
    // None of them survives "%G" (six digits).
    before.minLaserTemp = 1.1033328771591187f;
    before.maxLaserTemp = 0.123456789f;
    // Shown as "-10", so reading the text back would give exactly -10 and lose the last bits. The
    // supply voltage below, shown as "22.5", is alike.
    before.minBoxTemp = -10.0000019f;
    before.maxBoxTemp = 55.123456f;
    before.minSupplyVolt = 22.5000019f;
    before.maxPeltPump = 1.01325f;
    before.maxLaserDC = 150;
    before.minDirect = 7;
    before.minTransmission = 1.2345678e-5f;
    before.lowSignalLevel = 0.0123456789f;
    before.lwThreshold = 3.14159265f;
    before.spareFloat = 4.5f;
    const GuardFields filled = guardFields(before);
    // Makes sure that the sample really rounds: the text is "1.10333", which does not read back as
    // the stored value. Without such a loss the test would prove nothing.
    EXPECT_NE(floatOf(filled.minLaserTemp), before.minLaserTemp);
    GuardFields typed = filled;
    // The only touched text. It passes because the zeroed settings put the lower bound at 0.
    typed.maxLaserDC = "200";
    SettingsVars settings{};
    GaslineVars gasline[MAX_GAS_LINES]{};
    GuardVars g = before;
    ASSERT_EQ(applyGuardFields(typed, filled, settings, gasline, g), "");
    GuardVars expected = before;
    expected.maxLaserDC = 200;
    EXPECT_TRUE(sameGuard(g, expected));
}

TEST(GuardRules, TheFirstRefusalEndsItAndStoresNothing)
{
    // The loop only tells ACCEPTED from the rest. The other names label the check that refuses,
    // while the message compared shows which one it was.
    enum Step { ACCEPTED = 0, LASER_DC = 2, DIRECT = 3, LINE_WIDTH = 5 };
    const char* const rangeDC = "'Max laser DC' must be in the range [0-255]";
    const char* const belowDC = "'Max laser DC' can not be lower than 'Laser DC' (Settings)";
    const char* const rangeDirect = "'Min direct signal' must be in the range [0-255]";
    const char* const lineWidth = "'Low signal level' can not be larger than 'Linewidth threshold'";
    auto lowAbove = [](GuardInput& t) {
        t.f.lowSignalLevel = "5";
        t.f.lwThreshold = "3";
    };
    const struct {
        const char* name;
        std::function<void(GuardInput&)> edit;
        Step step;
        const char* refusal;
    } cases[] = {
        {"laser DC 256", [](GuardInput& t) { t.f.maxLaserDC = "256"; }, LASER_DC, rangeDC},
        {"laser DC -1", [](GuardInput& t) { t.f.maxLaserDC = "-1"; }, LASER_DC, rangeDC},
        {"laser DC below the settings", [](GuardInput& t) { t.f.maxLaserDC = "100"; }, LASER_DC, belowDC},
        {"laser DC abc is 0, below the settings", [](GuardInput& t) { t.f.maxLaserDC = "abc"; }, LASER_DC, belowDC},
        {"laser DC at the settings", [](GuardInput& t) { t.f.maxLaserDC = "120"; }, ACCEPTED, ""},
        {"laser DC 0 with settings 0",
         [](GuardInput& t) {
             // Zero is the bottom of the range and equal to the settings' value set next, so
             // neither check refuses it.
             t.f.maxLaserDC = "0";
             t.settings.laserDC = 0;
         },
         ACCEPTED, ""},
        {"direct 256", [](GuardInput& t) { t.f.minDirect = "256"; }, DIRECT, rangeDirect},
        {"direct -1", [](GuardInput& t) { t.f.minDirect = "-1"; }, DIRECT, rangeDirect},
        {"direct 255", [](GuardInput& t) { t.f.minDirect = "255"; }, ACCEPTED, ""},
        {"low above the threshold, no line width", lowAbove, ACCEPTED, ""},
        {"low above the threshold, line width in the line in use",
         [&](GuardInput& t) {
             lowAbove(t);
             t.gasline[0].flags = GASLINE_FLAG_LWIDTH_CORRECT;
         },
         LINE_WIDTH, lineWidth},
        {"low above the threshold, line width in a second line of a one-line mode",
         [&](GuardInput& t) {
             lowAbove(t);
             // Main mode 0 uses only the first line, so a flag on the second must not switch the
             // comparison on.
             t.gasline[1].flags = GASLINE_FLAG_LWIDTH_CORRECT;
         },
         ACCEPTED, ""},
        {"low at the threshold, line width on",
         [](GuardInput& t) {
             // Reads as 3, the same as the threshold "3". Equal values pass; only a larger signal
             // level is refused.
             t.f.lowSignalLevel = "3,0";
             t.gasline[0].flags = GASLINE_FLAG_LWIDTH_CORRECT;
         },
         ACCEPTED, ""},
        {"both checks fail, the first one counts",
         [&](GuardInput& t) {
             lowAbove(t);
             t.gasline[0].flags = GASLINE_FLAG_LWIDTH_CORRECT;
             // With 5 above 3 and the flag set, the line width check would fail too. The range
             // message expected here shows that the direct signal is checked first.
             t.f.minDirect = "300";
         },
         DIRECT, rangeDirect},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh input for each case, so no edit carries over to the next one.
        GuardInput t;
        c.edit(t);
        GuardVars g = t.before;
        EXPECT_EQ(t.apply(g), c.refusal);
        if (c.step != ACCEPTED) {
            // Compares the whole record with the one it was copied from, so even the fields read
            // before the refused one must be untouched.
            EXPECT_EQ(std::memcmp(&g, &t.before, sizeof g), 0) << "a refusal stores nothing";
            continue;
        }
        EXPECT_EQ(g.minLaserTemp, 2.5f);
        EXPECT_EQ(g.maxPeltPump, 0.0f);
        // The cases type different numbers here, so the test only asks that the old 9 is gone.
        EXPECT_NE(g.maxLaserDC, 9);
        EXPECT_NE(g.minDirect, 9);
        EXPECT_NE(g.minTransmission, 9);
        EXPECT_TRUE(g.lowSignalLevel != 9 && g.lwThreshold != 9);
        EXPECT_EQ(g.spareInt, -77);
    }
}
