// The trend-graph window and the axis dialog.
#include "plot_fixture.h"

#include <QLineEdit>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/enums.h"
#include "link/requests.h"
#include "platform/clock.h"
#include "readings/kx6InstReadGraph.h"
#include "readings/kx6InstReadSecHarm.h"
#include "readings/kx6MinMaxDlg.h"
#include "readings/kx6ReadThread.h"
#include "service/connection/kx6mainf.h"

namespace {

// The helpers reach the window and the plot settings through globals, so these tests drive the
// same objects as the program.
class TrendWindow : public PlotWindowTest {
protected:
    static void showGraph()
    {
        frmInstReadGraph->show();
        frmInstReadGraph->resize(800, 560);
        QCoreApplication::processEvents();
        // Called once more after the events, so that the layout is worked out for the final size
        // before a test clicks or reads pixels.
        frmInstReadGraph->FormResize();
    }
    static void clickToggle(TogglePanel* toggle) { toggle->button->click(); }
    // Reads the stored settings and not the look of the switches, and lists the plots in rising
    // order.
    static std::vector<int> plotsOn()
    {
        std::vector<int> on;
        for (int i = 0; i < 4; ++i)
            if (plotSettings.showPlot[i])
                on.push_back(i);
        return on;
    }
    // The offsets keep every quantity distinct, so a value tells where it came from. With base 1
    // the gases are 1, 2, 3, their averages 11, 12, 13, the transmission 51 and the temperatures
    // 101 and 111.
    static ReadingsRecord record(float base)
    {
        ReadingsRecord r{};
        for (int i = 0; i < 3; ++i) {
            r.gasConcInst[i] = base + i;
            r.gasConcAvg[i] = base + 10 + i;
        }
        r.spectralTempInst = base + 100;
        r.spectralTempAv = base + 110;
        r.transmission = base + 50;
        return r;
    }
    // points[pos] is the slot written last. An empty series gives NAN, which equals nothing, so a
    // trend that was never fed cannot pass a value check.
    static float newestY(const PlotSeries& s) { return s.empty() ? NAN : s.points[s.pos].y; }
};

// The gases of the mode come first, then the temperature if the mode has one, then the
// transmission. The transmission has no average of its own, so the same 51 goes into both of its
// series.
TEST_F(TrendWindow, ReadingsFeedTheTrendsOfTheMainMode)
{
    // Per trend index: the instant and average value expected, or none.
    const float G0 = 1, G1 = 2, G2 = 3, T = 101, TR = 51;  // base 1
    const float A0 = 11, A1 = 12, A2 = 13, TA = 111;
    const struct {
        int mainMode;
        std::vector<float> inst, avg;  // NAN: not fed
    } cases[] = {
        {1, {G0, TR, NAN, NAN}, {A0, TR, NAN, NAN}},
        {2, {G0, G1, TR, NAN}, {A0, A1, TR, NAN}},
        {3, {G0, G1, G2, TR}, {A0, A1, A2, TR}},
        {4, {G0, G1, G2, TR}, {A0, A1, A2, TR}},
        {5, {G0, T, TR, NAN}, {A0, TA, TR, NAN}},
        {6, {G0, T, TR, NAN}, {A0, TA, TR, NAN}},
        {7, {G0, G1, T, TR}, {A0, A1, TA, TR}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mainMode);
        // The trends are emptied for each mode. Otherwise points from the previous mode would make
        // an index that is no longer fed look filled.
        trend.reset();
        instrumentVars.settings.mainMode = c.mainMode;
        plotReadings(record(1), 5000);
        for (int i = 0; i < 4; ++i) {
            // NAN marks an index without a trend and needs isnan, since it never compares equal.
            // Testing inst is enough, because the table has NAN at the same places in avg.
            if (std::isnan(c.inst[i])) {
                EXPECT_TRUE(trend.trendInst[i].empty()) << i;
                EXPECT_TRUE(trend.trendAvg[i].empty()) << i;
            } else {
                EXPECT_FLOAT_EQ(newestY(trend.trendInst[i]), c.inst[i]) << i;
                EXPECT_FLOAT_EQ(newestY(trend.trendAvg[i]), c.avg[i]) << i;
            }
        }
    }
}

TEST_F(TrendWindow, TimeIsMinutesSinceTheFirstReadingAndTheRingKeepsTheNewest)
{
    for (std::int64_t t : {1000, 1060, 1090, 1150})
        plotReadings(record(0), t);
    std::vector<float> times;
    for (const PlotPoint& p : newestFirst(trend.trendInst[0]))
        times.push_back(p.x);
    EXPECT_EQ(times, (std::vector<float>{2.5f, 1.5f, 1.0f, 0.0f}));

    // With four points already stored, TREND_POINTS more push exactly those four out, and the
    // oldest one left is the loop's first, with y 0.
    for (int i = 0; i < TREND_POINTS; ++i)
        plotReadings(record(float(i)), 2000 + i);
    EXPECT_EQ(trend.trendInst[0].count(), TREND_POINTS);
    EXPECT_FLOAT_EQ(newestY(trend.trendInst[0]), TREND_POINTS - 1);
    EXPECT_FLOAT_EQ(newestFirst(trend.trendInst[0]).back().y, 0);  // the first four went
}

// Each series decides for itself. The infinite instant value of trend 0 is dropped while its
// finite average is kept, so their counts become 1 and 2. The transmission feeds both series of
// trend 3, so one NAN holds both back.
TEST_F(TrendWindow, AValueThatIsNotFiniteLeavesItsPointOut)
{
    instrumentVars.settings.mainMode = 3;
    plotReadings(record(1), 1000);
    ReadingsRecord unfit = record(2);
    unfit.gasConcInst[0] = INFINITY;
    unfit.gasConcAvg[1] = -INFINITY;
    unfit.transmission = NAN;
    plotReadings(unfit, 1060);
    EXPECT_EQ(trend.trendInst[0].count(), 1) << "the legend keeps the last number";
    EXPECT_FLOAT_EQ(newestY(trend.trendInst[0]), 1);
    EXPECT_EQ(trend.trendAvg[0].count(), 2);
    EXPECT_EQ(trend.trendInst[1].count(), 2);
    EXPECT_EQ(trend.trendAvg[1].count(), 1);
    EXPECT_EQ(trend.trendInst[3].count(), 1);
    EXPECT_EQ(trend.trendAvg[3].count(), 1);
}

// The first reading at time 0 fixes the origin, so x afterwards equals the clock's minutes since
// its own zero.
TEST_F(TrendWindow, TheSchedulersTrendsRunOnItsMonotonicClock)
{
    // Started at 0 of the monotonic clock: the program's hook then gives the
    // monotonic minutes, whatever the wall clock says.
    plotReadings(record(0), 0);
    const SchedulerHooks hooks = programSchedulerHooks();
    hooks.plotReadings(record(5));
    const double expected = platform::tickMs() / 60000.0;
    // The allowance is one second, as readings are timed in whole seconds, plus a little for float
    // rounding.
    EXPECT_NEAR(trend.trendInst[0].points[trend.trendInst[0].pos].x, expected, 1.0 / 60 + 1e-3);

    // The arguments are the trend index, the minimum and the maximum, in that order.
    hooks.setTrendRange(2, -5, 15);
    EXPECT_EQ(plotSettings.ymin[2], -5);
    EXPECT_EQ(plotSettings.ymax[2], 15);
}

TEST_F(TrendWindow, TrendNamesFollowTheMainMode)
{
    // Gas lines of the image: O2 (2), CO (5), CO2 (15).
    const std::string o2 = "O2", co = "CO", co2 = "CO2";
    // Modes with three trends give an empty name for index 3. The "-Input" ending of mode 4
    // belongs to the group title only; seriesName still returns the plain gas name.
    const struct {
        int mainMode;
        std::vector<std::string> names;
        std::string third;  // the third group's title
    } cases[] = {
        {1, {o2, "Transm", "Transm", ""}, "Transm"},
        {2, {o2, co, "Transm", ""}, "Transm"},
        {3, {o2, co, co2, "Transm"}, co2},
        {4, {o2, co, co2, "Transm"}, co2 + "-Input"},
        {5, {o2, "Temperature", "Transm", ""}, "Transm"},
        {6, {o2, "Temperature", "Transm", ""}, "Transm"},
        {7, {o2, co, "Temperature", "Transm"}, "Temperature"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mainMode);
        instrumentVars.settings.mainMode = c.mainMode;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(seriesName(i), c.names[i]) << i;
        // The mode was changed while the window knew nothing of it, so it is hidden, shown and
        // activated again before its title is read.
        frmInstReadGraph->hide();
        showGraph();
        frmInstReadGraph->activateWindow();
        QCoreApplication::processEvents();
        EXPECT_EQ(frmInstReadGraph->Label8->text().toStdString(), c.third);
    }
}

// Switching on a third plot turns off the highest of the plots already on, never the one just
// chosen: with 1 and 3 on, choosing 0 drops 3 and leaves 0 and 1. Choosing a plot that is on only
// turns it off.
TEST_F(TrendWindow, AtMostTwoPlotsAndTheHighestOtherGoesOff)
{
    const struct {
        std::vector<int> on;
        int toggled;
        std::vector<int> after;
    } cases[] = {
        {{0, 1}, 2, {0, 2}},
        {{0, 2}, 1, {0, 1}},
        {{1, 3}, 0, {0, 1}},
        {{0}, 0, {}},
        {{0}, 3, {0, 3}},
    };
    for (const auto& c : cases) {
        int tags[4] = {};
        for (int i : c.on)
            tags[i] = 1;
        toggleShowPlot(tags, c.toggled);
        std::vector<int> after;
        for (int i = 0; i < 4; ++i)
            if (tags[i])
                after.push_back(i);
        EXPECT_EQ(after, c.after) << c.toggled;
    }
}

TEST_F(TrendWindow, TogglesSwitchPlotsLayoutsAndTheInstantSwitch)
{
    showGraph();
    TfrmInstReadGraph& w = *frmInstReadGraph;
    EXPECT_EQ(plotsOn(), (std::vector<int>{0}));
    EXPECT_EQ(w.panel.layout, PlotLayout::Single);
    EXPECT_EQ(w.plotToggle[0]->caption->text(), "On");

    // Asks for the active colour group by name, so the result does not depend on whether the
    // window has the focus during the test.
    const auto textColour = [](const TogglePanel* toggle) {
        return toggle->caption->palette().color(QPalette::Active, QPalette::WindowText);
    };
    // The window's own palette supplies both colours, so the comparison holds under any desktop
    // theme.
    const QColor onColour = w.palette().color(QPalette::Active, QPalette::WindowText);
    const QColor offColour = w.palette().color(QPalette::Disabled, QPalette::WindowText);
    EXPECT_EQ(textColour(w.instantToggle[1]), offColour);
    clickToggle(w.plotToggle[1]);
    EXPECT_EQ(plotsOn(), (std::vector<int>{0, 1}));
    EXPECT_EQ(textColour(w.instantToggle[1]), onColour);  // its text follows its plot
    EXPECT_EQ(w.panel.layout, PlotLayout::Double);
    // Two plots use Image2 and Image3, while Image4 is the large picture for a single plot.
    EXPECT_TRUE(w.Image2->isVisible());
    EXPECT_FALSE(w.Image4->isVisible());

    clickToggle(w.plotToggle[2]);  // the second goes off
    EXPECT_EQ(plotsOn(), (std::vector<int>{0, 2}));

    // Both remaining plots go off, which is allowed: the layout has a state for no plot at all.
    clickToggle(w.plotToggle[0]);
    clickToggle(w.plotToggle[2]);
    EXPECT_EQ(plotsOn(), std::vector<int>{});
    EXPECT_EQ(w.panel.layout, PlotLayout::None);
    EXPECT_FALSE(w.instantToggle[0]->isEnabled());
    EXPECT_EQ(textColour(w.instantToggle[0]), offColour);
    EXPECT_EQ(w.plotToggle[0]->caption->text(), "Off");
    EXPECT_EQ(w.plotToggle[0]->frameShadow(), QFrame::Raised);

    // With no plot shown the y strip does nothing.
    releaseAt(w.Label10, QPoint(2, 2));
    // An opened dialog would also have disabled the window, so both are checked.
    EXPECT_FALSE(dlgMinMax->isVisible());
    EXPECT_TRUE(w.isEnabled());

    clickToggle(w.plotToggle[0]);
    EXPECT_TRUE(w.instantToggle[0]->isEnabled());
    EXPECT_EQ(textColour(w.instantToggle[0]), onColour);
    EXPECT_EQ(w.plotToggle[0]->frameShadow(), QFrame::Sunken);
    // Switching a plot on enables its instant switch but does not turn it on.
    EXPECT_EQ(plotSettings.showInst[0], 0);  // the instant switches start off
    clickToggle(w.instantToggle[0]);
    EXPECT_EQ(plotSettings.showInst[0], 1);
    clickToggle(w.plotToggle[3]);
    EXPECT_EQ(plotSettings.showAvg[3], 1);  // the transmission's average follows its plot
}

// Focus order and key handling are tested together: Space and Return must both act on the switch
// that has the focus.
TEST_F(TrendWindow, TabWalksTheVisibleSwitchesAndSpaceTogglesTheFocusedOne)
{
    instrumentVars.settings.mainMode = 3;
    showGraph();
    TfrmInstReadGraph& w = *frmInstReadGraph;
    clickToggle(w.plotToggle[1]);  // the instant switches of plots 0 and 1 come in
    const std::vector<QWidget*> walk = tabWalk(&w);
    ASSERT_FALSE(walk.empty());
    EXPECT_EQ(walk.back(), w.focusWidget());
    // A widget of size zero in the walk would take the focus without the user seeing where it
    // went.
    for (QWidget* reached : walk)
        EXPECT_FALSE(reached->size().isEmpty()) << reached->metaObject()->className();
    const std::vector<QWidget*> switches{w.plotToggle[0], w.plotToggle[1], w.plotToggle[2], w.plotToggle[3],
                                         w.instantToggle[0], w.instantToggle[1]};
    for (QWidget* toggle : switches)
        EXPECT_NE(std::find(walk.begin(), walk.end(), toggle), walk.end());
    // Instant switches of plots that are off are passed by.
    EXPECT_EQ(std::find(walk.begin(), walk.end(), w.instantToggle[2]), walk.end());

    ASSERT_TRUE(tabTo(w.instantToggle[1]));
    pressKey(w.instantToggle[1], Qt::Key_Space);
    EXPECT_EQ(plotSettings.showInst[1], 1);
    ASSERT_TRUE(tabTo(w.plotToggle[0]));
    pressKey(w.plotToggle[0], Qt::Key_Return);
    // Plot 0 was on, so Return turned it off and only plot 1 is left.
    EXPECT_EQ(plotsOn(), std::vector<int>{1});
}

TEST_F(TrendWindow, TheAxisDialogEditsTheRangeOfTheHalfClicked)
{
    showGraph();
    TfrmInstReadGraph& w = *frmInstReadGraph;
    clickToggle(w.plotToggle[2]);  // plots 0 and 2
    plotSettings.ymin[0] = 0;
    plotSettings.ymax[0] = 25;
    plotSettings.ymin[2] = -1;
    plotSettings.ymax[2] = 1;

    // A negative y counts from the bottom of the strip. The upper half edits the lower plot index,
    // 0, and the lower half the other one, 2. The span sets the decimals: 0 to 25 is shown without
    // any, -1 to 1 with one.
    const struct {
        int y;  // in the strip
        int tag;
        const char* min;
        const char* max;
    } halves[] = {{5, 0, "0", "25"}, {-5, 2, "-1.0", "1.0"}};
    for (const auto& h : halves) {
        SCOPED_TRACE(h.tag);
        releaseAt(w.Label10, QPoint(3, h.y < 0 ? w.Label10->height() + h.y : h.y));
        ASSERT_TRUE(dlgMinMax->isVisible());
        // The window stays disabled while the dialog is open, and closing it by OK, Cancel or Esc
        // has to enable it again.
        EXPECT_FALSE(w.isEnabled());
        EXPECT_EQ(dlgMinMax->Tag, h.tag);
        EXPECT_EQ(dlgMinMax->Edit1->text().toStdString(), h.min);
        EXPECT_EQ(dlgMinMax->Edit2->text().toStdString(), h.max);
        EXPECT_TRUE(dlgMinMax->Edit2->isEnabled());
        dlgMinMax->CancelBtnClick();
        EXPECT_FALSE(dlgMinMax->isVisible());
        EXPECT_TRUE(w.isEnabled());
    }
    EXPECT_EQ(plotSettings.ymax[2], 1);  // Cancel stored nothing

    releaseAt(w.Label10, QPoint(3, w.Label10->height() - 3));
    // A comma is taken as the decimal sign, so "1,5" is stored as 1.5. Text that is no number is
    // stored as 0, even though the minimum then lies above the maximum.
    dlgMinMax->Edit1->setText("1,5");
    dlgMinMax->Edit2->setText("abc");
    dlgMinMax->OKBtnClick();
    EXPECT_EQ(plotSettings.ymin[2], 1.5f);
    EXPECT_EQ(plotSettings.ymax[2], 0.0f);  // stored as typed
    EXPECT_TRUE(w.isEnabled());

    // The time strip edits the window alone; Esc closes without storing.
    releaseAt(w.Label11, QPoint(3, 3));
    EXPECT_EQ(dlgMinMax->Tag, AXIS_TREND_TIME);
    EXPECT_EQ(dlgMinMax->Edit1->text(), "10");
    EXPECT_EQ(dlgMinMax->Edit2->text(), "0");
    // The newest time is the fixed end 0 of this axis, so only the length of the window can be
    // edited.
    EXPECT_FALSE(dlgMinMax->Edit2->isEnabled());
    EXPECT_FALSE(dlgMinMax->Label2->isEnabled());

    // While it is open the other plot window's strips are refused.
    frmInstReadSecHarm->firstShowing = false;
    frmInstReadSecHarm->show();
    releaseAt(frmInstReadSecHarm->Label10, QPoint(3, 3));
    EXPECT_EQ(texts(), std::vector<std::string>{"Dialog box already active."});
    // The refused click must leave the open dialog on its own axis and must not disable the other
    // window, because nothing would enable it again.
    EXPECT_EQ(dlgMinMax->Tag, AXIS_TREND_TIME);
    EXPECT_TRUE(frmInstReadSecHarm->isEnabled());

    pressKey(dlgMinMax->Edit1, Qt::Key_Escape);
    EXPECT_FALSE(dlgMinMax->isVisible());
    EXPECT_EQ(plotSettings.window, 10);
    releaseAt(w.Label11, QPoint(3, 3));
    dlgMinMax->Edit1->setText("2.5");
    dlgMinMax->OKBtnClick();
    EXPECT_EQ(plotSettings.window, 2.5f);
    EXPECT_TRUE(w.isEnabled());
}

// The text may name a number that a double holds but a float does not, such as 1e39. OK then
// stores neither field, names the bad one and stays open.
TEST_F(TrendWindow, TheAxisDialogRefusesWhatTheAxisFloatCannotHold)
{
    showGraph();
    TfrmInstReadGraph& w = *frmInstReadGraph;
    plotSettings.ymin[0] = 2;
    plotSettings.ymax[0] = 25;
    const std::string range = "must be in the range [-3.4e+38-3.4e+38]";
    // When both fields are bad, as in "NaN" with "-inf", Max is named, so it is checked first.
    // 3.5e38 lies just above the largest float, about 3.403e38.
    const struct {
        const char* max;
        const char* min;
        const char* refused;  // the field named
    } cases[] = {
        {"1e39", "0", "'Max' "}, {"5", "nan", "'Min' "}, {"inf", "1", "'Max' "},
        {"5", "-1e39", "'Min' "}, {"NaN", "-inf", "'Max' "}, {"3.5e38", "0", "'Max' "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.max) + " / " + c.min);
        // Drops the messages of the previous round, so that the comparison sees only this one.
        sink.clear();
        releaseAt(w.Label10, QPoint(3, 3));
        ASSERT_TRUE(dlgMinMax->isVisible());
        dlgMinMax->Edit2->setText(c.max);
        dlgMinMax->Edit1->setText(c.min);
        dlgMinMax->OKBtnClick();
        EXPECT_EQ(texts(), std::vector<std::string>{c.refused + range});
        EXPECT_TRUE(dlgMinMax->isVisible()) << "the dialog stays for a correction";
        // The other field was valid in most rounds, yet it must not be stored on its own.
        EXPECT_EQ(plotSettings.ymin[0], 2.0f);
        EXPECT_EQ(plotSettings.ymax[0], 25.0f);
        // Closes the dialog for the next round, since a click on a strip is refused while it is
        // open.
        dlgMinMax->CancelBtnClick();
        EXPECT_TRUE(w.isEnabled());
    }

    // The time window has only its Min; the spectrum's ranges the same rule.
    releaseAt(w.Label11, QPoint(3, 3));
    dlgMinMax->Edit1->setText("inf");
    sink.clear();
    dlgMinMax->OKBtnClick();
    EXPECT_EQ(texts(), std::vector<std::string>{"'Min' " + range});
    EXPECT_EQ(plotSettings.window, 10.0f);
    dlgMinMax->CancelBtnClick();

    frmInstReadSecHarm->firstShowing = false;
    frmInstReadSecHarm->show();
    QCoreApplication::processEvents();
    // The casts give both strips one pointer type, which a braced list in a range-based for
    // requires.
    for (QWidget* strip : {static_cast<QWidget*>(frmInstReadSecHarm->Label10), static_cast<QWidget*>(frmInstReadSecHarm->Label11)}) {
        releaseAt(strip, QPoint(3, 3));
        dlgMinMax->Edit2->setText("1e39");
        sink.clear();
        dlgMinMax->OKBtnClick();
        EXPECT_EQ(texts(), std::vector<std::string>{"'Max' " + range});
        dlgMinMax->CancelBtnClick();
    }
    // Both refusals left the limits at their starting values.
    EXPECT_EQ((std::vector<float>{spectrumLimits.xmin, spectrumLimits.xmax, spectrumLimits.ymin, spectrumLimits.ymax}),
              (std::vector<float>{0, 64, -1, 1}));

    // A value the float holds is still stored as typed.
    releaseAt(w.Label10, QPoint(3, 3));
    // Just below the largest float, so it passes. The tiny minimum must likewise be kept as it is
    // and not turned into 0.
    dlgMinMax->Edit2->setText("3.4e38");
    dlgMinMax->Edit1->setText("-1e-30");
    dlgMinMax->OKBtnClick();
    EXPECT_FALSE(dlgMinMax->isVisible());
    EXPECT_EQ(plotSettings.ymax[0], 3.4e38f);
    EXPECT_EQ(plotSettings.ymin[0], -1e-30f);
}

// The dialog is shared by both plot windows. Its Tag says which axis is being edited, and so where
// OK stores the numbers and which window is enabled again.
TEST_F(TrendWindow, TheAxisDialogEditsAndGivesBackTheSpectrumWindow)
{
    frmInstReadSecHarm->firstShowing = false;  // no read of the analyser
    frmInstReadSecHarm->show();
    QCoreApplication::processEvents();
    TfrmInstReadSecHarm& s = *frmInstReadSecHarm;

    releaseAt(s.Label10, QPoint(3, 3));
    EXPECT_EQ(dlgMinMax->Tag, AXIS_SPECTRUM_Y);
    EXPECT_EQ(dlgMinMax->Edit1->text(), "-1.0");  // leading blanks kept
    EXPECT_EQ(dlgMinMax->Edit2->text(), " 1.0");
    EXPECT_FALSE(s.isEnabled());
    dlgMinMax->Edit1->setText("-0.5");
    dlgMinMax->Edit2->setText("2");
    dlgMinMax->OKBtnClick();
    EXPECT_TRUE(s.isEnabled());
    EXPECT_EQ((std::vector<float>{spectrumLimits.ymin, spectrumLimits.ymax}), (std::vector<float>{-0.5f, 2}));

    releaseAt(s.Label11, QPoint(3, 3));
    EXPECT_EQ(dlgMinMax->Tag, AXIS_SPECTRUM_X);
    // This strip fills without padding, unlike the y strip, which brings 1.0 to four characters.
    EXPECT_EQ(dlgMinMax->Edit1->text(), "0.0");
    EXPECT_EQ(dlgMinMax->Edit2->text(), "64.0");
    dlgMinMax->Edit1->setText("70");  // no range check
    dlgMinMax->Edit2->setText("10");
    dlgMinMax->OKBtnClick();
    EXPECT_EQ((std::vector<float>{spectrumLimits.xmin, spectrumLimits.xmax}), (std::vector<float>{70, 10}));
    EXPECT_TRUE(s.isEnabled());

    // Cancel gives the window back and keeps the range.
    releaseAt(s.Label11, QPoint(3, 3));
    dlgMinMax->CancelBtnClick();
    EXPECT_TRUE(s.isEnabled());
    // The 10 comes from the OK before, so Cancel neither stored anything nor put back an older
    // range.
    EXPECT_EQ(spectrumLimits.xmax, 10);
}

// The gas lines get 0 to 10, 1 to 20 and 2 to 30. In mode 6 trend 0 takes the first of them, while
// the temperature at index 1 takes the third, 2 to 30. The other two get 0 to 110.
TEST_F(TrendWindow, ShowingInANewMainModeTakesTheGasLineRanges)
{
    for (int i = 0; i < 3; ++i) {
        instrumentVars.gasline[i].gasAt4mA = float(i);
        instrumentVars.gasline[i].gasAt20mA = 10.0f * (i + 1);
    }
    instrumentVars.settings.mainMode = 6;
    showGraph();
    EXPECT_EQ((std::vector<float>(plotSettings.ymin, plotSettings.ymin + 4)), (std::vector<float>{0, 2, 0, 0}));
    EXPECT_EQ((std::vector<float>(plotSettings.ymax, plotSettings.ymax + 4)), (std::vector<float>{10, 30, 110, 110}));

    // The same mode again keeps what the dialog set.
    plotSettings.ymax[0] = 99;
    frmInstReadGraph->hide();
    showGraph();
    EXPECT_EQ(plotSettings.ymax[0], 99);
}

// Time runs from minus the window length at the left edge to 0 at the right: 250 of 500 pixels
// over 10 minutes is -5.0. Pixel 50 of 200 from the top of 0 to 100 is 75.
TEST_F(TrendWindow, TheReadOutGivesTimeAndValueOfThePlotUnderTheCursor)
{
    EXPECT_EQ(trendReadout(10, 0, 100, 250, 50, 500, 200), "(-5.0 , 75.000)");
    // The newest time and a value a hair below zero read as zero, not "-0.0".
    EXPECT_EQ(trendReadout(10, -0.0002f, 0.0008f, 500, 200, 500, 200), "(0.0 , 0.000)");
    showGraph();
    TfrmInstReadGraph& w = *frmInstReadGraph;
    clickToggle(w.plotToggle[3]);
    plotSettings.ymin[0] = 0;
    plotSettings.ymax[0] = 20;
    plotSettings.ymin[3] = 100;
    plotSettings.ymax[3] = 200;
    // The top right corner is the newest time and the maximum, here 200 of plot 3.
    moveTo(w.Image3, QPoint(w.Image3->width(), 0));
    EXPECT_EQ(w.Label12->text(), "(0.0 , 200.000)");  // the lower plot: the last shown index
    // The bottom left corner is the oldest time and the minimum, here 0 of plot 0.
    moveTo(w.Image2, QPoint(0, w.Image2->height()));
    EXPECT_EQ(w.Label12->text(), "(-10.0 , 0.000)");
}

TEST_F(TrendWindow, BeforeTheFirstReadingThePlotsShowAxesOnly)
{
    showGraph();
    TfrmInstReadGraph& w = *frmInstReadGraph;
    // The instant curve is switched on as well, so that both curve colours could appear if there
    // were data.
    clickToggle(w.instantToggle[0]);
    // A reference and not a copy, so the last check sees the picture as DrawPlots left it.
    const QImage& p = w.Image4->bitmap;
    // Blue is in the high byte here too: 0x800000 is a dark blue, 0x008080 the olive of the
    // instant curve and 0x0000FF the red of the average.
    EXPECT_GT(pixelsOf(p, 0x800000, p.rect()), 100);  // frame, ticks and grid
    EXPECT_EQ(pixelsOf(p, 0x008080, p.rect()), 0);    // no curve and no legend
    EXPECT_EQ(pixelsOf(p, 0x0000FF, p.rect()), 0);

    plotReadings(record(50), 0);
    w.DrawPlots();
    EXPECT_GT(pixelsOf(p, 0x008080, p.rect()), 10);  // one point: its legend, no line yet
}

TEST_F(TrendWindow, ScreenshotOfTwoPlotsOfLiveReadings)
{
    connectPeer();
    showGraph();
    TfrmInstReadGraph& w = *frmInstReadGraph;
    clickToggle(w.plotToggle[3]);  // gas line 1 and the transmission
    clickToggle(w.instantToggle[0]);
    // The instant curve swings between 17 and 27 and the average between 19 and 25, so both stay
    // inside this range.
    plotSettings.ymin[0] = 15;
    plotSettings.ymax[0] = 30;
    // k takes 60 values up to 118, and the last reading falls at 590 seconds. All points therefore
    // fit into the ten-minute window.
    for (int k = 0; k < 120; k += 2) {
        {
            auto state = peer->state();
            state->vars.readings.gasConcInst[0] = 22 + 5 * std::sin(k / 10.0f);
            state->vars.readings.gasConcAvg[0] = 22 + 3 * std::sin(k / 10.0f - 0.5f);
            state->vars.readings.transmission = 80 + 15 * std::cos(k / 17.0f);
        }
        ReadingsRecord r{};
        // The values travel over the link and are not passed directly, so a failed request stops
        // the test here.
        ASSERT_TRUE(getReadings(r));
        plotReadings(r, 5 * k);  // ten seconds apart
    }
    w.DrawPlots();
    QCoreApplication::processEvents();
    moveTo(w.Image2, QPoint(w.Image2->width() / 2, w.Image2->height() / 2));
    saveScreenshot(&w, "trend-window.png");

    const QImage& frame = w.Image1->bitmap;
    // Position of the lower plot inside Image1, whose bitmap carries the titles and axis labels
    // around the plots.
    const QPoint lower = w.Image3->pos() - w.Image1->pos();
    // The time title centred under the lower plot, in black.
    const QRect title(lower.x() + w.Image3->width() / 2 - 60, lower.y() + w.Image3->height() + 1, 120,
                      frame.height() - lower.y() - w.Image3->height() - 1);
    EXPECT_GT(pixelsOf(frame, 0x000000, title), 20);
    // y labels right of both plots.
    EXPECT_GT(pixelsOf(frame, 0x000000, QRect(lower.x() + w.Image2->width() + 2, w.Image2->y() - w.Image1->y(), 80,
                                               w.Image2->height())), 20);
    EXPECT_GT(pixelsOf(frame, 0x000000, QRect(lower.x() + w.Image3->width() + 2, lower.y(), 80,
                                               w.Image3->height())), 20);
    // Both names stand upright beside their plots.
    QRect upper, down;
    EXPECT_GT(inkIn(w.Image5->bitmap, QRect(0, 0, 21, w.Image5->height() / 2), &upper), 10);
    EXPECT_GT(inkIn(w.Image5->bitmap, QRect(0, w.Image5->height() / 2, 21, w.Image5->height()), &down), 10);
    // Names lying flat would be wider than high, so these two checks show that they were turned.
    EXPECT_GT(upper.height(), upper.width());
    EXPECT_GT(down.height(), down.width());
    // The legends in the curves' colours at the top right, and the curves.
    const QImage& top = w.Image2->bitmap;
    // The top right corner, twelve characters wide and two text rows high: one row for the average
    // and one for the instant value.
    const QRect legend(top.width() - 12 * w.panel.charWidth, 8, 12 * w.panel.charWidth, 2 * w.panel.charHeight + 4);
    EXPECT_GT(pixelsOf(top, 0x008080, legend), 10);
    EXPECT_GT(pixelsOf(top, 0x0000FF, legend), 10);
    EXPECT_GT(pixelsOf(top, 0x008080, top.rect()), 200);
    // The instant switch of plot 3 was never turned on, so the lower plot is searched for the red
    // average curve only.
    EXPECT_GT(pixelsOf(w.Image3->bitmap, 0x0000FF, w.Image3->bitmap.rect()), 200);
    EXPECT_EQ(w.Label12->text().left(1), "(");
    EXPECT_TRUE(w.Label12->text().contains(" , "));
}

}  // namespace
