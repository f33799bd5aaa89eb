// The measurement window's texts worked out from the image without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "data/instrument_vars.h"
#include "readings/readings_text.h"

namespace {

// Builds a zeroed image of its own, so these tests neither read nor change the global one. The
// instant concentrations are 1.5, 2.5 and 3.5, which tells the lines apart in the expected texts.
InstrumentVars imageOf(int mainMode)
{
    InstrumentVars vars{};
    vars.settings.mainMode = mainMode;
    const int gases[3] = {2, 5, 10};  // O2, CO, H2O
    const int units[3] = {3, 4, 7};   // ppm, mg/Nm3, C
    for (int i = 0; i < 3; ++i) {
        vars.gasline[i].gasType = static_cast<byte>(gases[i]);
        vars.gasline[i].gasUnit = static_cast<byte>(units[i]);
        std::strcpy(vars.gasline[i].concFmt, "%5.1f");
        vars.readings.gasConcInst[i] = 1.5f + i;
    }
    vars.readings.spectralTempInst = 300;
    return vars;
}

}  // namespace

// The count passed in is 1, so a result of 0 or 2 shows that the main mode replaced it: user modes
// 1 to 4 give 0 and mode 6 gives 2.
TEST(ReadingsTextRules, HiddenLinesInUserModeByMainMode)
{
    // Per main mode 0..7 in user mode, starting from 1; service mode keeps 1.
    const int expected[8] = {1, 0, 0, 0, 0, 1, 2, 1};
    for (int mode = 0; mode < 8; ++mode) {
        EXPECT_EQ(hiddenLines(mode, Access::User, 1), expected[mode]) << mode;
        EXPECT_EQ(hiddenLines(mode, Access::Service, 1), 1) << mode;
    }
}

TEST(ReadingsTextRules, ColumnsHeadersUnitsAndSpectralTemperatures)
{
    const struct {
        int mainMode;
        int hidden;
        int columns;
        const char* lastHeader;
        const char* lastInst;  // the last column's instant concentration; "" when not written
        bool spectral;
    } cases[] = {
        {3, 0, 3, "H2O", "  3.5 C", false},
        {4, 0, 3, "H2O-in", "  3.5 C", false},
        {5, 0, 2, "CO-dry", "  2.5 ppm", true},  // the last line carries the line before's unit
        {6, 0, 3, "H2O", "", true},
        {6, 2, 1, "O2-dry", "  1.5 ppm", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mainMode << " hidden " << c.hidden);
        InstrumentVars vars = imageOf(c.mainMode);
        // Dry basis adds "-dry" to the O2 and CO headers expected above, while H2O keeps its plain
        // name.
        vars.config.dryBasis = 1;
        const ReadingsLines lines = readingsLines(vars);
        ReadingsState state;
        state.hiddenLineCount = c.hidden;
        const ReadingsTexts t = readingsTexts(vars, lines, state);
        // A fatal check, because the column index used below is derived from the expected count.
        ASSERT_EQ(t.columns, c.columns);
        const int last = c.columns - 1;
        EXPECT_EQ(t.column[last][0], c.lastHeader);
        EXPECT_EQ(t.concentrations[last], c.lastInst[0] != '\0');
        if (t.concentrations[last]) {
            EXPECT_EQ(t.column[last][1], c.lastInst);
        }
        EXPECT_EQ(t.spectral, c.spectral);
        if (c.spectral) {
            // The unit comes from the last line of the mode, not the last column shown:
            // readingsLines() is given no hidden count, so hiding lines does not change it.
            EXPECT_EQ(t.spectralTemp[0], formatConcentration("%5.1f", 300, lines.unitName[lines.count - 1].c_str()));
        }
    }
}

TEST(ReadingsTextRules, StatusModeAndUnits)
{
    InstrumentVars vars = imageOf(1);
    vars.readings.measureMode = 0;
    vars.readings.gasTemperature = 300;
    vars.readings.gasPressure = 1.5f;
    const ReadingsLines lines = readingsLines(vars);

    // The expected 27.00 is 300 - 273, so the offset from kelvin is a whole 273. In Fahrenheit the
    // same reading gives 27 * 1.8 + 32 = 80.60.
    ReadingsState state;
    state.measureModeSetting = 2;  // requested Span, the analyser still reports Normal
    state.noConnection = true;
    ReadingsTexts t = readingsTexts(vars, lines, state);
    EXPECT_EQ(t.status, "No connection");
    EXPECT_EQ(t.measureMode, ". . .");
    EXPECT_EQ(t.gasTemperatureCaption, "Gas Temperature (C)");  // no unit chosen
    EXPECT_EQ(t.gasTemperature, "  27.00");
    EXPECT_EQ(t.gasPressureCaption, "Gas Pressure (Bar abs.)");

    // Clears the lost connection and the request for mode 2, so the reported mode 3 is shown by
    // its name instead of dots.
    state = {};
    state.temperatureUnit = 25;  // F
    vars.readings.measureMode = 3;
    t = readingsTexts(vars, lines, state);
    EXPECT_EQ(t.measureMode, "Maintenance");
    EXPECT_EQ(t.gasTemperatureCaption, "Gas Temperature (F)");
    EXPECT_EQ(t.gasTemperature, "  80.60");
}

// The words come without the padding that the width in the format gives to numbers, and a NaN
// loses its sign while an infinity keeps it.
TEST(ReadingsTextRules, AValueThatIsNotANumberShowsAsWhatItIs)
{
    const struct {
        double value;
        const char* reading;
        const char* concentration;
    } cases[] = {
        {INFINITY, "inf", "inf ppm"},
        {-INFINITY, "-inf", "-inf ppm"},
        {NAN, "nan", "nan ppm"},
        {-NAN, "nan", "nan ppm"},  // glibc would print "-nan"
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readingText("%7.2f", c.value), c.reading);
        EXPECT_EQ(formatConcentration("%5.1f", c.value, "ppm"), c.concentration);
    }
}
