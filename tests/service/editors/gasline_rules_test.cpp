// The gas-line editor's rules without a window: the unit lists, the molar-mass
// factor, the line-width model, which units and controls a line allows, the
// concentration format, the line numbering and the record to texts and back:
// untouched texts keep the record's values, a refusal stores nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/enums.h"
#include "data/instrument_vars.h"
#include "service/editors/kx6LineParams_rules.h"
#include "service/editors/var_editor_rules.h"
#include "tests/support/fake_frames.h"

#include "gasline_sample.h"

namespace {

// Checks the pure functions behind the gas-line window with plain values, so that no form, peer or
// message box is needed. Most tests are tables: a row gives the inputs and the expected list,
// number, text or refusal. The later tests follow one path: gaslineFields turns a record into
// texts, the test edits a copy of them, and applyGaslineFields gets the edited copy, the texts as
// filled in and the record. It compares the two sets of texts to find what was touched, so both
// have to stem from the same record. An empty string means stored, anything else is the refusal's
// message.
std::vector<int> codesOf(const std::vector<CodeItem>& items)
{
    std::vector<int> codes;
    for (const CodeItem& item : items)
        codes.push_back(item.code);
    return codes;
}

// Six significant digits make the factors comparable as texts, with no tolerance to choose for
// values between 0.03 and 1000.
std::string g6(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Gives the message of a std::runtime_error, or an empty string if the call returns normally.
// Another kind of exception is not caught and fails the test.
std::string thrownBy(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(GaslineRules, UnitListsFollowTheFirmwareAndTheGas)
{
    // The 12 codes that head every list. The rows below add just what firmware and gas put behind
    // them, and the comparison covers the order too.
    const std::vector<int> concentrations = {0, 1, 2, 3, 4, 5, 8, 9, 10, 13, 14, 15};
    auto with = [&](std::vector<int> tail) {
        std::vector<int> all = concentrations;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // Firmware from 6.1b2 on puts 16 to 21 before Celsius and Kelvin. The dewpoints 22 to 24
    // follow for water vapour alone, and an unknown gas of -1 gets the list of an ordinary gas.
    const struct {
        bool firmware61b2;
        int gas;
        std::vector<int> codes;
    } cases[] = {
        {false, GAS_H2O, with({7, 6})},
        {false, 8, with({7, 6})},
        {true, 8, with({16, 17, 18, 19, 20, 21, 7, 6})},
        {true, GAS_H2O, with({16, 17, 18, 19, 20, 21, 7, 6, 22, 23, 24})},
        {true, -1, with({16, 17, 18, 19, 20, 21, 7, 6})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.firmware61b2) + " gas " + std::to_string(c.gas));
        EXPECT_EQ(codesOf(gasUnitItems(c.firmware61b2, c.gas)), c.codes);
    }
    const std::vector<CodeItem> h2o = gasUnitItems(true, GAS_H2O);
    const std::pair<int, const char*> texts[] = {
        {0, "%"},           {13, "%*m"},         {19, "Pa (Pascal)"},       {20, "hPa"},
        {7, "C (Celsius)"}, {6, "K (Kelvin)"},   {22, "DP(K) (Dewpoint)"}, {24, "DP(F) (Dewpoint)"},
    };
    for (const auto& [code, text] : texts) {
        // Without this flag a code missing from the list would skip the text comparison and pass
        // unnoticed.
        bool found = false;
        for (const CodeItem& item : h2o)
            if (item.code == code) {
                EXPECT_EQ(item.text, text);
                found = true;
            }
        EXPECT_TRUE(found) << code;
    }
    EXPECT_EQ(codesOf(rtfUnitItems()), (std::vector<int>{0, 1, 3, 4}));
}

TEST(GaslineRules, GasListEndsBeforeTheConstantNamesAndEveryGasHasAMolarMass)
{
    const std::vector<CodeItem> gases = gasTypeItems();
    ASSERT_EQ(gases.size(), 35u);
    EXPECT_EQ(gases.front().text, "O2");
    EXPECT_EQ(gases.back().text, "H2");
    // Percent and ppm need a molar mass, so a listed gas without one would make the conversion
    // throw as soon as such a unit is chosen.
    for (const CodeItem& gas : gases)
        EXPECT_TRUE(hasMolarMass(gas.code)) << gas.text;
    EXPECT_FALSE(hasMolarMass(12));
    EXPECT_FALSE(hasMolarMass(0));
}

TEST(GaslineRules, UnitFactorUsesTheMolarMassForPercentAndPpmOnly)
{
    // The factor converts from g/Nm3 to the unit. Ppm is the percent factor times 10000: 0.0349706
    // becomes 349.706 for SO2. The two mass units give 1 and 1000 for any gas code, even 99, as no
    // molar mass is looked up.
    const struct {
        int unit, gas;
        const char* factor;
    } cases[] = {
        {0, 8, "0.0349706"},  // SO2: 2269.8585 / (64.0588 x 1013.25)
        {3, 8, "349.706"},
        {0, 37, "1.11125"},   // H2
        {3, 13, "157.826"},   // CH3I
        {1, 8, "1"},
        {4, 8, "1000"},
        {1, 12, "1"},         // no molar mass needed
        {4, 99, "1000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g6(rtfUnitFactor(c.unit, c.gas)), c.factor) << c.unit << " " << c.gas;
    // The reverse direction, used when a typed percentage is stored: 1 % of SO2 is 28.5954 g/Nm3.
    EXPECT_EQ(g6(1 / rtfUnitFactor(0, 8)), "28.5954");
    // Gas 12 was fine with unit 1 above. It throws here because percent needs its molar mass.
    EXPECT_EQ(thrownBy([] { rtfUnitFactor(0, 12); }), "Invalid gas type selection.");
    EXPECT_EQ(thrownBy([] { rtfUnitFactor(3, 1); }), "Invalid gas type selection.");
    // Unit 2 is in the gas-unit list but not in the flange and cell list, so it is refused even
    // for a gas with a molar mass.
    EXPECT_EQ(thrownBy([] { rtfUnitFactor(2, 8); }), "Invalid gas unit selection.");
    EXPECT_EQ(thrownBy([] { molarMass(38); }), "Invalid gas type selection.");
    EXPECT_DOUBLE_EQ(molarMass(36), 33.99758);
}

TEST(GaslineRules, LineWidthModel)
{
    // With Par.[0] 1 and everything else 0 at 1.013 bar and 23 C the model is
    // 1 + s, so the rows show the saturation term s.
    const struct {
        const char* what;
        // The texts are the concentration, the pressure in bar, the temperature in Celsius and
        // then the parameters; the last member is the gas code.
        LineWidthInputs in;
        float lw;
    } cases[] = {
        {"negative a8 takes the fraction times the concentration",
         {"4", "1.013", "23", "1", "", "-0.25", "", "", 2}, 2.0f},
        {"only the fraction of a negative a8", {"4", "1.013", "23", "1", "", "-1.25", "", "", 2}, 2.0f},
        {"positive a8 below 335 K", {"4", "1.013", "50", "1", "", "0.3", "", "", 2}, 1.0f},
        {"positive a8 above 335 K", {"4", "1.013", "70", "1", "", "0.3", "", "", 2}, 1.3f},
        {"pressure, squared term", {"0", "2.026", "23", "0", "1", "", "", "", 2}, 2.0f},
        {"temperature exponent", {"0", "1.013", "100", "1", "", "", "", "1", 2}, 296.0f / 373.0f},
        {"temperature term", {"0", "1.013", "100", "", "", "", "1", "", 2}, 373.0f / 296.0f},
        {"NH3 temperature term to the power 0.75", {"0", "1.013", "100", "", "", "", "1", "", GAS_NH3},
         1.0f + 0.3642497f},
        {"NH3 just above 296 K keeps its term", {"0", "1.013", "25", "", "", "", "1", "", GAS_NH3}, 298.0f / 296.0f},
        {"decimal comma", {"0", "1,013", "100", "", "", "", "0,5", "", 2}, 1.0f + 0.5f * (373.0f / 296 - 1)},
        {"empty texts", {"", "", "", "", "", "", "", "", 2}, 1.0f},
    };
    // Some rows traced: -0.25 and -1.25 both add 0.25 x 4 = 1 to the base of 1. A positive 0.3
    // adds 0.3 whatever the concentration, but at 70 C (343 K) and not at 50 C (323 K). For NH3 at
    // 100 C the relative rise 77/296 = 0.2601 to the power 0.75 gives 0.36425, while at 25 C the
    // plain 2/296 is used.
    for (const auto& c : cases)
        EXPECT_NEAR(lineWidthModel(c.in), c.lw, 1e-5) << c.what;
}

TEST(GaslineRules, TemperatureLinesAndWhatEachLineAllows)
{
    const struct {
        // Line numbers count from 0 here. Main mode 6 has two temperature lines, 1 and 2; modes 5
        // and 7 have one, their last.
        int mainMode, lineNr;
        bool service;
        bool temp;
        GaslineEnabling enabling;  // gas, unit, concentrations, service fields
    } cases[] = {
        {3, 2, true, false, {true, true, true, true}},
        {3, 2, false, false, {false, true, true, false}},
        {5, 0, true, false, {true, true, true, true}},
        {5, 1, true, true, {false, true, false, true}},  // the last line: its unit stays open
        {6, 1, true, true, {false, false, false, true}},
        {6, 2, false, true, {false, true, false, false}},
        {7, 1, true, false, {true, true, true, true}},
        {7, 2, true, true, {false, true, false, true}},
        {0, 0, false, false, {false, true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mainMode) + " line " + std::to_string(c.lineNr));
        EXPECT_EQ(tempLine(c.mainMode, c.lineNr), c.temp);
        const GaslineEnabling e = gaslineEnabling(c.mainMode, c.lineNr, c.service);
        EXPECT_EQ(e.gasType, c.enabling.gasType);
        EXPECT_EQ(e.gasUnit, c.enabling.gasUnit);
        EXPECT_EQ(e.concentrations, c.enabling.concentrations);
        EXPECT_EQ(e.serviceFields, c.enabling.serviceFields);
    }
}

TEST(GaslineRules, KelvinAndCelsiusOnlyOnTheTemperatureLine)
{
    const struct {
        // Counted from 1, unlike the line index in the test above: 2 in mode 5 is the line with
        // index 1.
        int mainMode, editLineNumber;
        // The two are opposites in every row: a line takes either Kelvin and Celsius or the other
        // units. In mode 6 that is decided by the last line, so number 2 refuses Kelvin although
        // it is a temperature line too.
        bool kelvinRefused, percentRefused;
    } cases[] = {
        {5, 2, false, true}, {5, 1, true, false}, {6, 3, false, true}, {6, 2, true, false},
        {7, 3, false, true}, {7, 2, true, false}, {3, 3, true, false}, {4, 3, true, false},
        {0, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mainMode) + " line " + std::to_string(c.editLineNumber));
        EXPECT_EQ(unitRefused(UNIT_K, c.mainMode, c.editLineNumber), c.kelvinRefused);
        EXPECT_EQ(unitRefused(UNIT_C, c.mainMode, c.editLineNumber), c.kelvinRefused);
        EXPECT_EQ(unitRefused(0, c.mainMode, c.editLineNumber), c.percentRefused);
        // A dewpoint is a measure of the gas and not of the line's temperature, so code 22 is
        // refused wherever percent is.
        EXPECT_EQ(unitRefused(22, c.mainMode, c.editLineNumber), c.percentRefused);
    }
}

TEST(GaslineRules, ConcentrationFormatCheckAndUse)
{
    const struct {
        const char* format;
        bool accepted;
        // A refused format prints with three decimals, so the text is 12.500 whatever the format
        // holds. With an accepted one the blanks from the width are dropped, even for a width of
        // 123, but the zeros asked for by %07.1f stay. Without decimals 12.5 becomes 12, as the
        // tie goes to the even digit.
        const char* printed;  // 12.5 with it
    } cases[] = {
        {"%7.3f", true, "12.500"},  {"%.2f", true, "12.50"},       {"%.f", true, "12"},
        {"%5.f", true, "12"},       {"%07.1f", true, "00012.5"},   {"%123.1f", true, "12.5"},
        {"%.12f", true, "12.500000000000"},
        {"7.3f", false, "12.500"},  {"%7.3.1f", false, "12.500"},  {"%7.3g", false, "12.500"},
        {"%7.3fx", false, "12.500"}, {"%73f", false, "12.500"},    {"%7.3", false, "12.500"},
        {"%s", false, "12.500"},    {"%n", false, "12.500"},       {"", false, "12.500"},
        {"%-7.3f", false, "12.500"}, {"%7.3f%s", false, "12.500"}, {"%", false, "12.500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // Accepted are a percent sign, optional digits, a point, optional digits and a final f.
        // The point is required, so %73f fails, and neither a sign nor text behind the f is
        // allowed.
        EXPECT_EQ(concFormatAccepted(c.format), c.accepted);
        EXPECT_EQ(concText(c.format, 12.5f), c.printed);
    }
}

TEST(GaslineRules, LineNumbersAsThePopUpsShowThem)
{
    // Outside service mode main mode 6 leaves the middle line out of the
    // measurement window's pop-up and shows the last one as 2.
    for (Access accessMode : {Access::Service, Access::User, Access::Choosing}) {
        for (int mainMode = 0; mainMode <= 7; ++mainMode) {
            SettingsVars settings{};
            settings.mainMode = mainMode;
            // Goes through just the lines that the mode has, so a mode with fewer lines is not
            // asked about the others.
            for (int line = 0; line < lineCount(settings); ++line) {
                // The one exception in the numbering: with the middle line left out, the index 2
                // is shown as 2 and not as 3.
                const bool shownAsTwo = mainMode == 6 && accessMode != Access::Service && line == 2;
                EXPECT_EQ(gasLineNumber(line, mainMode, accessMode), shownAsTwo ? 2 : line + 1)
                    << int(accessMode) << " " << mainMode << " " << line;
            }
        }
    }
    EXPECT_EQ(gasLineCloseQuestion(2), "Upload changes to Gas-2 parameters to instrument?");
}

namespace {

// Values that the texts round.
GaslineVars sampleLine()
{
    GaslineVars g = sampleGasline();
    // More digits than the field shows: 31.456 appears as 31.46. Storing the text again would
    // therefore alter the value, which the later tests rely on.
    g.refLinePosSet = 31.456f;
    g.calibrationConst = 1.234567f;
    g.ratioOffset = 0.12345f;
    g.flags |= GASLINE_FLAG_LWIDTH_CORRECT;
    // Gives each parameter its own value, so a mix-up of two indexes is seen: index 0 is -1 and
    // index 3 is 0.5.
    for (int i = 0; i < 24; ++i)
        g.compPar[i] = 0.5f * i - 1;
    // Small enough to be shown with an exponent.
    g.compPar[23] = 1.5e-7f;
    return g;
}

// Fold factor, low signal level and line-width threshold, in that order, with values that allow
// line-width measurement.
const GaslineContext PERMISSIVE{1.5f, 0.1f, 0.2f};

}  // namespace

TEST(GaslineRules, RecordShowsAsItsTexts)
{
    const GaslineFields f = gaslineFields(sampleLine(), true);
    EXPECT_EQ(f.gasType, 8);
    EXPECT_EQ(f.gasUnit, 3);
    const std::pair<const std::string*, const char*> texts[] = {
        {&f.concFmt, "%6.2f"},         {&f.alarm1, "12.346"},     {&f.alarm2, "0.5"},
        {&f.at4mA, "1.50"},            {&f.at20mA, "250.00"},     {&f.minLinePos, "10"},
        {&f.maxLinePos, "50"},         {&f.refLinePosSet, "31.46"}, {&f.maxLinePosDev, "2.50"},
        {&f.calibrationConst, "1.2346"}, {&f.ratioOffset, "0.1235"}, {&f.lineNrSpan, "2"},
        {&f.compPar[0], "-1"},         {&f.compPar[3], "0.5"},    {&f.compPar[23], "1.5E-07"},
    };
    for (const auto& [text, expected] : texts)
        EXPECT_EQ(*text, expected);
    EXPECT_TRUE(f.lwidthCorrect);
    EXPECT_EQ(f.hsat, 1);
    // The fields carry the base value in g/Nm3 as a number; its text is made with the factor of
    // the chosen unit, here 4 x 1000 for mg/Nm3.
    EXPECT_EQ(concentrationText(f.rtConcBase, 1000), "4000");

    GaslineVars g = sampleLine();
    // The two harmonic bits can hold 3, but there are three choices, 0 to 2. The value 3 shows as
    // choice 2, and as 0 when the firmware does not support the setting.
    g.flags = 3 << GASLINE_HSAT_SHIFT;
    EXPECT_EQ(gaslineFields(g, true).hsat, 2);
    EXPECT_EQ(gaslineFields(g, false).hsat, 0);
}

TEST(GaslineRules, TextsLeftAsFilledInKeepTheImagesValuesBitForBit)
{
    GaslineVars g = sampleLine();
    g.calibrationConst = 1.1033328771591187f;
    g.flangeConc = 1.1033328771591187f;
    g.compPar[7] = 1.1033328771591187f;
    const GaslineVars before = g;
    const GaslineFields filled = gaslineFields(g, true);
    // Read back, the texts would give other values.
    EXPECT_NE(floatOf(filled.calibrationConst), g.calibrationConst);
    EXPECT_NE(floatOf(filled.refLinePosSet), g.refLinePosSet);
    EXPECT_NE(floatOf(filled.compPar[7]), g.compPar[7]);
    GaslineFields typed = filled;
    typed.alarm1 = "7";  // only the alarm level changed
    // The alarm is the one text that differs from the filled-in set, so it is the one value that
    // may be parsed and stored.
    ASSERT_EQ(applyGaslineFields(typed, filled, PERMISSIVE, g), "");
    GaslineVars expected = before;
    expected.gasAlarm1 = 7;
    // Compares the records as they would go over the wire, which covers every transferred field at
    // once.
    EXPECT_EQ(fakeframes::encode(g), fakeframes::encode(expected));
}

TEST(GaslineRules, EveryCheckRefusesWithItsMessageAndARefusalStoresNothing)
{
    const char* range = "'Min/Max line position' must be in range 0-63";
    const char* order = "'Min line position' must be below 'Max line position'";
    const char* reference = "'Reference line position' must be between 'Min/Max line position'";
    const char* ff = "Could not set 'Linewidth measurements' to ON\nCheck 'FF Factor' & 'FF Width' (Settings)";
    const char* low = "Could not set 'Linewidth measurements' to ON\n'Low signal level' can not be larger than "
                      "'Linewidth threshold' (Guard)";
    const char* format = "Format should look like '%X.Yf'";
    const struct {
        const char *min, *max, *ref;
        bool lwidth;
        GaslineContext context;
        const char* refusal;
        // Rows that leave this out use the sample's own format, so the format check passes and the
        // row tests its other condition.
        const char* concFmt = "%6.2f";
    } cases[] = {
        {"64", "50", "31", false, PERMISSIVE, range},   {"-1", "50", "31", false, PERMISSIVE, range},
        {"10", "64", "31", false, PERMISSIVE, range},   {"10", "-5", "31", false, PERMISSIVE, range},
        {"10", "10", "10", false, PERMISSIVE, order},   {"40", "5", "20", false, PERMISSIVE, order},
        {"5", "40", "40", false, PERMISSIVE, reference}, {"5", "40", "5", false, PERMISSIVE, reference},
        {"5", "40", "abc", false, PERMISSIVE, reference}, {"5", "40", "5,5", false, PERMISSIVE, ""},
        {"0", "63", "62.9", true, {1.0f, 0.3f, 0.2f}, ff}, {"0", "63", "62.9", true, {1.5f, 0.3f, 0.2f}, low},
        {"0", "63", "62.9", false, {1.0f, 0.3f, 0.2f}, ""}, {"0", "63", "62.9", true, {1.5f, 0.2f, 0.2f}, ""},
        // The format is checked as the field's exit checks it.
        {"5", "40", "6", false, PERMISSIVE, format, "%s%n%s"}, {"5", "40", "6", false, PERMISSIVE, format, "ppm"},
        {"5", "40", "6", false, PERMISSIVE, format, ""},       {"5", "40", "6", false, PERMISSIVE, "", "%.3f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.min) + " " + c.max + " " + c.ref + " " + std::to_string(c.lwidth) + " " +
                     c.concFmt);
        GaslineVars g = sampleLine();
        const GaslineVars before = g;
        const GaslineFields filled = gaslineFields(g, true);
        GaslineFields f = filled;
        f.concFmt = c.concFmt;
        // Valid edits to other fields go along with every row. If a refusal came after part of the
        // fields had been stored, they would show up in the record.
        f.alarm1 = "7";
        f.minLinePos = c.min;
        f.maxLinePos = c.max;
        f.refLinePosSet = c.ref;
        f.maxLinePosDev = "9";
        f.lwidthCorrect = c.lwidth;
        f.compPar[0] = "42";
        EXPECT_EQ(applyGaslineFields(f, filled, c.context, g), c.refusal);
        if (*c.refusal != '\0') {
            // Compares all bytes of the record, so a single field stored before the refusal is
            // enough to fail.
            EXPECT_EQ(std::memcmp(&g, &before, sizeof g), 0) << "a refusal stores nothing";
            continue;
        }
        EXPECT_EQ(fieldText(g.concFmt), c.concFmt);
        EXPECT_FLOAT_EQ(g.gasAlarm1, 7.0f);
        EXPECT_EQ(g.maxLinePosDev, 9.0f);
        EXPECT_EQ(g.compPar[0], 42.0f);
    }

    // An unfit format read from the analyser is refused too, untouched.
    GaslineVars g = sampleLine();
    std::snprintf(g.concFmt, sizeof g.concFmt, "%s", "%s%n%s");
    const GaslineVars before = g;
    const GaslineFields filled = gaslineFields(g, true);
    GaslineFields f = filled;
    f.alarm1 = "7";
    // An untouched format is kept as read but is not exempt from the check, so editing the alarm
    // alone does not get this line uploaded.
    EXPECT_EQ(applyGaslineFields(f, filled, PERMISSIVE, g), format);
    EXPECT_EQ(std::memcmp(&g, &before, sizeof g), 0);
}

TEST(GaslineRules, FlagsTakeTheLineWidthBitAndTheHarmonicChoiceAndKeepTheRest)
{
    const struct {
        bool lwidth;
        int hsat;
        // The record starts with bit 0x80, which has to stay. The line width is bit 0 and the
        // harmonic choice sits one bit higher: choice 2 with line width on gives 0x80 + 4 + 1 =
        // 0x85.
        byte flags;
    } cases[] = {
        {false, 0, 0x80}, {true, 0, 0x81}, {false, 1, 0x82}, {true, 2, 0x85},
    };
    for (const auto& c : cases) {
        GaslineVars g = sampleLine();
        // The record shows line width on and choice 1, so each row differs from it in at least one
        // of the two and has the flags rewritten.
        const GaslineFields filled = gaslineFields(g, true);
        GaslineFields f = filled;
        f.lwidthCorrect = c.lwidth;
        f.hsat = c.hsat;
        EXPECT_EQ(applyGaslineFields(f, filled, PERMISSIVE, g), "");
        EXPECT_EQ(g.flags, c.flags);
    }
}

TEST(GaslineRules, UntouchedLineWidthBoxAndHarmonicRadiosKeepTheFlagsAsRead)
{
    // 3 is "NA": the radios show it as Error.
    for (const byte flags : {byte{0x07}, byte{0x06}, byte{0x87}, byte{0xf9}}) {
        SCOPED_TRACE(static_cast<int>(flags));
        GaslineVars g = sampleLine();
        g.flags = flags;
        const GaslineVars before = g;
        const GaslineFields filled = gaslineFields(g, true);
        GaslineFields f = filled;
        f.minLinePos = "11";  // only the minimum position changed
        ASSERT_EQ(applyGaslineFields(f, filled, PERMISSIVE, g), "");
        GaslineVars expected = before;
        expected.minLinePos = 11;
        // Choice 2 would normally be written as the value 2. Comparing all bytes shows that an
        // untouched 3 is not turned into it.
        EXPECT_EQ(std::memcmp(&g, &expected, sizeof expected), 0);
    }

    // A radio clicked stores its choice; the one already shown changes nothing.
    const struct {
        int hsat;
        byte flags;
    } clicks[] = {{0, 0x01}, {1, 0x03}, {2, 0x07}};
    for (const auto& c : clicks) {
        GaslineVars g = sampleLine();
        g.flags = 0x07;
        const GaslineFields filled = gaslineFields(g, true);
        GaslineFields f = filled;
        f.hsat = c.hsat;
        ASSERT_EQ(applyGaslineFields(f, filled, PERMISSIVE, g), "");
        EXPECT_EQ(g.flags, c.flags) << c.hsat;
    }
}
