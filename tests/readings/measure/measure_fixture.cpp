/*
 * Puts known values in the global image and makes the measurement window turn them into label
 * texts, which tests compare with what printed() builds from the same line table. SetUp() fills
 * the image before a test touches the window. After changing a reading, a test calls refresh() to
 * bring it to the labels.
 */
#include "measure_fixture.h"

#include <cstdio>
#include <cstring>

#include "data/instrument_vars.h"
#include "service/connection/kx6mainf.h"

#include <QTimer>

// Width and precision must repeat the numbers in concFmt, since printed() formats from them and
// not from the string.
const LineSetup testLines[3] = {
    {2, 3, "ppm", "%7.3f", 7, 3},
    {5, 4, "mg/Nm3", "%8.2f", 8, 2},
    {15, 7, "C", "%6.1f", 6, 1},
};

void MeasureTest::SetUp()
{
    StartupTest::SetUp();
    frmSelCon->hide();
    fillImage(3);
}

// Only the fields assigned here change; measureMode, for one, keeps its value.
void MeasureTest::fillImage(int mainMode)
{
    InstrumentVars& vars = instrumentVars;
    vars.info.instSerNo = 4000000001u;
    vars.settings.mainMode = mainMode;
    for (int i = 0; i < 3; ++i) {
        GaslineVars& line = vars.gasline[i];
        line.gasType = static_cast<byte>(testLines[i].gasType);
        line.gasUnit = static_cast<byte>(testLines[i].gasUnit);
        std::snprintf(line.concFmt, sizeof line.concFmt, "%s", testLines[i].concFmt);
        ReadingsRecord& r = vars.readings;
        r.gasConcInst[i] = 10.25f + i;
        r.gasConcAvg[i] = 20.5f + i;
        r.gasConcVar[i] = 0.125f + i;
        r.lineWidth[i] = 1.5f + i;
        r.linePosition[i] = 30.25f + i;
        r.peakSignal[i] = 0.03125f * (i + 1);
    }
    vars.readings.spectralTempInst = 301.5f;
    vars.readings.spectralTempAv = 302.5f;
    vars.readings.spectralTempVar = 0.5f;
    vars.readings.transmission = 87.5f;
    vars.readings.gasTemperature = 300.0f;
    vars.readings.gasPressure = 1.5f;
    vars.readings.dryConversionFactor = 1.125f;
}

void MeasureTest::showWindow(Access accessMode)
{
    frmSelCon->AccessMode = accessMode;
    frmInstReadText->nextShowTime = 0;
    frmInstReadText->hide();  // so that the show runs its show work
    frmInstReadText->show();
    // The readings loop started by the show is kept still: the tests set the
    // readings themselves.
    EXPECT_TRUE(frmSelCon->Timer1->isActive());
    frmSelCon->Timer1->stop();
}

void MeasureTest::refresh()
{
    frmInstReadText->nextShowTime = 0;
    frmInstReadText->ShowReadings();
}

std::string printed(int line, double value, const char* unit)
{
    char out[128];
    std::snprintf(out, sizeof out, "%*.*f %s", testLines[line].width, testLines[line].precision, value, unit);
    return out;
}
