// The plot module's plain parts: scales, label formats, rings, pixel mapping
// and colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readings/kx6graph.h"

namespace {

struct ScaleCase {
    // The ends as a caller passes them, in either order; the other fields are what niceScale and
    // scaleLabelFormat must return.
    float a, b;
    float step, minorStep, min, max;
    const char* format;
};

TEST(PlotScale, StepsOfOneTwoOrFiveWithTheirLabelFormat)
{
    // The span is brought to 1 to 10 times a power of ten and compared with the thresholds. 110 is
    // 1.1 x 100, at most 1.601, so the step is 0.2 x 100 = 20; 64 is 6.4 x 10, below 8.001, so the
    // step is 10. The ends then go out to whole steps, 110 to 120, but an overshoot of a hair is
    // dropped: 1.601 ends at 1.6, not 1.8.
    const ScaleCase cases[] = {
        {0, 110, 20, 5, 0, 120, "%4.0f"},
        {110, 0, 20, 5, 0, 120, "%4.0f"},  // either order
        {-1, 1, 0.5f, 0.1f, -1, 1, "%4.1f"},
        {0, 64, 10, 2, 0, 70, "%3.0f"},
        {0, 250000, 50000, 10000, 0, 250000, "%8.1e"},
        {0, 0.001f, 0.0002f, 0.00005f, 0, 0.001f, "%4.4f"},
        {3, 3, 0.5f, 0.1f, 3, 3, "%4.1f"},  // no span: abs(hi) stands in
        {0, 0, 0.2f, 0.05f, 0, 0, "%-16.1f"},
        {0, 1.601f, 0.2f, 0.05f, 0, 1.6f, "%4.1f"},  // the thresholds are 1.601, 4.001, 8.001
        {0, 4.001f, 0.5f, 0.1f, 0, 4.0f, "%4.1f"},
        {0, 8, 1, 0.2f, 0, 8, "%2.0f"},
        {0, 8.5f, 2, 0.5f, 0, 10, "%3.0f"},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " .. " + std::to_string(c.b));
        const AxisScale s = niceScale(c.a, c.b);
        EXPECT_FLOAT_EQ(s.step, c.step);
        EXPECT_FLOAT_EQ(s.minorStep, c.minorStep);
        EXPECT_FLOAT_EQ(s.min, c.min);
        EXPECT_FLOAT_EQ(s.max, c.max);
        // Compared exactly, since the minor ticks must cover the very same range as the major
        // ones.
        EXPECT_EQ(s.minorMin, s.min);
        EXPECT_EQ(s.minorMax, s.max);
        EXPECT_EQ(scaleLabelFormat(s), c.format);
    }
}

TEST(PlotScale, LabelFormatsByTheDigitsOfValueAndStep)
{
    // With a whole-number step the width is one more than the digits of the value: 120 gives %4.0f
    // and 12345 gives %6.0f. Very large or very small steps change to exponent form: 1000 is still
    // printed in full but 50000 is not, and 0.0002 still is but 0.00002 is not.
    const struct {
        double value, step;
        const char* format;
    } cases[] = {
        {0, 0.2, "%-16.1f"},   // a negative width left-justifies
        {1, 0.01, "%5.2f"},
        {120, 20, "%4.0f"},
        {12345, 1000, "%6.0f"},
        {250000, 50000, "%8.1e"},  // a step of five digits
        {0.001, 0.0002, "%4.4f"},
        {0.0001, 0.00002, "%8.1e"},  // a step of four decimals
    };
    for (const auto& c : cases)
        EXPECT_EQ(labelFormat(c.value, c.step), c.format) << c.value << " " << c.step;
}

TEST(PlotScale, XLabelDecimalsFollowTheSpanAndMinusZeroLosesItsSign)
{
    // A span up to 0.4 here gets two decimals, one up to 4.001 gets one, and a wider one none, so
    // 3 prints as "3.0" at 4.001 and "3" at 4.01. 1.25 is exact in binary and rounds to the even
    // "1.2". -0.06 keeps its sign, as it rounds to -0.1 and not to zero.
    const struct {
        double value;
        float span;
        const char* text;
    } cases[] = {
        {-10, 10, "-10"}, {-0.2, 10, "0"},   {-0.04, 2, "0.0"}, {1.25, 2, "1.2"},
        {0.25, 0.4f, "0.25"}, {-0.001, 0.4f, "0.00"}, {3, 4.001f, "3.0"}, {3, 4.01f, "3"},
        {-0.0, 2, "0.0"}, {-0.06, 2, "-0.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xTickLabel(c.value, c.span), c.text) << c.value << " " << c.span;
}

TEST(PlotScale, ALabelThatRoundsToZeroPrintsNoMinus)
{
    // What counts is the printed result, not the value: -0.4 without decimals is "0" but -0.6 is
    // "-1". The padding stays that of the format, so "%-4.0f" gives "0" and three spaces. In
    // exponent form -1e-30 keeps its sign, because its digits are 1.0.
    const struct {
        const char* format;
        double value;
        const char* text;
    } cases[] = {
        {"%4.0f", -0.2, "   0"}, {"%2.0f", -0.4, " 0"}, {"%.0f", -0.4, "0"}, {"%-4.0f", -0.3, "0   "},
        {"%4.0f", -1, "  -1"}, {"%4.0f", -0.6, "  -1"},
        // Zero as the format prints it, whatever the format.
        {"%4.1f", -0.04, " 0.0"}, {"%-16.1f", -1e-17, "0.0             "}, {"%5.2f", -0.004, " 0.00"},
        {"%8.1e", -0.0, " 0.0e+00"}, {"%8.1e", -1e-30, "-1.0e-30"}, {"%4.4f", -0.00004, "0.0000"},
        {"%4.4f", -0.00005, "-0.0001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatLabel(c.format, c.value), c.text) << c.format << " " << c.value;
}

// "-0", "-0.0", "-0.00", "-0.0e+00": a minus sign before nothing but zeros.
bool isMinusZero(const std::string& label)
{
    const std::size_t sign = label.find_first_not_of(' ');
    if (sign == std::string::npos || label[sign] != '-')
        return false;
    // The exponent is cut off, or the "e+" of "-0.0e+00" would count as something other than
    // zeros. Without an exponent the search gives npos, and substr limits the huge length to the
    // rest of the string.
    const std::string mantissa = label.substr(sign + 1, label.find_first_of("eE") - sign - 1);
    // At least one zero is required, so a lone "-" does not count; spaces are let through for
    // left-justified labels.
    return mantissa.find_first_of("0") != std::string::npos && mantissa.find_first_not_of("0. ") == std::string::npos;
}

TEST(PlotLabels, NoLabelOfAnEverydayRangeOrTimeWindowIsAMinusZero)
{
    // The helper is proved first: one that returned false for everything would let the whole sweep
    // below pass.
    ASSERT_TRUE(isMinusZero("-0.0") && isMinusZero(" -0.00") && isMinusZero("-0.0e+00") && isMinusZero("-0   "));
    ASSERT_FALSE(isMinusZero("-0.1") || isMinusZero("0.0") || isMinusZero("-1.0e-30") || isMinusZero("-10"));

    // The ends of the y ranges an engineer sets (and autoscale finds), the
    // time windows of the trend in minutes, and the spectrum's samples.
    const float lows[] = {-1000, -110, -100, -50, -20, -10, -5, -2, -1.5f, -1, -0.6f, -0.5f, -0.3f, -0.25f, -0.2f,
                          -0.1f, -0.06f, -0.05f, -0.02f, -0.01f, -0.001f, 0};
    const float highs[] = {1000, 110, 100, 50, 20, 10, 5, 2, 1.5f, 1, 0.6f, 0.5f, 0.3f, 0.25f, 0.2f,
                           0.1f, 0.06f, 0.05f, 0.02f, 0.01f, 0.001f, 0.0001f};
    const float windows[] = {0.1f, 0.2f, 0.25f, 0.3f, 0.5f, 1, 1.5f, 2, 2.5f, 3, 4, 5, 6, 8, 10, 15, 20, 30, 60, 120, 240, 1440};
    const PlotLimits spectra[] = {{0, 64, 0, 1}, {-0.5f, 63.5f, 0, 1}, {20.5f, 40.3f, 0, 1}, {-2, 2, 0, 1}, {-0.3f, 0.1f, 0, 1}};

    std::vector<std::string> minusZeros;
    // Gathers every label a plot with these limits can carry: the x ticks, the y ticks, and the
    // two y ends printed in the same format as the ticks.
    const auto look = [&](const PlotLimits& l) {
        const std::string yFormat = scaleLabelFormat(niceScale(l.ymin, l.ymax));
        std::vector<TickLabel> labels = xTickLabels(l);
        for (const TickLabel& y : yTickLabels(l, yFormat))
            labels.push_back(y);
        labels.push_back({l.ymin, formatLabel(yFormat, l.ymin)});
        labels.push_back({l.ymax, formatLabel(yFormat, l.ymax)});
        for (const TickLabel& label : labels)
            if (isMinusZero(label.text))
                minusZeros.push_back("'" + label.text + "' at x " + std::to_string(l.xmin) + " .. " +
                                     std::to_string(l.xmax) + ", y " + std::to_string(l.ymin) + " .. " +
                                     std::to_string(l.ymax));
    };
    // The three sweeps cover 22 x 22 y ranges, 22 x 22 time windows with symmetric y ranges, and 5
    // x 22 spectrum ranges, 1078 limits in all.
    for (const float low : lows)
        for (const float high : highs)
            look({-10, 0, low, high});
    for (const float window : windows)
        for (const float high : highs)
            look({-window, 0, -high, high});
    for (const PlotLimits& spectrum : spectra)
        for (const float low : lows)
            look({spectrum.xmin, spectrum.xmax, low, 1});
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(minusZeros.empty()) << minusZeros.size() << " minus zeros, the first: " << minusZeros.front();
}

TEST(PlotScale, TicksEndAtANarrowRangeOfALargeValue)
{
    // A float stepped by 0.2 at 1e8 never moves: the ticks are counted instead.
    const AxisScale s = niceScale(100000000.0f, 100000001.0f);
    const std::vector<double> up = ticksUp(s.min, s.step, 100000001.0 + 0.1 * s.step);
    ASSERT_FALSE(up.empty());
    EXPECT_LE(up.size(), static_cast<std::size_t>(MAX_TICKS));
    const std::vector<double> down = ticksDown(s.max, s.step, 100000000.0 - 0.1 * s.step);
    EXPECT_LE(down.size(), static_cast<std::size_t>(MAX_TICKS));

    // The last argument bounds the ticks: 110 - 0.3 x 20 = 104 admits 100 but not 120. In the
    // downward case below, the bound of -1 leaves room for the tick at 0.
    EXPECT_EQ(ticksUp(0, 20, 110 - 0.3 * 20), (std::vector<double>{0, 20, 40, 60, 80, 100}));
    EXPECT_EQ(ticksDown(70, 10, 0 - 1), (std::vector<double>{70, 60, 50, 40, 30, 20, 10, 0}));
    EXPECT_TRUE(ticksUp(0, 0, 10).empty());  // a zero step gives none rather than for ever
    // A billion steps would fit in this range; the count stops at MAX_TICKS.
    EXPECT_EQ(ticksUp(0, 1e-9, 1).size(), static_cast<std::size_t>(MAX_TICKS));
}

TEST(PlotSeriesRing, WrapsAroundWithoutShifting)
{
    PlotSeries s = createSeries(4);
    EXPECT_TRUE(s.visible);
    EXPECT_EQ(s.colour, 0x808080u);
    // No point has been written yet, so the first append goes to slot 0.
    EXPECT_EQ(s.pos, -1);
    PlotLimits limits{1, 2, 3, 4};
    EXPECT_FALSE(seriesLimits(s, limits));
    EXPECT_FLOAT_EQ(limits.xmax, 2);  // unchanged
    EXPECT_TRUE(newestFirst(s).empty());

    // Each row states the total number of points appended so far. The fifth point overwrites slot
    // 0 and sets wrapped; drawing then goes back from slot 0 to slots 3, 2 and 1, which gives 5,
    // 4, 3, 2.
    const struct {
        int appended;
        int pos;
        bool wrapped;
        std::vector<float> ring;  // y of slots 0..3
        std::vector<float> drawn;   // newest first
    } steps[] = {
        {1, 0, false, {1, 0, 0, 0}, {1}},
        {3, 2, false, {1, 2, 3, 0}, {3, 2, 1}},
        {4, 3, false, {1, 2, 3, 4}, {4, 3, 2, 1}},
        {5, 0, true, {5, 2, 3, 4}, {5, 4, 3, 2}},
        {6, 1, true, {5, 6, 3, 4}, {6, 5, 4, 3}},
    };
    // Carried over from row to row, so the rows must stay in rising order.
    int appended = 0;
    for (const auto& step : steps) {
        while (appended < step.appended) {
            ++appended;
            appendPoint(s, static_cast<float>(appended), static_cast<float>(appended));
        }
        SCOPED_TRACE(appended);
        EXPECT_EQ(s.pos, step.pos);
        EXPECT_EQ(s.wrapped, step.wrapped);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(s.points[i].y, step.ring[i]);
        std::vector<float> drawn;
        for (const PlotPoint& p : newestFirst(s))
            drawn.push_back(p.y);
        EXPECT_EQ(drawn, step.drawn);
    }
    // The four slots exist from the start, and append overwrites them instead of adding to the
    // vector.
    EXPECT_EQ(s.points.capacity(), 4u);  // never grew
}

TEST(PlotSeriesRing, LimitsSeedFromTheFirstSlotAndWiden)
{
    PlotSeries s = createSeries(8);
    appendPoint(s, 2, -3);
    // All-zero limits count as no range yet, so the first point replaces them. Were they widened
    // instead, x would run from 0 to 2 and not from 2 to 2.
    PlotLimits l{};
    ASSERT_TRUE(seriesLimits(s, l));
    EXPECT_EQ((std::vector<float>{l.xmin, l.xmax, l.ymin, l.ymax}), (std::vector<float>{2, 2, -3, -3}));
    appendPoint(s, 5, 7);
    // The points (2, -3) and (5, 7) lie within x 0 to 10, which stays, while y 0 to 1 grows to -3
    // to 7.
    PlotLimits wide{0, 10, 0, 1};  // a real range is widened, not reseeded
    ASSERT_TRUE(seriesLimits(s, wide));
    EXPECT_EQ((std::vector<float>{wide.xmin, wide.xmax, wide.ymin, wide.ymax}), (std::vector<float>{0, 10, -3, 7}));

    // With no slots there is nowhere to write, so the append must leave the series empty.
    PlotSeries none = createSeries(0);
    appendPoint(none, 1, 1);  // refused
    EXPECT_TRUE(none.empty());
}

TEST(PlotPixels, LimitsMapOntoTheImageEdges)
{
    const PlotLimits l{-10, 0, 0, 110};
    // One x unit is 500 / 10 = 50 pixels and one y unit 220 / 110 = 2, with y turned over because
    // image rows count downward. So (-5, 55) falls on (250, 110), and (-9.99, 0.3) on 0.5 and
    // 219.4, cut to 0 and 219.
    const PixelMap m = pixelMap(500, 220, l);
    const struct {
        PlotPoint p;
        Pixel pixel;
    } cases[] = {
        {{-10, 0}, {0, 220}}, {{0, 110}, {500, 0}}, {{-5, 55}, {250, 110}},
        {{-9.99f, 0.3f}, {0, 219}},  // truncated toward zero
        {{-20, -110}, {-500, 440}},  // outside: left to the canvas' clipping
    };
    for (const auto& c : cases)
        EXPECT_EQ(toPixel(m, c.p), c.pixel) << c.p.x << "," << c.p.y;
    // Far out of range still gives an int, never undefined behaviour.
    const Pixel far = toPixel(m, {1e30f, -1e30f});
    EXPECT_GT(far.px, 1000000000);
    EXPECT_GT(far.py, 1000000000);

    // The span must be at least 0.01 in x and 0.00001 in y, and reversed ends count as degenerate
    // whatever their distance.
    const struct {
        PlotLimits l;
        bool degenerate;
    } ranges[] = {
        {{0, 0.01f, 0, 1}, false}, {{0, 0.009f, 0, 1}, true}, {{0, 1, 0, 0.00001f}, false},
        {{0, 1, 0, 0.000009f}, true}, {{1, 0, 0, 1}, true}, {{0, 1, 1, -1}, true},
    };
    for (const auto& r : ranges)
        EXPECT_EQ(degenerateLimits(r.l), r.degenerate) << r.l.xmax << " " << r.l.ymax;
}

TEST(PlotColours, HueSaturationLightnessToBgrValues)
{
    // Hue is in degrees, saturation and lightness in percent, and the result has red in its lowest
    // byte. For {120, 90, 40} the green part is 0.76 x 255, about 194 or 0xC2, and the other two
    // are 0.04 x 255, about 10 or 0x0A.
    const struct {
        float h, s, l;
        std::uint32_t colour;
    } cases[] = {
        {0, 0, 42, 0x6B6B6B},    {120, 90, 40, 0x0AC20A}, {290, 85, 40, 0xBD0FA0}, {60, 80, 40, 0x14B8B8},
        {190, 80, 45, 0xCFB017}, {290, 72.5f, 65, 0xE765D1}, {0, 30, 66, 0x8E8EC2},
        {0, 100, 50, 0x0000FF},  {360, 100, 50, 0x0000FF},  // hue wraps
        {240, 150, -5, 0x000000},  // clamped
        {0, 0, 100, 0xFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hslToColor(c.h, c.s, c.l), c.colour) << c.h << " " << c.s << " " << c.l;
    // The highest of the three bytes must come out as blue, the reverse of the usual RGB order.
    const QColor navy = qColor(0x800000);
    EXPECT_EQ((std::vector<int>{navy.red(), navy.green(), navy.blue()}), (std::vector<int>{0, 0, 0x80}));
}

}  // namespace
