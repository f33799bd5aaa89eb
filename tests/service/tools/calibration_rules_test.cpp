// The calibration window's rules without its window: rows and lists per main
// mode, the instructions, the table texts, the choice check, the request built
// from the choices and true values with its refusals, and the result reports.
#include <gtest/gtest.h>

#include "calibration_sample.h"

#include <cstring>
#include <string>
#include <vector>

#include "data/instrument_vars.h"
#include "service/tools/kx6CalibrateInstrument_rules.h"

namespace {

// The opening of the instructions in all main modes; modes 0 and 1 show nothing more.
const std::string intro = "The measurement configuration must be properly set.\n"
                          "GLOBAL mode requires password and controlled gas condition.\n"
                          "Calibration is rejected if absorption signal is too weak.\n";
// Ends without a line feed on purpose: in the temperature modes "/temp" follows directly on "true
// values".
const std::string choices = "Select calibration:\n"
                           "   No    \t- no calibration\n"
                           "   Yes   \t- calibration of chosen gas based on measured and true values";
// Brings its own line feed, so it can follow either the choices or the "/temp" after them.
const std::string adjust = "\n   Adjust\t- Scale proportionally with the calibrated gas";

constexpr int NO = CHOICE_NO, YES = CHOICE_YES, ADJ = CHOICE_ADJUST;

// Everything starts at zero, then come the mode, the lines of the shared sample and readings with
// more digits than the window shows, so that rounding and conversion are tested too.
InstrumentVars image(int mainMode)
{
    InstrumentVars v{};
    v.settings.mainMode = mainMode;
    setCalibrationLines(v);
    v.readings.gasPressure = 1.01325f;
    v.readings.gasTemperature = 296.5f;
    return v;
}

// Joins the three texts of a row, so one comparison covers the number of rows, their order and
// their cells.
std::vector<std::string> components(const CalibrationTexts& texts)
{
    std::vector<std::string> out;
    for (const CalibrationRowTexts& row : texts.rows)
        out.push_back(row.component + "|" + row.unit + "|" + row.measured);
    return out;
}

}  // namespace

TEST(CalibrationRules, RowsListsAndInstructionsFollowTheMainMode)
{
    const struct {
        int mainMode;
        int lines, lists;
        bool heading;
        // Gives for each table row the index of the calibration line behind it. The two differ in
        // mode 6 alone: it has three lines but two rows, and {0, 2} means that the second row
        // shows the third line while the middle one stays hidden.
        std::vector<int> rowLine;
        std::string instructions;
    } cases[] = {
        {0, 1, 1, true, {0}, intro},
        {1, 1, 0, false, {0}, intro},
        {2, 2, 2, true, {0, 1}, intro + choices + adjust},
        {3, 3, 3, true, {0, 1, 2}, intro + choices + adjust},
        {4, 3, 3, true, {0, 1, 2}, intro + choices + adjust},
        {5, 2, 2, true, {0, 1}, intro + choices + "/temp"},
        {6, 3, 2, true, {0, 2}, intro + choices + "/temp"},
        {7, 3, 3, true, {0, 1, 2}, intro + choices + "/temp" + adjust},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mainMode);
        const CalibrationLayout layout = calibrationLayout(c.mainMode);
        EXPECT_EQ(layout.lines, c.lines);
        // Mode 1 has one line but no list and no heading, because its line is always calibrated
        // and there is nothing to choose.
        EXPECT_EQ(layout.lists, c.lists);
        EXPECT_EQ(layout.choiceHeading, c.heading);
        EXPECT_EQ(layout.rowLine, c.rowLine);
        EXPECT_EQ(calibrationInstructions(c.mainMode, layout.lines), c.instructions);
    }
    // A mode past the last known one is refused with an exception and gets no layout.
    EXPECT_THROW(calibrationLayout(8), std::runtime_error);
}

TEST(CalibrationRules, TableNamesTheLinesAndShowsTheirReadings)
{
    // The third line of mode 4 is marked "CO2-in-dry", not "CO2-dry". The temperature lines of
    // modes 5 to 7 show 351.25 in place of the 21 or 31.5 a gas in that position would show, and
    // dry basis leaves their name unmarked.
    const struct {
        int mainMode;
        bool dryBasis;
        int measureMode;
        std::vector<std::string> rows;
    } cases[] = {
        {0, false, 0, {"CO|ppm|10.5"}},
        {3, false, 0, {"CO|ppm|10.5", "H2O|%|21", "CO2|C|31.5"}},
        // Dry basis marks every line but water, except while spanning.
        {3, true, 0, {"CO-dry|ppm|10.5", "H2O|%|21", "CO2-dry|C|31.5"}},
        {3, true, 2, {"CO|ppm|10.5", "H2O|%|21", "CO2|C|31.5"}},
        {4, true, 0, {"CO-dry|ppm|10.5", "H2O|%|21", "CO2-in-dry|C|31.5"}},
        {5, false, 0, {"CO|ppm|10.5", "Temp.|%|351.25"}},
        {6, false, 0, {"CO|ppm|10.5", "Temp.|C|351.25"}},
        {7, true, 0, {"CO-dry|ppm|10.5", "H2O|%|21", "Temp.|C|351.25"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mainMode << " dry " << c.dryBasis << " measure " << c.measureMode);
        InstrumentVars v = image(c.mainMode);
        // Both settings are varied because the mark depends on the two together: in mode 3 it is
        // there with measure mode 0 and gone with 2, though dry basis stays on.
        v.config.dryBasis = c.dryBasis;
        v.readings.measureMode = c.measureMode;
        const CalibrationTexts texts = calibrationTexts(v);
        EXPECT_EQ(components(texts), c.rows);
        EXPECT_EQ(texts.pressure, "  1.013");
        // The reading of 296.5 is shown less 273, which gives 23.50. Like the pressure, it is
        // padded with blanks to seven characters.
        EXPECT_EQ(texts.temperature, "  23.50");
        EXPECT_EQ(texts.opl, "2.500");
    }
}

// An Adjust scales along with a gas that is calibrated, so it needs a Yes on a gas line. Choices
// without any Adjust pass in all the cases here, even three times No, which prepareCalibration
// refuses later.
TEST(CalibrationRules, AdjustNeedsAYesAndAGasLineThatCanBeScaled)
{
    const struct {
        int mainMode;
        // One entry per table row, so mode 6 has two, the second being its temperature. Which
        // lines may be adjusted depends on the mode: the third line may in mode 3 but not in modes
        // 4 and 7, and modes 5 and 6 refuse Adjust altogether.
        std::vector<int> shown;
        bool allowed;
    } cases[] = {
        {3, {NO, NO, NO}, true},
        {3, {ADJ, NO, NO}, false},
        {3, {YES, ADJ, ADJ}, true},
        {3, {ADJ, ADJ, YES}, true},
        {0, {ADJ}, false},
        {2, {YES, ADJ}, true},
        {4, {YES, ADJ, NO}, true},
        {4, {YES, NO, ADJ}, false},
        // Mode 7's third line is its temperature: its Yes scales no gas.
        {7, {NO, NO, YES}, true},
        {7, {ADJ, NO, YES}, false},
        {7, {ADJ, YES, NO}, true},
        {7, {YES, NO, ADJ}, false},
        {5, {YES, ADJ}, false},
        {5, {ADJ, YES}, false},
        {6, {YES, ADJ}, false},
        {6, {NO, YES}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mainMode << " " << testing::PrintToString(c.shown));
        EXPECT_EQ(choicesAllowed(c.mainMode, c.shown), c.allowed);
    }
}

TEST(CalibrationRules, RequestFromChoicesAndTrueValuesOrTheFirstRefusal)
{
    // What the window would hand over, and what must come of it: either a refusal text, or the
    // three choices and true values of the request.
    struct Case {
        const char* name;
        int mainMode;
        bool global;
        std::string password;
        std::vector<int> lists;
        // The texts as typed. A comma counts as the decimal point, so "12,5" gives 12.5; "4e1"
        // gives 40, and an empty cell gives 0.
        std::vector<std::string> trueTexts;
        // Decides how the temperature is checked. With 6 the value 207 passes and 206.9 is
        // refused, with 7 the value -66 passes and -70 is refused, and with 25 even -300 goes
        // through.
        int lastUnit;
        // An empty text means that the request was accepted; choice and trueValue are filled in
        // for those cases alone.
        std::string refusal;
        // As sent to the analyser: 0 for No, 1 for Yes, 2 for Adjust.
        std::vector<int> choice;
        std::vector<float> trueValue;
    };
    const Case cases[] = {
        {"proportional", 3, false, "", {YES, ADJ, NO}, {"12,5", "0", "7"}, 3, "", {1, 2, 0}, {12.5f, 0, 7}},
        {"global with the password", 3, true, "quomb", {NO, YES, NO}, {"0", "4e1", ""}, 3, "", {0, 1, 0}, {0, 40, 0}},
        {"all No", 3, false, "", {NO, NO, NO}, {"1", "1", "1"}, 3, "Invalid calibration parameters", {}, {}},
        {"Yes at 0", 2, false, "", {YES, NO, NO}, {"0", "5", ""}, 3, "Invalid calibration parameters", {}, {}},
        {"Yes on an empty cell", 0, false, "", {YES, NO, NO}, {"", "", ""}, 3, "Invalid calibration parameters", {}, {}},
        {"Yes below 0", 3, false, "", {NO, NO, YES}, {"", "", "-1"}, 3, "Invalid calibration parameters", {}, {}},
        // Adjust lines carry no true value of their own.
        {"Adjust at 0", 3, false, "", {YES, ADJ, NO}, {"1", "", ""}, 3, "", {1, 2, 0}, {1, 0, 0}},
        // Mode 1's line is always calibrated; unused lines go out as 0.
        {"mode 1", 1, false, "", {NO, YES, YES}, {"9", "8", "7"}, 3, "", {1, 0, 0}, {9, 0, 0}},
        {"mode 1 at 0", 1, false, "", {NO, NO, NO}, {"0", "", ""}, 3, "Invalid calibration parameters", {}, {}},
        {"mode 0 drops lines 2 and 3", 0, false, "", {YES, YES, YES}, {"3", "4", "5"}, 3, "", {1, 0, 0}, {3, 0, 0}},
        {"mode 2 drops line 3", 2, false, "", {YES, NO, YES}, {"3", "4", "5"}, 3, "", {1, 0, 0}, {3, 4, 0}},
        // Mode 6: row 2 is the temperature line, the hidden second gas line follows the first.
        {"mode 6", 6, false, "", {YES, NO, YES}, {"2.5", "300", ""}, 6, "", {1, 1, 0}, {2.5f, 2.5f, 300}},
        {"mode 6 temperature", 6, false, "", {NO, YES, NO}, {"0", "250", ""}, 6, "", {0, 0, 1}, {0, 0, 250}},
        {"mode 6 too cold", 6, false, "", {NO, YES, NO}, {"0", "206.9", ""}, 6, "Invalid temperature value", {}, {}},
        {"mode 7 at -70 C", 7, false, "", {NO, NO, YES}, {"", "", "-70"}, 7, "Invalid temperature value", {}, {}},
        // The temperature line need not be above 0.
        {"mode 7 at -60 C", 7, false, "", {NO, NO, YES}, {"", "", "-60"}, 7, "", {0, 0, 1}, {0, 0, -60}},
        {"mode 7 at -66 C", 7, false, "", {NO, NO, YES}, {"", "", "-66"}, 7, "", {0, 0, 1}, {0, 0, -66}},
        {"mode 5 at 207 K", 5, false, "", {NO, YES, NO}, {"", "207", ""}, 6, "", {0, 1, 0}, {0, 207, 0}},
        {"mode 5 at 200 K", 5, false, "", {NO, YES, NO}, {"", "200", ""}, 6, "Invalid temperature value", {}, {}},
        {"mode 5 in F is not checked", 5, false, "", {NO, YES, NO}, {"", "-300", ""}, 25, "", {0, 1, 0}, {0, -300, 0}},
        {"the temperature test only for Yes", 7, false, "", {YES, NO, NO}, {"1", "", "-100"}, 7, "", {1, 0, 0}, {1, 0, -100}},
        // The gas lines of a temperature mode still need a value above 0.
        {"mode 7 gas at 0", 7, false, "", {YES, NO, YES}, {"0", "", "20"}, 7, "Invalid calibration parameters", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalibrationEntry entry;
        entry.mainMode = c.mainMode;
        entry.global = c.global;
        entry.password = c.password;
        entry.globalPassword = "quomb";
        // All three entries are filled even where the mode shows fewer rows, so the cases can also
        // prove that values in unused rows are dropped.
        for (int i = 0; i < 3; ++i) {
            entry.listChoice[i] = c.lists[i];
            entry.trueText[i] = c.trueTexts[i];
        }
        entry.lastLineUnit = c.lastUnit;
        CalibrationRequest request;
        std::memset(&request, 0x5a, sizeof request);  // stale values of an earlier calibration
        EXPECT_EQ(prepareCalibration(entry, request), c.refusal);
        // A refused case has no expected values, and indexing its empty vectors below would read
        // outside them.
        if (!c.refusal.empty())
            continue;
        EXPECT_EQ(request.global, c.global ? 1 : 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(request.choice[i], c.choice[i]) << "line " << i;
            EXPECT_FLOAT_EQ(request.trueValue[i], c.trueValue[i]) << "line " << i;
        }
    }
}

TEST(CalibrationRules, GlobalNeedsTheWholePasswordInItsCase)
{
    // The near misses are an empty text, other case, one letter short, a blank after it, a blank
    // before it and one letter too many.
    for (const char* typed : {"", "QUOMB", "quom", "quomb ", " quomb", "quombx"}) {
        SCOPED_TRACE(typed);
        CalibrationEntry entry;
        entry.mainMode = 0;
        entry.global = true;
        entry.password = typed;
        entry.globalPassword = "quomb";
        // Choice and true value are valid, so the password is the one thing left to refuse.
        entry.listChoice[0] = YES;
        entry.trueText[0] = "5";
        CalibrationRequest request{};
        // A value set beforehand shows that a refusal leaves the caller's request as it was.
        request.trueValue[0] = 77;
        EXPECT_EQ(prepareCalibration(entry, request), "Invalid password");
        EXPECT_FLOAT_EQ(request.trueValue[0], 77);  // untouched
        // Proportional asks for no password.
        entry.global = false;
        // The same entry with the same wrong password goes through as soon as it is no longer
        // global.
        EXPECT_EQ(prepareCalibration(entry, request), "");
    }
}

// Once the request was sent, 0 gives no text and the other statuses tried give the same failure
// text, whatever their number. If it was not sent, the text speaks of the transmission for both
// codes tried.
TEST(CalibrationRules, ResultTextsOfTheAnalysersAnswer)
{
    const struct {
        bool sent;
        int status;
        std::string text;
    } cases[] = {
        {true, 0, ""},
        {true, 1, "Calibration failed.\nToo weak signal or bad parameters."},
        {true, 7, "Calibration failed.\nToo weak signal or bad parameters."},
        {false, -3, "Could not upload calibration parameters.\nTransmission failed."},
        {false, -64, "Could not upload calibration parameters.\nTransmission failed."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calibrationResultText(c.sent, c.status), c.text) << c.sent << " " << c.status;
}
