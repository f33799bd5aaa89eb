// What the measurement window shows for each main mode and access mode, its
// units, status, formats, update period, preferences and gas-line menu.
#include "measure_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "data/instrument_vars.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "readings/kx6InstReadGraph.h"
#include "readings/kx6InstReadSecHarm.h"
#include "readings/kx6LogReadings.h"
#include "readings/kx6ReadThread.h"
#include "service/connection/kx6mainf.h"
#include "service/connection/kx6servicemenu.h"
#include "service/editors/kx6LineParams.h"
#include "service/editors/kx6MeasureConf.h"
#include "service/editors/kx6TCPConfig.h"
#include "service/tools/kx6About.h"
#include "service/tools/kx6CalibrateInstrument.h"
#include "service/tools/kx6ErrorLog.h"
#include "service/tools/kx6FileDownUp.h"
#include "service/tools/kx6InstrumentControl.h"

namespace {

using Window = MeasureTest;

// One row per main mode and access mode. unitLine: the line whose unit the
// column's concentrations carry (-1: the concentrations are not written);
// spectralLine: the line whose format and unit the spectral temperatures
// carry (-1: Panel7 hidden).
struct LayoutCase {
    int mainMode;
    Access accessMode;
    // Panels 1 to 4 are checked against this count, so with at most 3 columns in the table Panel4
    // is expected hidden in every row.
    int columns;
    const char* header[3];
    int unitLine[3];
    int spectralLine;
};

// Access mode changes the layout only in main modes 5 to 7, where user mode drops columns: mode 6
// goes from three to one and mode 7 from three to two. The spectral line stays the same for both
// access modes.
const LayoutCase layoutCases[] = {
    {0, Access::Service, 1, {"O2"}, {0}, -1},
    {0, Access::User, 1, {"O2"}, {0}, -1},
    {1, Access::Service, 1, {"O2"}, {0}, -1},
    {1, Access::User, 1, {"O2"}, {0}, -1},
    {3, Access::Service, 3, {"O2", "CO", "CO2"}, {0, 1, 2}, -1},
    {3, Access::User, 3, {"O2", "CO", "CO2"}, {0, 1, 2}, -1},
    {4, Access::Service, 3, {"O2", "CO", "CO2-in"}, {0, 1, 2}, -1},
    {4, Access::User, 3, {"O2", "CO", "CO2-in"}, {0, 1, 2}, -1},
    {5, Access::Service, 2, {"O2", "CO"}, {0, 0}, 1},
    {5, Access::User, 1, {"O2"}, {0}, 1},
    {6, Access::Service, 3, {"O2", "CO", "CO2"}, {0, 1, -1}, 2},
    {6, Access::User, 1, {"O2"}, {0}, 2},
    {7, Access::Service, 3, {"O2", "CO", "CO2"}, {0, 1, 1}, 2},
    {7, Access::User, 2, {"O2", "CO"}, {0, 1}, 2},
};

}  // namespace

// Expected texts are built from the same readings record the window shows, so the test pins which
// field goes to which label, with which format and unit, rather than fixed numbers.
TEST_F(Window, ColumnsHeadersUnitsAndPanelsFollowTheMainModeAndAccessMode)
{
    for (const LayoutCase& c : layoutCases) {
        SCOPED_TRACE("main mode " + std::to_string(c.mainMode) + ", access mode " + std::to_string(int(c.accessMode)));
        // The forms are made anew for every row, so a panel or text left by the previous row
        // cannot satisfy a check. The image has to be filled before showWindow, because the labels
        // are compared right after it with no refresh between.
        recreateForms();
        frmSelCon->hide();
        fillImage(c.mainMode);
        showWindow(c.accessMode);
        // Bound inside the loop, after recreateForms, since the global pointer may then name a new
        // window.
        TfrmInstReadText& w = *frmInstReadText;
        const ReadingsRecord& r = instrumentVars.readings;
        const bool extras = c.accessMode == Access::Service;  // on in service mode, off in user mode

        QFrame* panels[4] = {w.Panel1, w.Panel2, w.Panel3, w.Panel4};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(panels[i]->isVisible(), i < c.columns) << "column " << i;
        for (int i = 0; i < c.columns; ++i) {
            SCOPED_TRACE("column " + std::to_string(i));
            EXPECT_EQ(text(w.column[i][0]), c.header[i]);
            // Reached only in main mode 6 in service mode, for the CO2 column: its header is
            // there, but the instantaneous value and the line width stay empty.
            if (c.unitLine[i] < 0) {
                EXPECT_EQ(text(w.column[i][1]), "");
                EXPECT_EQ(text(w.column[i][4]), "");
            } else {
                const char* unit = testLines[c.unitLine[i]].unitName;
                EXPECT_EQ(text(w.column[i][1]), printed(i, r.gasConcInst[i], unit));
                EXPECT_EQ(text(w.column[i][2]), printed(i, r.gasConcAvg[i], unit));
                EXPECT_EQ(text(w.column[i][3]), printed(i, r.gasConcVar[i], unit));
                // Seven characters are the minimum width of %7.3f, not the maximum; snprintf cuts
                // a longer number to 15 characters instead of running past the buffer.
                char width[16];
                std::snprintf(width, sizeof width, "%7.3f", r.lineWidth[i]);
                EXPECT_EQ(text(w.column[i][4]), width);
            }
            // The CO2-in column of main mode 4 has no extra rows even in service mode. Row index 4
            // is the line width whose text was compared above: the text is set whether or not the
            // label is visible.
            const bool rowsShown = extras && !(c.mainMode == 4 && i == 2);
            for (int row = 4; row < 7; ++row)
                EXPECT_EQ(w.column[i][row]->isVisible(), rowsShown) << "row " << row + 1;
        }
        EXPECT_EQ(w.Label78->isVisible(), extras);
        EXPECT_EQ(w.Panel5->isVisible(), extras);
        EXPECT_EQ(w.Panel6->isVisible(), extras);
        // The frame of Panel8 mirrors the toggle for the extra readings, sunken while they are on
        // and raised while they are off.
        EXPECT_EQ(w.Panel8->frameShadow(), extras ? QFrame::Sunken : QFrame::Raised);

        // Instantaneous, average and variance texts of the spectral temperature are compared only
        // when the panel is due, since a line of -1 has no entry in testLines.
        EXPECT_EQ(w.Panel7->isVisible(), c.spectralLine >= 0);
        if (c.spectralLine >= 0) {
            const char* unit = testLines[c.spectralLine].unitName;
            EXPECT_EQ(text(w.Label67), printed(c.spectralLine, r.spectralTempInst, unit));
            EXPECT_EQ(text(w.Label68), printed(c.spectralLine, r.spectralTempAv, unit));
            EXPECT_EQ(text(w.Label69), printed(c.spectralLine, r.spectralTempVar, unit));
        }
    }
}

// A header gets "-dry" only when dry basis is on, the measure mode is not Span and the gas is not
// H2O. The rule works per column: with H2O on the first line the header stays "H2O" while the
// third still reads "CO2-dry".
TEST_F(Window, DrySuffixFollowsDryBasisMeasureModeAndGas)
{
    struct Case {
        int mainMode;
        int dryBasis;
        int measureMode;
        int firstGas;
        const char* firstHeader;
        const char* lastHeader;
    };
    // The rows use main modes 3 and 4 because the checks read the third column, which those modes
    // show in service mode. In mode 4 the suffix comes after the name of the input line, giving
    // "CO2-in-dry".
    const Case cases[] = {
        {3, 1, 0, 2, "O2-dry", "CO2-dry"},
        {3, 1, 3, 2, "O2-dry", "CO2-dry"},
        {3, 1, 2, 2, "O2", "CO2"},  // Span
        {3, 1, 0, 10, "H2O", "CO2-dry"},
        {3, 0, 0, 2, "O2", "CO2"},
        {4, 1, 0, 2, "O2-dry", "CO2-in-dry"},
        {4, 1, 2, 2, "O2", "CO2-in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastHeader);
        recreateForms();
        frmSelCon->hide();
        fillImage(c.mainMode);
        // These overrides have to follow fillImage, which would otherwise overwrite them, and come
        // before showWindow, which builds the headers from them.
        instrumentVars.config.dryBasis = static_cast<byte>(c.dryBasis);
        instrumentVars.readings.measureMode = c.measureMode;
        instrumentVars.gasline[0].gasType = static_cast<byte>(c.firstGas);
        showWindow(Access::Service);
        EXPECT_EQ(text(frmInstReadText->column[0][0]), c.firstHeader);
        EXPECT_EQ(text(frmInstReadText->column[2][0]), c.lastHeader);
    }
}

TEST_F(Window, TemperatureAndPressureShowInTheConfigurationEditorsUnits)
{
    struct Case {
        // An empty optional means the option is not written at all, which must give the same
        // result as writing code 0.
        std::optional<int> tOption;
        std::optional<int> pOption;
        // The stored code is not the list position: temperature code 25 selects entry 2 and code 6
        // entry 1, while pressure code 17 selects entry 1 and code 19 entry 3. An index of -1 is a
        // combo box with nothing selected.
        int tIndex;  // selection of the editor's lists
        int pIndex;
        const char* temperature;
        const char* tCaption;
        const char* pressure;
        const char* pCaption;
    };
    // One reading is shown in several units. 27 C becomes 27 x 1.8 + 32 = 80.60 F and 300.00 K, so
    // the kelvin offset is 273 and not 273.15. 1.5 bar becomes 1500 mbar, and 150000 Pa is long
    // enough to switch to the exponent form 1.5e+05.
    const Case cases[] = {
        {std::nullopt, std::nullopt, 0, 0, "  27.00", "Gas Temperature (C)", "    1.5", "Gas Pressure (Bar abs.)"},
        {0, 0, 0, 0, "  27.00", "Gas Temperature (C)", "    1.5", "Gas Pressure (Bar abs.)"},
        {25, 17, 2, 1, "  80.60", "Gas Temperature (F)", "   1500", "Gas Pressure (mBar abs.)"},
        {6, 19, 1, 3, " 300.00", "Gas Temperature (K)", "1.5e+05", "Gas Pressure (Pa abs.)"},
        // A code the lists do not hold selects nothing; the window then shows C and Bar.
        {99, 99, -1, -1, "  27.00", "Gas Temperature (C)", "    1.5", "Gas Pressure (Bar abs.)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tCaption + std::string(" / ") + c.pCaption);
        // Clears what the previous case wrote, so that an option left out is really absent. The
        // options must be in place before recreateForms, because the editor's selection is checked
        // before any window is shown.
        resetOptionsWithoutPorts();
        if (c.tOption)
            regWriteInt("UNIT_T_INPUT", *c.tOption);
        if (c.pOption)
            regWriteInt("UNIT_P_INPUT", *c.pOption);
        recreateForms();
        frmSelCon->hide();
        EXPECT_EQ(frmMeasureConf->ComboBoxTUnit->currentIndex(), c.tIndex);
        EXPECT_EQ(frmMeasureConf->ComboBoxPUnit->currentIndex(), c.pIndex);
        showWindow(Access::Service);
        EXPECT_EQ(text(frmInstReadText->LabelGasTempVal), c.temperature);
        EXPECT_EQ(text(frmInstReadText->LabelGasTempCapt), c.tCaption);
        EXPECT_EQ(text(frmInstReadText->LabelGasPressVal), c.pressure);
        EXPECT_EQ(text(frmInstReadText->LabelGasPressCapt), c.pCaption);
    }
    // These two values carry no selectable unit. They are read from the window of the last case,
    // the one with unknown unit codes, so those codes must not disturb them either.
    EXPECT_EQ(text(frmInstReadText->LabelTransmisVal), "  87.50");
    EXPECT_EQ(text(frmInstReadText->LabelDryConvtVal), "  1.125");
}

// Walks one window through three states: a known status, a lost connection and an unknown status.
// A later state is set up by changing the globals and calling refresh, so leftovers of the earlier
// state would show.
TEST_F(Window, StatusSerialNumberServiceFlagAndCaption)
{
    instrumentVars.readings.instrStatus = 1;
    instrumentVars.settings.serviceFlags = SERVICE_FLAG_INSTR_SERVICE_MODE;
    showWindow(Access::User);
    TfrmInstReadText& w = *frmInstReadText;
    EXPECT_EQ(w.caption(), "4000000001 Measurements");
    EXPECT_EQ(text(w.Label71), "4000000001");
    EXPECT_EQ(text(w.Label2), "WARNING");
    EXPECT_TRUE(w.Label35->isVisible());
    // The exit button's caption depends on the access mode: in service mode it reads "E&xit menu",
    // since closing then leads back to the service menu.
    EXPECT_EQ(text(w.ButtonExit), "E&xit program");

    // The status is still 1 here, so "No connection" shows that failed reads take precedence over
    // the instrument's own status.
    frmSelCon->ReadingsThread->FailCount.store(2);
    instrumentVars.settings.serviceFlags = 0;
    refresh();
    EXPECT_EQ(text(w.Label2), "No connection");
    EXPECT_EQ(w.Label2->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_FALSE(w.Label35->isVisible());

    // The fail count has to go back to zero first, or "No connection" would hide what an unknown
    // status shows.
    frmSelCon->ReadingsThread->FailCount.store(0);
    instrumentVars.readings.instrStatus = 77;  // not in the table
    refresh();
    EXPECT_EQ(text(w.Label2), "");
    // Only the absence of red is required: the warning colour of the lost connection must not stay
    // behind once the link works again.
    EXPECT_NE(w.Label2->palette().color(QPalette::Window), QColor(Qt::red));
}

TEST_F(Window, RefreshesAtMostOncePerUpdatePeriodOnTheMonotonicClock)
{
    showWindow(Access::Service);
    TfrmInstReadText& w = *frmInstReadText;
    // Read after the window was shown, so a second may have ticked over in between. Shown at 99.9
    // s with a period of 5, the next time is 99 + 5 = 104; with now read as 100, the lower bound
    // 100 + 5 - 1 still accepts it.
    const std::int64_t now = platform::tickMs() / 1000;
    EXPECT_GE(w.nextShowTime, now + logSettings.updatePeriod - 1);
    EXPECT_LE(w.nextShowTime, now + logSettings.updatePeriod);

    // The direct ShowReadings call falls inside the update period and must leave the old 87.50
    // standing; the new value appears only with refresh, which gets past the wait.
    instrumentVars.readings.transmission = 12.0f;
    w.ShowReadings();
    EXPECT_EQ(text(w.LabelTransmisVal), "  87.50");
    refresh();
    EXPECT_EQ(text(w.LabelTransmisVal), "  12.00");
}

TEST_F(Window, ExtraReadingsAndTheToggle)
{
    instrumentVars.readings.maxDirect = -1234;
    instrumentVars.readings.laserTemp = 1.23456f;
    instrumentVars.readings.inputExtra = 12.5f;
    // Without the sensor its labels are hidden even though the extra readings are on. The flag is
    // looked at on each refresh, so setting it to 1 below brings Label58 up without reopening the
    // window.
    instrumentVars.settings.airPressSensor = 0;
    showWindow(Access::Service);
    TfrmInstReadText& w = *frmInstReadText;
    // The tag of Panel8 holds the state of the toggle: 1 while the extra readings are on, 0 while
    // they are off.
    EXPECT_EQ(tag(w.Panel8), 1);
    EXPECT_EQ(text(w.Label50), "-1234");
    // Four decimals in a width of seven: 1.23456 rounds to 1.2346 and gets one leading space.
    EXPECT_EQ(text(w.Label52), " 1.2346");
    EXPECT_EQ(text(w.Label75), "  12.500");
    EXPECT_FALSE(w.Label49->isVisible());
    EXPECT_FALSE(w.Label58->isVisible());
    instrumentVars.settings.airPressSensor = 1;
    refresh();
    EXPECT_TRUE(w.Label58->isVisible());

    // Calls the click handler directly. Switching off must act on the panels, on the row labels
    // beside the columns and on the frame together.
    w.SpeedButton1Click();
    EXPECT_EQ(tag(w.Panel8), 0);
    EXPECT_FALSE(w.Panel5->isVisible());
    EXPECT_FALSE(w.label(7)->isVisible());
    EXPECT_FALSE(w.label(30)->isVisible());
    EXPECT_EQ(w.Panel8->frameShadow(), QFrame::Raised);

    // Shown again in service mode, the extra readings are on again.
    w.Close();
    EXPECT_TRUE(frmServiceMenu->isVisible());
    showWindow(Access::Service);
    EXPECT_EQ(tag(w.Panel8), 1);
    EXPECT_TRUE(w.Panel5->isVisible());
    EXPECT_TRUE(w.label(7)->isVisible());
    // Position is checked besides visibility, because a label can be visible again and still stand
    // where the shortened layout put it.
    EXPECT_EQ(w.label(9)->y(), 96);
}

// A concentration format is text from the image, so its shape is tested before it is used: a
// percent sign, an optional width, a dot, optional decimals and a final f. Handed to printf, %s or
// %n would take a pointer argument where a double is passed.
TEST_F(Window, ConcentrationFormatsOfAnotherShapeFallBack)
{
    struct Case {
        const char* format;
        bool accepted;
        const char* printed;  // 12.5 with the unit "%"
    };
    // The dot is what separates "%5.f", accepted, from "%f", refused. A minus flag, a second dot,
    // text after the f and a width of 999 are refused too, and each refused format prints as %7.3f
    // would.
    const Case cases[] = {
        {"%7.3f", true, " 12.500 %"},
        {"%.2f", true, "12.50 %"},
        {"%5.f", true, "   12 %"},  // 12.5 rounds to even
        {"%07.2f", true, "0012.50 %"},
        {"%s", false, " 12.500 %"},
        {"%n", false, " 12.500 %"},
        {"%7.3f%n", false, " 12.500 %"},
        {"%7.3f%s", false, " 12.500 %"},
        {"%-7.3f", false, " 12.500 %"},
        {"%7.3e", false, " 12.500 %"},
        {"%f", false, " 12.500 %"},
        {"%7.3.1f", false, " 12.500 %"},
        {"7.3f", false, " 12.500 %"},
        {"%999.1f", false, " 12.500 %"},
        {"", false, " 12.500 %"},
    };
    // Both functions are checked on every row, so the test of the shape and the fallback in the
    // printing cannot drift apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(isConcFormat(c.format), c.accepted);
        EXPECT_EQ(formatConcentration(c.format, 12.5, "%"), c.printed);
    }

    // In the window: a hostile format and one that fills the field without
    // its terminating NUL.
    fillImage(3);
    std::strcpy(instrumentVars.gasline[0].concFmt, "%s%s%n");
    // Fills the whole field with no end mark, so code that reads it must stop at the field's size
    // and not search for a NUL.
    std::memset(instrumentVars.gasline[1].concFmt, 'x', sizeof instrumentVars.gasline[1].concFmt);
    instrumentVars.gasline[0].gasUnit = 0;  // "%"
    showWindow(Access::Service);
    EXPECT_EQ(text(frmInstReadText->column[0][1]), " 10.250 %");
    EXPECT_EQ(text(frmInstReadText->column[1][1]), " 11.250 mg/Nm3");
    // The window's own table keeps the raw format with " %s" added for the unit. The column text
    // above shows that this string is not what gets printed.
    EXPECT_STREQ(frmInstReadText->lineConcFormat[0], "%s%s%n %s");
}

// Numbers from 1 to 120 are taken; anything else keeps the current period. The registry is written
// in both cases.
TEST_F(Window, UpdatePeriodAcceptsOneTo120AndAlwaysWritesTheRegistry)
{
    struct Case {
        const char* typed;
        int period;
    };
    // "0" and "121" lie just outside the range and "" and "ab" hold no number, so the period stays
    // 5. "7x" is read up to its first non-digit and gives 7.
    const Case cases[] = {
        {"0", 5}, {"121", 5}, {"", 5}, {"ab", 5}, {"120", 120}, {"7x", 7}, {"1", 1},
    };
    showWindow(Access::Service);
    TfrmInstReadText& w = *frmInstReadText;
    EXPECT_EQ(text(w.ButtonUpdatePeriod), "Screen &update period 5 sec.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        logSettings.updatePeriod = 5;
        // 99 is a value no case produces, so even a refused entry has to write: the registry must
        // go from 99 back to 5.
        regWriteInt("UPDATE_TIME", 99);
        w.ButtonUpdatePeriodClick();
        EXPECT_TRUE(w.EditUpdatePeriod->isVisible());
        EXPECT_EQ(text(w.ButtonUpdatePeriod), "Screen update period (s)");
        // The edit field takes its room from the button: while it is open, button and field
        // together are as wide as Button8, and Return gives the button its full width back.
        EXPECT_EQ(w.ButtonUpdatePeriod->width(), w.Button8->width() - w.EditUpdatePeriod->width());
        w.EditUpdatePeriod->setText(QString::fromLatin1(c.typed));
        pressKey(w.EditUpdatePeriod, Qt::Key_Return);
        EXPECT_FALSE(w.EditUpdatePeriod->isVisible());
        EXPECT_EQ(logSettings.updatePeriod, c.period);
        int stored = 0;
        EXPECT_TRUE(regReadInt("UPDATE_TIME", stored));
        EXPECT_EQ(stored, c.period);
        // The caption repeats the typed text and not the parsed number: for "7x" the period is 7
        // and the caption says "7x". A refused entry shows the period that stayed.
        const std::string shown = c.period == 5 ? "5" : c.typed;
        EXPECT_EQ(text(w.ButtonUpdatePeriod), "Screen &update period " + shown + " sec.");
        EXPECT_EQ(w.ButtonUpdatePeriod->width(), w.Button8->width());
    }
}

// Each menu item must change three things at once: the main window's option, the registry value
// and the title of its submenu.
TEST_F(Window, PreferencesSetTheMainWindowsOptionsAndTheRegistry)
{
    TfrmInstReadText& w = *frmInstReadText;
    struct Case {
        QAction* item;
        const char* option;
        // Points into the main window that exists now, so the table is of no use after
        // recreateForms.
        int* member;
        int value;
        QMenu* menu;
        const char* caption;
    };
    // The order matters for the end of the test: the last row of each option leaves True, False
    // and 4, which are the captions expected from the new window.
    const Case cases[] = {
        {w.notifyFalse, "NotifyOnOK", &frmSelCon->NotifyOnOK, 0, w.prefNotifyOnOK, "Notify on success (False)"},
        {w.notifyTrue, "NotifyOnOK", &frmSelCon->NotifyOnOK, 1, w.prefNotifyOnOK, "Notify on success (True)"},
        {w.uploadTrue, "UploadOnEnter", &frmSelCon->UploadOnEnter, 1, w.prefUploadOnEnter, "Upload on Enter (True)"},
        {w.uploadFalse, "UploadOnEnter", &frmSelCon->UploadOnEnter, 0, w.prefUploadOnEnter,
         "Upload on Enter (False)"},
        {w.N32, "PlotLineWidth", &frmSelCon->PlotLineWidth, 3, w.prefPlotLineWidth, "Plot Line Thickness (3)"},
        {w.N12, "PlotLineWidth", &frmSelCon->PlotLineWidth, 1, w.prefPlotLineWidth, "Plot Line Thickness (1)"},
        {w.N42, "PlotLineWidth", &frmSelCon->PlotLineWidth, 4, w.prefPlotLineWidth, "Plot Line Thickness (4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // trigger runs the item's handler without opening the menu, so the window need not be
        // shown.
        c.item->trigger();
        EXPECT_EQ(*c.member, c.value);
        // Starts at a value no option takes, so a failed read cannot pass for a stored 0.
        int stored = -1;
        EXPECT_TRUE(regReadInt(c.option, stored));
        EXPECT_EQ(stored, c.value);
        EXPECT_EQ(c.menu->title().toStdString(), c.caption);
    }

    // The captions come from the options when the window is made.
    recreateForms();
    // Goes through the global pointer again, because w and the pointers in the table belong to the
    // forms made before.
    EXPECT_EQ(frmInstReadText->prefNotifyOnOK->title().toStdString(), "Notify on success (True)");
    EXPECT_EQ(frmInstReadText->prefUploadOnEnter->title().toStdString(), "Upload on Enter (False)");
    EXPECT_EQ(frmInstReadText->prefPlotLineWidth->title().toStdString(), "Plot Line Thickness (4)");
}

// Numbers run over the visible items only. In main mode 6 the CO2 line is item 3 in service mode
// but item 2 in user mode, where the CO item is hidden.
TEST_F(Window, GasLineMenuNumbersTheLinesThatAreShown)
{
    struct Case {
        int mainMode;
        Access accessMode;
        std::vector<std::string> items;
    };
    // The row with main mode 6 in user mode has to stay last, as the checks after the loop use the
    // menu it leaves behind.
    const Case cases[] = {
        {0, Access::Service, {"Gas &1: O2"}},
        {3, Access::User, {"Gas &1: O2", "Gas &2: CO", "Gas &3: CO2"}},
        {4, Access::Service, {"Gas &1: O2", "Gas &2: CO", "Gas &3: CO2 Input"}},
        {5, Access::User, {"Gas &1: O2", "Gas &2: CO Temp"}},
        {6, Access::Service, {"Gas &1: O2", "Gas &2: CO", "Gas &3: CO2 Temp"}},
        {6, Access::User, {"Gas &1: O2", "Gas &2: CO2 Temp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mainMode) + "/" + std::to_string(int(c.accessMode)));
        // The forms are kept from case to case here, so items hidden for one mode must come back,
        // with new numbers, for the next.
        fillImage(c.mainMode);
        showWindow(c.accessMode);
        frmInstReadText->ButtonGasParamClick();
        std::vector<std::string> shown;
        // Hidden items remain in the menu's action list, so they have to be filtered out before
        // the comparison.
        for (QAction* item : frmInstReadText->PopupMenuGasParam->actions())
            if (item->isVisible())
                shown.push_back(item->text().toStdString());
        // An open popup menu keeps grabbing mouse and keyboard, so it is closed before the next
        // case.
        frmInstReadText->PopupMenuGasParam->hide();
        EXPECT_EQ(shown, c.items);
    }
    // In main mode 6 in user mode the second item opens the third line.
    frmInstReadText->N31->trigger();
    EXPECT_TRUE(frmLineParam->isVisible());
    // The tag counts from 0, so 2 is the third line although the item chosen was numbered 2 in the
    // menu.
    EXPECT_EQ(frmLineParam->Tag, 2);
}

TEST_F(Window, EscInServiceModeReturnsToTheServiceMenu)
{
    showWindow(Access::Service);
    // Hidden first, so that its being visible afterwards can only be the work of the Esc key.
    frmServiceMenu->hide();
    // The key goes to a button inside the window, so Esc has to work while a child holds the
    // focus.
    pressKey(frmInstReadText->Button1, Qt::Key_Escape);
    EXPECT_FALSE(frmInstReadText->isVisible());
    EXPECT_TRUE(frmServiceMenu->isVisible());
    // Leaving this way must raise no message; texts() holds the messages shown so far.
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(text(frmInstReadText->ButtonExit), "E&xit menu");
}

TEST_F(Window, ButtonsAndCaptionsOpenTheirWindowsAndTheCloseTakesToolWindowsAlong)
{
    std::strcpy(instrumentVars.info.IP.address, "10.0.0.17");
    std::strcpy(instrumentVars.info.IP.netmask, "255.255.255.0");
    showWindow(Access::Service);
    TfrmInstReadText& w = *frmInstReadText;
    struct Case {
        QPushButton* button;
        QWidget* window;
    };
    // The order of the rows fixes the order of the messages expected at the end, so a row moved or
    // added here may need a change there.
    const Case cases[] = {
        {w.Button1, frmInstReadGraph},     {w.Button2, frmInstReadSecHarm}, {w.Button3, frmLogReadings},
        {w.Button4, frmErrorLog},          {w.Button5, frmMeasureConf},     {w.Button7, frmCalibrateInstrument},
        {w.Button8, frmFileDownUp},        {w.Button11, frmTCPConfig},      {w.Button12, frmAbout},
        {w.Button13, frmInstrumentControl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.button));
        // Checked before the click, so a window already opened by an earlier button is noticed.
        EXPECT_FALSE(c.window->isVisible());
        c.button->click();
        EXPECT_TRUE(c.window->isVisible());
        c.button->click();  // a second click keeps the one window
        EXPECT_TRUE(c.window->isVisible());
    }
    // Button5 left the editor open; it is hidden here and after each caption, or the visibility
    // checks would pass without the mouse click doing anything.
    frmMeasureConf->hide();
    for (QLabel* caption : {w.LabelGasTempCapt, w.LabelGasPressCapt, w.LabelDryConvtCapt}) {
        QTest::mouseClick(caption, Qt::LeftButton);
        EXPECT_TRUE(frmMeasureConf->isVisible());
        frmMeasureConf->hide();
    }

    EXPECT_TRUE(w.Close());
    // The casts give the list one element type; pointers of different window classes would not
    // form a single initializer list.
    for (QWidget* tool : {static_cast<QWidget*>(frmInstReadGraph), static_cast<QWidget*>(frmInstReadSecHarm),
                          static_cast<QWidget*>(frmLogReadings), static_cast<QWidget*>(frmErrorLog),
                          static_cast<QWidget*>(frmTCPConfig)})
        EXPECT_FALSE(tool->isVisible()) << tool->metaObject()->className();
    EXPECT_TRUE(frmCalibrateInstrument->isVisible());  // not one of the windows it takes along
    EXPECT_TRUE(frmServiceMenu->isVisible());
    // Without a link each window that reads on its show reports its failed gets: the spectrum window,
    // the error log, the configuration editor from its button, the network editor, then the configuration
    // editor from each of the three captions.
    const std::vector<std::string> configFailed = {"Could not get configuration variables.\nTransmission failed.",
                                                   "Could not get instrument time.\nTransmission failed."};
    std::vector<std::string> expected = {"Could not get readings. Transmission failed.",
                                         "Could not get error log. Transmission failed."};
    // The messages add up to 11: one each from the spectrum window, the error log and the network
    // editor, and two from each of the four times the configuration editor opens. The second click
    // on a button adds none, as its window is already open.
    expected.insert(expected.end(), configFailed.begin(), configFailed.end());
    expected.push_back("Could not get TCP/IP variables. Transmission failed.");
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), configFailed.begin(), configFailed.end());
    EXPECT_EQ(texts(), expected);
}
