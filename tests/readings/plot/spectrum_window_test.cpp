// The second-harmonic spectrum window: curves, zoom, legend, reload, save and
// the reference file.
#include "plot_fixture.h"

#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "data/readings_file.h"
#include "readings/kx6InstReadSecHarm.h"
#include "readings/kx6InstReadText.h"
#include "service/connection/kx6mainf.h"
#include "service/connection/kx6servicemenu.h"
#include "service/editors/kx6SettingsVar.h"

namespace {

// The path is fixed at build time through KX_SOURCE_DIR, so the test finds the demo file from any
// working directory.
const std::string demoReadings = std::string(KX_SOURCE_DIR) + "/demo/readings.rea";

// Gives the y values in storage order, starting at slot 0 and not at the oldest point. Index and
// sample number agree only while the series has not wrapped round.
std::vector<float> ys(const PlotSeries& s)
{
    std::vector<float> out;
    for (int i = 0; i < s.count(); ++i)
        out.push_back(s.points[i].y);
    return out;
}

// Curves 0 to 4 take harm, harm1F, harm2F, backgr and direct in that order. Sample 10 therefore
// holds 5, 11, -20 and 0.25 in the first four before scaling.
TEST(SpectrumCurves, FillScalesEachCurveAndTurnsTheDirectSignalOver)
{
    ReadingsRecord r{};
    for (int i = 0; i < SPECTRUM_POINTS; ++i) {
        SpectrumPoint& p = r.spectrum[i];
        p.harm = 0.5f * i;
        p.harm1F = 1.0f + i;
        p.harm2F = -2.0f * i;
        p.backgr = 0.25f;
        p.direct = 160 + i;
        // No curve expects 99, so a fill that picked this field by mistake would fail the value
        // checks.
        p.sum1F2F = 99;
    }
    // The direct curve is divided by rawCount, scaled and negated: 160 / 16 * 2 gives -20. A count
    // of zero or below leaves the value undivided, so -3 with scale 2 expects -320.
    const struct {
        int rawCount;
        float scale;
        float direct0;  // the direct curve at sample 0
    } cases[] = {{16, 1, -10}, {16, 2, -20}, {0, 1, -160}, {-3, 2, -320}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rawCount);
        r.rawCount = c.rawCount;
        SeriesSet set;
        // Each series needs its capacity before the fill. With exactly SPECTRUM_POINTS slots, a
        // full spectrum ends in the last slot.
        for (PlotSeries& s : set.curve)
            s = createSeries(SPECTRUM_POINTS);
        const bool visible[SPECTRUM_CURVES] = {true, false, true, false, true};
        fillSeriesSet(set, r, c.scale, visible);
        fillSeriesSet(set, r, c.scale, visible);  // a second fill replaces the curve
        for (int k = 0; k < SPECTRUM_CURVES; ++k) {
            EXPECT_EQ(set.curve[k].count(), SPECTRUM_POINTS);
            // The newest slot must be the last one even after two fills. Otherwise slot 7 would
            // not hold sample 7 and the indexed checks below would read other samples.
            EXPECT_EQ(set.curve[k].pos, SPECTRUM_POINTS - 1);
            EXPECT_EQ(set.curve[k].visible, visible[k]);
            EXPECT_EQ(set.curve[k].points[7].x, 7);
        }
        EXPECT_FLOAT_EQ(ys(set.curve[0])[10], 5 * c.scale);
        EXPECT_FLOAT_EQ(ys(set.curve[1])[10], 11 * c.scale);
        EXPECT_FLOAT_EQ(ys(set.curve[2])[10], -20 * c.scale);
        EXPECT_FLOAT_EQ(ys(set.curve[3])[10], 0.25f * c.scale);
        EXPECT_FLOAT_EQ(ys(set.curve[4])[0], c.direct0);
    }
}

// Colour values keep blue in the high byte and red in the low one, so 0xBD0FA0 is blue BD, green
// 0F, red A0. The second argument of spectrumColour picks the reference tint.
TEST(SpectrumCurves, LiveColoursAndTheirPalerReferenceTints)
{
    const std::uint32_t live[] = {0xBD0FA0, 0x14B8B8, 0xCFB017, 0x0AC20A, 0x6B6B6B};
    const std::uint32_t reference[] = {0xE765D1, 0x67E5E5, 0xE6D372, 0x63E963, 0x8E8EC2};
    for (int k = 0; k < SPECTRUM_CURVES; ++k) {
        EXPECT_EQ(spectrumColour(k, false), live[k]) << k;
        EXPECT_EQ(spectrumColour(k, true), reference[k]) << k;
    }
}

// On 640 x 400 pixels the start limits 0..64 and -1..1 give 10 pixels per sample and 200 pixels
// per unit of amplitude, with y growing downwards from ymax.
TEST(SpectrumZoom, ClicksShrinkRightClicksGrowDragsTakeTheRectangle)
{
    const int W = 640, H = 400;
    // A click keeps x and divides the y span by 1.6 around the release: 2 / 1.6 = 1.25, so ±0.625
    // about 0. Released at pixel 201 the centre is 1 - 201 / 200 = -0.005, which gives -0.63 to
    // 0.62. A drag without width or height changes nothing. Pixel 5 lies at sample 0.5 but yields
    // xmin 0, pixel 700 is held at 64, and a backwards drag has its corners sorted.
    const struct {
        const char* what;
        int ax, ay, x, y;  // ax < 0: a right click at (x, y)
        bool changed;
        PlotLimits after;
    } cases[] = {
        {"click in the middle", 320, 200, 320, 200, true, {0, 64, -0.625f, 0.625f}},
        {"moved one pixel", 320, 200, 321, 201, true, {0, 64, -0.63f, 0.62f}},  // around the release
        {"right click", -1, -1, 320, 200, true, {0, 64, -1.6f, 1.6f}},
        {"click at the top", 0, 0, 0, 0, true, {0, 64, 0.375f, 1.625f}},
        {"zero width", 100, 50, 100, 300, false, {0, 64, -1, 1}},
        {"zero height", 100, 50, 300, 50, false, {0, 64, -1, 1}},
        {"drag beyond the last sample", 5, 100, 700, 300, true, {0, 64, -0.5f, 0.5f}},
        {"drag backwards", 320, 300, 160, 100, true, {16, 32, -0.5f, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from fresh limits, because both zoom functions change them in place.
        PlotLimits l{0, 64, -1, 1};
        // A right click passes only its y, so the sample range cannot change. The factor 1.6
        // widens ±1 to ±1.6.
        if (c.ax < 0)
            zoomAround(l, c.y, H, 1.6f);
        else
            EXPECT_EQ(zoomByDrag(l, c.ax, c.ay, c.x, c.y, W, H), c.changed);
        EXPECT_FLOAT_EQ(l.xmin, c.after.xmin);
        EXPECT_FLOAT_EQ(l.xmax, c.after.xmax);
        EXPECT_FLOAT_EQ(l.ymin, c.after.ymin);
        EXPECT_FLOAT_EQ(l.ymax, c.after.ymax);
    }
}

// Pixel 320 of 640 over 0..64 is sample 32, and pixel 0 is the top, hence ymax. In the second call
// -0.04 and -0.000001 both round to zero at the printed precision, where plain formatting would
// leave a minus sign.
TEST(SpectrumReadout, GivesTheSampleAndTheValueUnderTheCursorWithNoMinusZero)
{
    EXPECT_EQ(spectrumReadout({0, 64, 0, 1}, 320, 0, 640, 100), "(32.0, 1.00000)");
    EXPECT_EQ(spectrumReadout({-0.04f, 64, -0.000001f, 1}, 0, 100, 640, 100), "(0.0, 0.00000)");
}

// A concFmt that is not a single float conversion is replaced by one that prints 20.5 as seven
// characters with three decimals. Used as it stands, "%s" or "%n" would make printf read an
// argument of the wrong type. The last argument formats the peak signal, whose width of five
// supplies the blank after the comma.
TEST(SpectrumLegend, ALineFormatIsUsedOnlyInTheFloatShape)
{
    ReadingsRecord r{};
    r.gasConcInst[1] = 20.5f;
    r.linePosition[1] = 31.25f;
    r.peakSignal[1] = 0.5f;
    const struct {
        const char* concFmt;
        const char* legend;
    } cases[] = {
        {"%8.3f", "  20.500 (31.2, 0.50)"},
        {"%5.1f", " 20.5 (31.2, 0.50)"},
        {"%s", " 20.500 (31.2, 0.50)"},  // never a format of anything else
        {"%8.3f%n", " 20.500 (31.2, 0.50)"},
        {"%d", " 20.500 (31.2, 0.50)"},
        {"", " 20.500 (31.2, 0.50)"},
    };
    for (const auto& c : cases) {
        GaslineVars line{};
        // The format under test is copied through "%s", so its own percent signs are not
        // interpreted here, and it is cut to the size of the field.
        std::snprintf(line.concFmt, sizeof line.concFmt, "%s", c.concFmt);
        EXPECT_EQ(spectrumLegend(line, r, 1, "%5.2f"), c.legend) << c.concFmt;
    }
}

// Each test gets its own temporary folder, which QTemporaryDir removes together with the fixture,
// so files saved by one test cannot be found by another.
class SpectrumWindow : public PlotWindowTest {
protected:
    void SetUp() override
    {
        PlotWindowTest::SetUp();
        // A fatal failure in SetUp skips the test body, so no test runs with paths into a folder
        // that does not exist.
        ASSERT_TRUE(folder.isValid());
    }
    static TfrmInstReadSecHarm& window() { return *frmInstReadSecHarm; }
    // Pending events are processed before returning, so that the show and resize have taken effect
    // when a test reads pixels or geometry. The first showing also reads the analyser unless
    // firstShowing was cleared.
    static void showSpectrum()
    {
        frmInstReadSecHarm->show();
        frmInstReadSecHarm->resize(800, 600);
        QCoreApplication::processEvents();
    }
    // Gives the peer a sine of the chosen amplitude. Sample 10 is sin(1.67), about 0.995, so the
    // checks there follow the amplitude closely: 0.8 gives about 0.796.
    void setPeerHarm(float value)
    {
        auto state = peer->state();
        for (int i = 0; i < SPECTRUM_POINTS; ++i)
            state->vars.readings.spectrum[i].harm = value * std::sin(i / 6.0f);
    }
    std::string path(const char* name) const { return (folder.path() + "/" + name).toStdString(); }

    QTemporaryDir folder;
};

TEST_F(SpectrumWindow, OnlyTheFirstShowingReadsAndRescalesTheFunctionKeysReload)
{
    connectPeer();
    setPeerHarm(0.8f);
    showSpectrum();
    EXPECT_FLOAT_EQ(window().liveReadings.spectrum[10].harm, 0.8f * std::sin(10 / 6.0f));
    EXPECT_EQ(window().Label2->text(), "12345");
    EXPECT_EQ(spectrumLimits.xmax, 64);
    EXPECT_NE(spectrumLimits.ymax, 1);  // rescaled to the data

    // The peer now holds half the amplitude, yet the window must still show the old 0.8 curve
    // after being hidden and shown again.
    setPeerHarm(0.4f);
    window().hide();
    showSpectrum();
    EXPECT_FLOAT_EQ(window().liveReadings.spectrum[10].harm, 0.8f * std::sin(10 / 6.0f));

    // F2 and F5 reload here, from the measurement window and from the
    // settings editor while the spectrum shows.
    struct Road {
        const char* from;
        std::function<void()> press;
    };
    const Road roads[] = {
        {"spectrum F2", [] { pressKey(frmInstReadSecHarm->ButtonExit, Qt::Key_F2); }},
        {"spectrum F5", [] { pressKey(frmInstReadSecHarm->ButtonExit, Qt::Key_F5); }},
        {"measurement F2", [] {
             frmInstReadText->show();
             // Stopped so that this timer cannot fire during the rest of the test.
             frmSelCon->Timer1->stop();
             pressKey(frmInstReadText->ButtonExit, Qt::Key_F5);
         }},
        {"settings editor F2", [] {
             frmServiceMenu->Button2Click();
             pressKey(frmSettingsVar->Edit1, Qt::Key_F2);
         }},
    };
    // The amplitude rises by 0.1 for every road, so a key press that read nothing would leave the
    // previous value and fail.
    float value = 0.1f;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.from);
        setPeerHarm(value);
        road.press();
        EXPECT_FLOAT_EQ(window().liveReadings.spectrum[10].harm, value * std::sin(10 / 6.0f));
        value += 0.1f;
    }
    // An empty list shows that none of the reads above reported an error.
    EXPECT_TRUE(texts().empty());
}

TEST_F(SpectrumWindow, AFailedReadKeepsTheSpectrumAndSaysSo)
{
    // Sample 3 is marked beforehand. If the failed read cleared or partly overwrote the record,
    // the 0.25 would be gone.
    window().liveReadings.spectrum[3].harm = 0.25f;
    showSpectrum();  // no link
    EXPECT_EQ(texts(), std::vector<std::string>{"Could not get readings. Transmission failed."});
    EXPECT_EQ(window().liveReadings.spectrum[3].harm, 0.25f);
}

TEST_F(SpectrumWindow, SaveWritesAReadingsFileTheReaderLoadsBack)
{
    connectPeer();
    setPeerHarm(0.75f);
    showSpectrum();
    const std::string saved = path("spectrum.dmp");
    // Two saves to the same name, so that the block count below can tell appending from
    // overwriting.
    for (int i = 0; i < 2; ++i) {
        // The answer has to be in place before the click, because the handler asks for the file
        // name while the click is running.
        dialogs.answer(saved);
        window().ButtonSave->click();
    }
    ASSERT_EQ(texts(), (std::vector<std::string>{"Readings saved to file", "Readings saved to file"}));
    EXPECT_EQ(dialogs.requests().back().defaultExt, "dmp");
    EXPECT_EQ(dialogs.requests().back().filter, "Readings file (*.dmp,*.rea)|*.dmp;*.rea|All files (*.*)|*.*");

    ReadingsRecord back{};
    // Zero means the file was loaded. The assertion stops here on failure, since the comparisons
    // would otherwise run on an empty record.
    ASSERT_EQ(loadReadingsFile(saved, back), 0);
    // The tolerance allows for digits lost when the values are written as text.
    for (int i = 0; i < SPECTRUM_POINTS; ++i)
        EXPECT_NEAR(back.spectrum[i].harm, window().liveReadings.spectrum[i].harm, 1e-4) << i;
    // Appended: the file holds two blocks, each with its spectrum rows.
    std::ifstream in(saved);
    std::string line;
    int blocks = 0;
    // rfind with position 0 tests only the start of the line. Either spelling of the heading
    // counts, and the condition adds 1 or 0.
    while (std::getline(in, line))
        blocks += line.rfind("#Monitor-time", 0) == 0 || line.rfind("# Monitor-time", 0) == 0;
    EXPECT_EQ(blocks, 2);

    // The folder does not exist, so the file cannot be created and the save has to report it.
    dialogs.answer(path("no-such-folder/spectrum.dmp"));
    window().ButtonSave->click();
    EXPECT_EQ(texts().back(), "Could not save readings to file");
}

TEST_F(SpectrumWindow, TheShippedReadingsFileIsAReferenceWithItsScaleFactor)
{
    // Clearing firstShowing keeps the window from reading the analyser. Without a link that read
    // would put its own message ahead of the ones compared below.
    window().firstShowing = false;
    showSpectrum();
    TfrmInstReadSecHarm& w = window();
    EXPECT_FALSE(w.CheckBoxReference->isEnabled());

    const std::string empty = path("empty.rea");
    // Opening and closing the stream creates a file of length zero, which can be opened but holds
    // no readings. It therefore gets a different message from the missing file.
    std::ofstream(empty).close();
    dialogs.answer(path("missing.rea"));
    w.ButtonOpenFile->click();
    dialogs.answer(empty);
    w.ButtonOpenFile->click();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Cannot open file: " + path("missing.rea"), "Bad file format"}));
    EXPECT_FALSE(w.CheckBoxReference->isEnabled());

    dialogs.answer(demoReadings);
    w.ButtonOpenFile->click();
    // Still the two messages from the failed attempts, so loading the good file added none.
    EXPECT_EQ(texts().size(), 2u);
    EXPECT_TRUE(w.CheckBoxReference->isEnabled());
    EXPECT_TRUE(w.CheckBoxReference->isChecked());
    EXPECT_TRUE(w.EditRefScale->isEnabled());
    ReadingsRecord demo{};
    ASSERT_EQ(loadReadingsFile(demoReadings, demo), 0);
    const float harm = demo.spectrum[20].harm;
    // With a harmonic of 0 every factor below would give the same product and the scale checks
    // would prove nothing.
    ASSERT_NE(harm, 0);
    EXPECT_FLOAT_EQ(ys(w.reference.curve[0])[20], harm);
    EXPECT_TRUE(w.reference.curve[0].visible);

    // Text that is no number counts as 0 and flattens the reference curve without a message. Each
    // change applies to the loaded value and not to the last scaled one, so "0.5" after 0 gives
    // half the original.
    const struct {
        const char* scale;
        float factor;
    } scales[] = {{"2", 2}, {"", 0}, {"x", 0}, {"0.5", 0.5f}};
    for (const auto& s : scales) {
        w.EditRefScale->setText(s.scale);
        EXPECT_FLOAT_EQ(ys(w.reference.curve[0])[20], harm * s.factor) << s.scale;
    }

    // A reload unticks the comparison; ticking it again needs no file.
    w.ButtonReloadClick();
    EXPECT_FALSE(w.CheckBoxReference->isChecked());
    EXPECT_FALSE(w.reference.curve[0].visible);
    w.CheckBoxReference->setChecked(true);
    EXPECT_TRUE(w.reference.curve[0].visible);
}

TEST_F(SpectrumWindow, AutoscaleCountsOnlyTheCurvesShown)
{
    window().firstShowing = false;
    showSpectrum();
    TfrmInstReadSecHarm& w = window();
    // This changes the readings but not yet the drawn curves, which still hold the zeros of the
    // first drawing. That is why the first autoscale gives 0 to 0.
    for (int i = 0; i < SPECTRUM_POINTS; ++i) {
        w.liveReadings.spectrum[i].harm = 0.3f;
        w.liveReadings.spectrum[i].backgr = 5;
    }
    w.liveReadings.spectrum[9].harm = -0.7f;
    w.ButtonAutoscale->click();  // over the curves of the last drawing
    EXPECT_EQ(spectrumLimits.ymin, 0);
    EXPECT_EQ(spectrumLimits.ymax, 0);
    w.Redraw();
    w.ButtonAutoscale->click();
    EXPECT_FLOAT_EQ(spectrumLimits.xmin, 0);
    EXPECT_FLOAT_EQ(spectrumLimits.xmax, 64);
    // The visible data run from -0.7 to 0.3 and the limits lie 0.1 beyond them on either side.
    // Counting the hidden background of 5 would lift ymax above 5.
    EXPECT_FLOAT_EQ(spectrumLimits.ymin, -0.8f);  // the hidden background does not count
    EXPECT_FLOAT_EQ(spectrumLimits.ymax, 0.4f);
    for (QCheckBox* box : {w.CheckBoxHarm, w.CheckBoxConv1, w.CheckBoxConv2, w.CheckBoxBackgr, w.CheckBoxDirect})
        box->setChecked(false);
    // No Redraw comes in between, so unticking the boxes must itself take the curves out. With
    // nothing shown both y limits become 0.
    w.ButtonAutoscale->click();
    EXPECT_EQ(spectrumLimits.ymin, 0);
    EXPECT_EQ(spectrumLimits.ymax, 0);
    // The plot then says so in place of ticks and curves.
    EXPECT_GT(pixelsOf(w.Image2->bitmap, 0x000000, QRect(0, 0, 200, 30)), 20);
}

TEST_F(SpectrumWindow, MainModeFourLeavesTheLastLineOutOfTheLegendButMarksIt)
{
    window().firstShowing = false;
    instrumentVars.gasline[2].minLinePos = 40;
    instrumentVars.gasline[2].maxLinePos = 50;
    showSpectrum();
    TfrmInstReadSecHarm& w = window();
    const std::uint32_t third = 0xFF0000;  // the third line's blue
    for (int mode : {3, 4}) {
        SCOPED_TRACE(mode);
        instrumentVars.settings.mainMode = mode;
        w.Redraw();
        const QImage& p = w.Image2->bitmap;
        // The legend row of the third gas line: two text heights down, plus the margin at the top.
        const int row = 2 * w.panel.charHeight + 10;
        // The strip spans the full width, so for mode 4 to give 0 the line-position marks must
        // stay clear of it as well.
        const int legend = pixelsOf(p, third, QRect(0, row, p.width(), w.panel.charHeight));
        EXPECT_EQ(legend > 0, mode == 3);
        // The line-position marks stand at samples 40 and 50 in either mode.
        const PixelMap map = pixelMap(p.width(), p.height(), spectrumLimits);
        for (float x : {40.0f, 50.0f}) {
            // The pixel position is cut to a whole number, and the three-pixel column below
            // absorbs a difference of one.
            const int px = static_cast<int>(map.x(x));
            EXPECT_GT(pixelsOf(p, third, QRect(px - 1, 0, 3, p.height())), 10) << x;
        }
    }
}

TEST_F(SpectrumWindow, ScreenshotWithAReferenceFile)
{
    connectPeer();
    {
        auto state = peer->state();
        ReadingsRecord& r = state->vars.readings;
        for (int i = 0; i < SPECTRUM_POINTS; ++i) {
            // A bell curve centred on sample 31.5 and lowered by 0.1. Its top is 0.6 - 0.1 = 0.5,
            // matching the peak signal and line position set below.
            r.spectrum[i].harm = 0.6f * std::exp(-std::pow((i - 31.5f) / 5, 2)) - 0.1f;
            r.spectrum[i].harm1F = 0.3f * std::sin(i / 5.0f);
        }
        r.peakSignal[0] = 0.5f;
        r.linePosition[0] = 31.5f;
        state->vars.guard.lowSignalLevel = 0.05f;
    }
    // The same level is set in the program's own variables as in the peer's, so both sides agree.
    instrumentVars.guard.lowSignalLevel = 0.05f;
    instrumentVars.gasline[0].minLinePos = 25;
    instrumentVars.gasline[0].maxLinePos = 38;
    showSpectrum();
    TfrmInstReadSecHarm& w = window();
    dialogs.answer(demoReadings);
    w.ButtonOpenFile->click();
    w.ButtonAutoscale->click();
    moveTo(w.Image2, QPoint(w.Image2->width() / 3, w.Image2->height() / 3));
    QCoreApplication::processEvents();
    saveScreenshot(&w, "spectrum-window.png");

    EXPECT_TRUE(texts().empty());
    const QImage& frame = w.Image1->bitmap;
    // Moves the plot's rectangle from the parent's coordinates into those of Image1, whose bitmap
    // is searched for the axis texts.
    const QRect plot = w.Image2->geometry().translated(-w.Image1->pos());
    // "sample" under the plot, y labels right of it, "Amplitude" upright.
    EXPECT_GT(pixelsOf(frame, 0x000000, QRect(plot.center().x() - 50, plot.bottom() + 1, 100,
                                               frame.height() - plot.bottom() - 1)), 20);
    EXPECT_GT(pixelsOf(frame, 0x000000, QRect(plot.right() + 2, plot.top(), 80, plot.height())), 20);
    QRect title;
    EXPECT_GT(inkIn(w.Image3->bitmap, w.Image3->bitmap.rect(), &title), 10);
    // Text lying flat would be wider than high, so this ratio shows that the title was turned.
    EXPECT_GT(title.height(), 2 * title.width());
    // The legend of gas line 1 in red at the top right; live and reference curves.
    const QImage& p = w.Image2->bitmap;
    EXPECT_GT(pixelsOf(p, 0x0000FF, QRect(p.width() / 2, 8, p.width() / 2, w.panel.charHeight + 4)), 20);
    EXPECT_GT(pixelsOf(p, spectrumColour(0, false), p.rect()), 100);
    EXPECT_GT(pixelsOf(p, spectrumColour(0, true), p.rect()), 50);
    // The earlier mouse move must have filled the read-out, in the form that spectrumReadout
    // gives.
    EXPECT_TRUE(w.Label3->text().startsWith("("));
    EXPECT_TRUE(w.Label3->text().contains(", "));
}

}  // namespace
