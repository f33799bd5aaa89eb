// The configuration editor's rules without its window: the texts in the chosen
// units, the method lists' refusals and the fields back to the image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config_sample.h"
#include "data/enums.h"
#include "data/instrument_vars.h"
#include "service/editors/kx6MeasureConf_rules.h"
#include "service/editors/var_editor_rules.h"
#include "tests/support/fake_frames.h"

namespace {

// Compares one input half field by field with non-fatal checks, so a single wrong text does not
// hide the others. A failure is reported under the SCOPED_TRACE of the calling loop, which names
// the unit.
void expectHalf(const InputHalf& got, const InputHalf& want)
{
    EXPECT_EQ(got.method, want.method);
    EXPECT_EQ(got.current, want.current);
    EXPECT_EQ(got.fixed, want.fixed);
    EXPECT_EQ(got.at4mA, want.at4mA);
    EXPECT_EQ(got.at20mA, want.at20mA);
    EXPECT_EQ(got.unitName, want.unitName);
}

}  // namespace

// The first four texts of a half after the method are the current reading, the fixed value and the
// values at 4 mA and 20 mA. Only the current reading comes from the argument (1.5 bar or 298.5 K);
// the rest come from the image. Pressure texts keep four significant digits: 1.01325 bar is
// 1013.25 mBar and shows 1013, and in mPa, at 1e8 to the bar, it shows 1.013e+08.
TEST(ConfigRules, PageOneShowsTheImageInTheChosenUnits)
{
    const ConfigVars c = sampleConfig();
    const struct {
        int unit;
        InputHalf half;
    } pressures[] = {
        {UNIT_BAR, {1, "1.5", "1.013", "0.5", "2", "Bar"}},
        {17, {1, "1500", "1013", "500", "2000", "mBar"}},
        {18, {1, "1.5e+06", "1.013e+06", "5e+05", "2e+06", "uBar"}},
        {19, {1, "1.5e+05", "1.013e+05", "5e+04", "2e+05", "Pa"}},
        {20, {1, "1500", "1013", "500", "2000", "hPa"}},
        {21, {1, "1.5e+08", "1.013e+08", "5e+07", "2e+08", "mPa"}},
    };
    for (const auto& p : pressures) {
        SCOPED_TRACE(p.unit);
        expectHalf(pressureHalf(c, 1.5f, p.unit), p.half);
    }
    // The offset is 273, not 273.15.
    const struct {
        int unit;
        InputHalf half;
        const char* flange;
        const char* caption;
    } temperatures[] = {
        {UNIT_C, {4, "25.5", "25.1", "0.0", "100.0", "C"}, "50.0", "Gas temperature in flanges (C)"},
        {UNIT_K, {4, "298.5", "298.1", "273.0", "373.0", "K"}, "323.0", "Gas temperature in flanges (K)"},
        {UNIT_F, {4, "77.9", "77.3", "32.0", "212.0", "F"}, "122.0", "Gas temperature in flanges (F)"},
    };
    for (const auto& t : temperatures) {
        SCOPED_TRACE(t.unit);
        expectHalf(temperatureHalf(c, 298.5f, t.unit), t.half);
        EXPECT_EQ(flangeTempText(c, t.unit), t.flange);
        EXPECT_EQ(flangeTempCaption(t.unit), t.caption);
    }
}

// Reads typed texts back in the chosen units. 1012 hPa is divided by 1000 to 1.012 bar, and 80.6 F
// goes through 27 C to 300 K. A comma counts as the decimal point, a text without a leading number
// reads as 0, and trailing letters are dropped, so "12abc" mPa is 12e-8 bar. An empty temperature
// is therefore 0 in the chosen unit, which in Celsius is stored as 273 K.
TEST(ConfigRules, TypedValuesAreStoredInBarAndKelvin)
{
    const struct {
        int pUnit;
        const char* pressure;
        float bar;
        int tUnit;
        const char* temperature;
        float kelvin;
    } cases[] = {
        {20, "1012", 1.012f, UNIT_C, "27", 300.0f},
        {17, "1013,5", 1.0135f, UNIT_F, "80.6", 300.0f},
        {19, "101300", 1.013f, UNIT_K, "300", 300.0f},
        {UNIT_BAR, "abc", 0.0f, UNIT_C, "", 273.0f},
        {21, "12abc", 12e-8f, UNIT_F, "-40", 233.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pressure) + " / " + c.temperature);
        const ConfigFields filled = configFields(sampleConfig(), ReadingsRecord{}, c.pUnit, c.tUnit, 0);
        // The untouched copy in filled is what applyConfigFields compares against. A field is
        // converted and stored only where its text differs from that copy, so each typed text here
        // must differ from what the sample shows.
        ConfigFields f = filled;
        f.pressure.fixed = c.pressure;
        f.temperature.fixed = c.temperature;
        // The same text goes into the fixed gas temperature and the flange temperature, so both
        // must take the same conversion to kelvin.
        f.flangeTemp = c.temperature;
        ConfigVars stored = sampleConfig();
        EXPECT_EQ(applyConfigFields(f, filled, {c.pUnit, c.tUnit, {2}}, stored), "");
        EXPECT_FLOAT_EQ(stored.gasPressFixed, c.bar);
        EXPECT_FLOAT_EQ(stored.gasTempFixed, c.kelvin);
        EXPECT_FLOAT_EQ(stored.flangeTemp, c.kelvin);
    }
}

// Formatting loses digits, so storing every text again would shift values nobody edited. This runs
// over every pair of units, as each pair rounds differently.
TEST(ConfigRules, TextsLeftAsFilledInKeepTheImagesValuesBitForBit)
{
    ConfigVars c = sampleConfig();
    // The sample's 0.25 m would survive formatting unchanged and prove nothing, so the flange
    // length gets a value with more digits than its text can carry.
    c.flangeLength = 1.1033328771591187f;
    // The sample does not survive its formats: read back, the texts give other values.
    const ConfigFields shown = configFields(c, ReadingsRecord{}, UNIT_BAR, UNIT_C, 0);
    // These four checks guard the test itself: if the texts read back to the exact stored values,
    // the loop below would pass even when every field was parsed and stored again.
    EXPECT_NE(floatOf(shown.pressure.fixed), c.gasPressFixed);
    // The cast brings the converted value to the precision of the stored one, so that a difference
    // comes from the shown text and not merely from comparing a wider type with a float.
    EXPECT_NE(static_cast<float>(unitToKelvin(floatOf(shown.temperature.fixed), UNIT_C)), c.gasTempFixed);
    EXPECT_NE(floatOf(shown.measureLength), c.measureLength);
    EXPECT_NE(floatOf(shown.flangeLength), c.flangeLength);
    for (int pUnit : PRESSURE_UNITS)
        for (int tUnit : TEMPERATURE_UNITS) {
            SCOPED_TRACE(std::to_string(pUnit) + " / " + std::to_string(tUnit));
            const ConfigFields filled = configFields(c, ReadingsRecord{}, pUnit, tUnit, 0);
            ConfigFields typed = filled;
            // One real change makes the update do some work, so the other values are kept while a
            // neighbour is being stored, not because nothing was written.
            typed.h2oFixed = "5";  // only another field changed
            ConfigVars back = c;
            ASSERT_EQ(applyConfigFields(typed, filled, {pUnit, tUnit, {2, 10}}, back), "");
            ConfigVars expected = c;
            expected.h2oFixed = 5;
            EXPECT_EQ(fakeframes::encode(back), fakeframes::encode(expected));
        }
}

// A box shows any nonzero byte as ticked, but the byte may be more than 0 or 1. If the box stays
// as filled in, the byte stays: 2 and 3 remain 2 and 3. If it is changed, the plain state is
// stored: unticking 2 gives 0, ticking 0 gives 1.
TEST(ConfigRules, UntouchedBoxesKeepTheImagesBytesAndChangedOnesStoreTheirState)
{
    const struct {
        byte lwidthAdaptive, dryBasis;
        bool adaptiveTicked, dryTicked;  // as the engineer leaves the boxes
        byte storedAdaptive, storedDry;
    } cases[] = {
        {2, 3, true, true, 2, 3},
        {255, 0, true, false, 255, 0},
        {2, 3, false, true, 0, 3},
        {2, 0, true, true, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lwidthAdaptive) + " " + std::to_string(c.dryBasis));
        ConfigVars stored = sampleConfig();
        stored.lwidthAdaptive = c.lwidthAdaptive;
        stored.dryBasis = c.dryBasis;
        const ConfigFields filled = configFields(stored, ReadingsRecord{}, UNIT_BAR, UNIT_C, 0);
        ConfigFields typed = filled;
        typed.mainLoopAvgs = "11";
        typed.lwidthAdaptive = c.adaptiveTicked;
        typed.dryBasis = c.dryTicked;
        // Must be copied before applyConfigFields runs, because that call writes into stored.
        ConfigVars expected = stored;
        expected.mainLoopAvgs = 11;
        expected.lwidthAdaptive = c.storedAdaptive;
        expected.dryBasis = c.storedDry;
        ASSERT_EQ(applyConfigFields(typed, filled, {UNIT_BAR, UNIT_C, {2}}, stored), "");
        // Comparing the whole group also catches a write to a field that this test does not name.
        EXPECT_EQ(std::memcmp(&stored, &expected, sizeof expected), 0);
    }
}

// An unlisted code maps to index -1, and that index must never reach the image. The row with 255
// could not show such a write in the byte fields, because -1 cut to a byte is 255 as well; the
// rows with 5 and 0x7f can.
TEST(ConfigRules, ACodeTheListsDoNotOfferIsShownAsNoItemAndKept)
{
    const struct {
        int pressure, temperature, extraIn, h2o;
    } cases[] = {
        {5, 5, 5, 4},  // SERIAL2, and one past each list
        {255, 200, -1, 255},
        {0x7f, 6, 1000, 9},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.pressure);
        ConfigVars c{};
        c.gasPressInMethod = static_cast<byte>(k.pressure);
        c.gasTempInMethod = static_cast<byte>(k.temperature);
        c.extraInSelect = k.extraIn;
        c.h2oInMethod = static_cast<byte>(k.h2o);
        const ConfigFields f = configFields(c, ReadingsRecord{}, UNIT_BAR, UNIT_C, 0);
        EXPECT_EQ(f.pressure.method, -1);
        EXPECT_EQ(f.temperature.method, -1);
        EXPECT_EQ(f.extraInSelect, -1);
        EXPECT_EQ(f.h2oMethod, -1);
        ConfigVars back = c;
        // Passing the same fields as typed and as filled stands for an engineer who presses update
        // without touching anything.
        ASSERT_EQ(applyConfigFields(f, f, {UNIT_BAR, UNIT_C, {2}}, back), "");
        EXPECT_EQ(back.gasPressInMethod, c.gasPressInMethod);
        EXPECT_EQ(back.gasTempInMethod, c.gasTempInMethod);
        EXPECT_EQ(back.extraInSelect, c.extraInSelect);
        EXPECT_EQ(back.h2oInMethod, c.h2oInMethod);
    }
}

// The four numbers of a choice are pressure, temperature, extra input and H2O method; the context
// holds the pressure sensor flag, the main mode and the line gases. A refusal resets only the
// method concerned: H2O from a flow input turns {0, 0, 4, 1} into {0, 0, 4, 0}, leaving the extra
// input alone. The H2O message comes after those for pressure and temperature, and -1 passes
// through without a message.
TEST(ConfigRules, MethodChoicesTheAnalyserCannotUseGoBackToTheFirstItem)
{
    const char* const refused = "This method cannot be selected";
    const char* const noH2O = "This H2O input method cannot be selected";
    const char* const noExtra =
        "Invalid combination of H2O input method and Extra current input.\nSelect Extra current input first.";
    const struct {
        const char* name;
        MethodChoice choice;
        MethodContext context;
        MethodChoice result;
        std::vector<std::string> messages;
    } cases[] = {
        {"all allowed", {1, 4, 1, 1}, {false, 0, {2}}, {1, 4, 1, 1}, {}},
        {"spectral pressure", {3, 0, 0, 0}, {true, 7, {10}}, {0, 0, 0, 0}, {refused}},
        {"internal pressure without sensor", {2, 0, 0, 0}, {false, 7, {2}}, {0, 0, 0, 0}, {refused}},
        {"internal pressure with sensor", {2, 0, 0, 0}, {true, 0, {2}}, {2, 0, 0, 0}, {}},
        {"spectral temperature, mode 4", {0, 3, 0, 0}, {false, 4, {2}}, {0, 0, 0, 0}, {refused}},
        {"spectral temperature, mode 5", {0, 3, 0, 0}, {false, 5, {2}}, {0, 3, 0, 0}, {}},
        {"measured H2O without an H2O line", {0, 0, 0, 2}, {false, 3, {2, 5, 15}}, {0, 0, 0, 0}, {noH2O}},
        {"measured H2O with an H2O line", {0, 0, 0, 2}, {false, 3, {2, 10, 15}}, {0, 0, 0, 2}, {}},
        {"extra H2O without extra input", {0, 0, 0, 1}, {false, 3, {2}}, {0, 0, 0, 0}, {noExtra}},
        {"extra H2O with flow input", {0, 0, 4, 1}, {false, 3, {2}}, {0, 0, 4, 0}, {noExtra}},
        {"extra H2O with a gas input", {0, 0, 3, 1}, {false, 3, {2}}, {0, 0, 3, 1}, {}},
        {"two refusals in order", {3, 3, 0, 2}, {false, 0, {2}}, {0, 0, 0, 0}, {refused, refused, noH2O}},
        {"no selection is no choice", {-1, -1, -1, -1}, {false, 0, {}}, {-1, -1, -1, -1}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // refuseMethods corrects the choice in place, so it works on a copy and the table row
        // stays const.
        MethodChoice choice = c.choice;
        EXPECT_EQ(refuseMethods(choice, c.context), c.messages);
        EXPECT_EQ(choice, c.result);
    }
}

// The update is all or nothing. Limits are inclusive, so 0 and 70 pass while -0.001 and 70.01 are
// refused. Dry basis needs at least one gas other than H2O, which is code 10 here: {10} is
// refused, {10, 2} is accepted.
TEST(ConfigRules, ARefusedUpdateLeavesTheImageAsItWas)
{
    const struct {
        const char* name;
        bool dryBasis;
        std::vector<int> gases;
        const char* h2oFixed;
        std::string refusal;
    } cases[] = {
        {"dry basis with only H2O", true, {10}, "5", "Could not use Dry basis conversion.\nCheck gas types."},
        {"dry basis with another gas", true, {10, 2}, "5", ""},
        {"no dry basis with only H2O", false, {10}, "5", ""},
        {"fixed H2O 70", false, {2}, "70", ""},
        {"fixed H2O 70.01", false, {2}, "70.01", "Invalid 'Fixed H2O'.\nMaximum H2O=70 %vol."},
        {"fixed H2O -0.001", false, {2}, "-0.001", "Invalid 'Fixed H2O'.\nMinimum H2O=0 %vol."},
        {"fixed H2O 0", false, {2}, "0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigVars before = sampleConfig();
        before.dryBasis = c.dryBasis ? 0 : 1;  // so that a stored check box shows
        const ConfigFields filled = configFields(before, ReadingsRecord{}, UNIT_BAR, UNIT_C, 0);
        ConfigFields f = filled;
        f.dryBasis = c.dryBasis;
        f.h2oFixed = c.h2oFixed;
        // Edits on both sides of the checks show a half-done update: a value stored before the
        // refusal would remain in c2 and break the byte comparison below.
        f.h2oCalcCorr = "0.25";     // after the checks
        f.measureLength = "2.5";    // before them
        f.pressure.fixed = "1.25";  // the first field
        ConfigVars c2 = before;
        // An empty text means the update was accepted; any other text is the message for the
        // engineer.
        EXPECT_EQ(applyConfigFields(f, filled, {UNIT_BAR, UNIT_C, c.gases}, c2), c.refusal);
        if (!c.refusal.empty()) {
            EXPECT_EQ(std::memcmp(&c2, &before, sizeof before), 0) << "a refusal stores nothing";
            continue;
        }
        EXPECT_FLOAT_EQ(c2.gasPressFixed, 1.25f);
        EXPECT_FLOAT_EQ(c2.measureLength, 2.5f);
        EXPECT_EQ(c2.dryBasis, c.dryBasis ? 1 : 0);
        EXPECT_FLOAT_EQ(c2.h2oFixed, floatOf(c.h2oFixed));
        EXPECT_FLOAT_EQ(c2.h2oCalcCorr, 0.25f);
    }
}

// The main mode decides how many lines count, always from the first one: mode 0 uses one, modes 2
// and 5 two, modes 3 and 7 three. Modes 8 and -1 give an empty list.
TEST(ConfigRules, LineGasesFollowTheMainMode)
{
    GaslineVars lines[MAX_GAS_LINES]{};
    // Each line gets its own gas code, so the result shows which lines were taken and in what
    // order, not just how many.
    for (int i = 0; i < MAX_GAS_LINES; ++i)
        lines[i].gasType = static_cast<byte>(10 + i);
    const struct {
        int mainMode;
        std::vector<int> gases;
    } cases[] = {
        {0, {10}}, {2, {10, 11}}, {3, {10, 11, 12}}, {5, {10, 11}}, {7, {10, 11, 12}}, {8, {}}, {-1, {}},
    };
    for (const auto& c : cases) {
        SettingsVars s{};
        s.mainMode = c.mainMode;
        EXPECT_EQ(lineGases(s, lines), c.gases) << c.mainMode;
    }
}
