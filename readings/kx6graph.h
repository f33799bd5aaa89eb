// Line plots drawn with QPainter onto image controls: rings of points per
// curve, axis steps of 1, 2 or 5 times a power of ten, tick-label formats,
// frame, ticks, dotted grid and labels, curves, legend texts and markers.
// The scales, formats, rings, pixel mapping and colours are plain code.
#pragma once

#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PlotPoint {
    float x = 0;
    float y = 0;
};

// Points that are not finite are kept in a ring but left out of every scale,
// curve and marker.
inline bool finitePoint(PlotPoint p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

struct PlotLimits {
    float xmin = 0;
    float xmax = 0;
    float ymin = 0;
    float ymax = 0;
};

// A curve: a ring of points that never shifts and never allocates once made.
struct PlotSeries {
    bool visible = true;
    std::uint32_t colour = 0x808080;  // 0x00BBGGRR
    std::vector<PlotPoint> points;
    int pos = -1;  // slot of the newest point; -1 while empty
    int capacity = 0;
    bool wrapped = false;

    int count() const { return wrapped ? capacity : pos + 1; }
    bool empty() const { return pos < 0; }
};

PlotSeries createSeries(int capacity);
void appendPoint(PlotSeries& series, float x, float y);
// Widens limits to the stored points (an empty range is seeded from slot 0);
// false, limits unchanged, for an empty series.
bool seriesLimits(const PlotSeries& series, PlotLimits& limits);
// The stored points from newest to oldest.
std::vector<PlotPoint> newestFirst(const PlotSeries& series);

struct AxisScale {
    float step = 0;
    float min = 0;
    float max = 0;
    float minorStep = 0;
    float minorMin = 0;
    float minorMax = 0;
};

AxisScale niceScale(float a, float b);
// The printf format of tick labels with this step at values of this size.
std::string labelFormat(double value, double step);
std::string scaleLabelFormat(const AxisScale& scale);
// A value printed with a format of one double conversion, for the axes and
// the read-outs: one that shows as zero has no minus sign ("0.0", not "-0.0").
std::string numberText(const std::string& format, double value);
// A value printed with one of the formats made above, cut at 39 characters;
// one that is not finite gives no label.
std::string formatLabel(const std::string& format, double value);

// Tick values counted from their index, so a step that cannot move a float
// at the value still ends: from `from` downwards while v > `above`, or
// upwards while v < `below`; at most MAX_TICKS.
constexpr int MAX_TICKS = 1000;
std::vector<double> ticksDown(double from, double step, double above);
std::vector<double> ticksUp(double from, double step, double below);

// x labels carry 2 decimals up to a span of 0.4, 1 up to 4, else none.
std::string xTickLabel(double value, float span);

// The labelled major ticks of an axis, as drawAxes draws them: x from the
// right end leftwards, inside the limits; y upwards, clear of the ends by 0.3
// of a step (the ends carry labels of their own, printed with formatLabel).
struct TickLabel {
    double value;
    std::string text;
};
std::vector<TickLabel> xTickLabels(const PlotLimits& limits);
std::vector<TickLabel> yTickLabels(const PlotLimits& limits, const std::string& yFormat);

// Data to pixel on an image of w x h: xmin at column 0, xmax at column w,
// ymin at row h, ymax at row 0.
struct PixelMap {
    float sx, ox, sy, oy;
    double x(float v) const { return double(sx * v + ox); }
    double y(float v) const { return double(sy * v + oy); }
};
PixelMap pixelMap(int w, int h, const PlotLimits& limits);
struct Pixel {
    int px;
    int py;
    bool operator==(const Pixel&) const = default;
};
// Truncated toward zero (and held inside the int range).
Pixel toPixel(const PixelMap& map, PlotPoint p);
// Spans too small (or reversed) to scale: the axes show "Error in range".
bool degenerateLimits(const PlotLimits& limits);

// Hue in degrees, saturation and lightness in percent, to 0x00BBGGRR.
std::uint32_t hslToColor(float hue, float saturation, float lightness);
QColor qColor(std::uint32_t winColour);

// An image control: a bitmap of its own size that the plot functions draw on,
// with the canvas' font and text colour.
class PlotImage : public QWidget {
public:
    explicit PlotImage(QWidget* parent = nullptr);
    QImage bitmap;
    QFont canvasFont;
    bool rotatedFont = false;  // text runs upwards from its point
    void resizeBitmap();       // to the control's size, white

    // Position on the window, for label placement across images.
    QPoint formPos() const;

    // Mouse handlers of the control; empty ones are not called.
    std::function<void(QMouseEvent*)> onMousePress, onMouseMove, onMouseRelease;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// How many plots a panel shows; the value is the number of plots.
enum class PlotLayout { None = 0, Single = 1, Double = 2 };

struct PlotPanel {
    PlotLayout layout = PlotLayout::Single;
    int charWidth = 0;
    int charHeight = 0;
    PlotImage* frame = nullptr;
    PlotImage* single = nullptr;
    PlotImage* upper = nullptr;
    PlotImage* lower = nullptr;
    PlotImage* plot1 = nullptr;
    PlotImage* plot2 = nullptr;
    PlotImage* text = nullptr;
};

void initPlotPanel(PlotPanel& panel, PlotImage* frame, PlotImage* single, PlotImage* upper, PlotImage* lower);
void setLayoutNone(PlotPanel& panel);
void setLayoutSingle(PlotPanel& panel);
void setLayoutDouble(PlotPanel& panel);
void measurePlotFont(PlotPanel& panel);

void drawAxes(PlotPanel& panel, std::uint32_t colour, std::uint32_t textColour, const PlotLimits& limits,
              const std::string& yFormat, const std::string& xTitle, int which);
// One legend text at the plot's right edge, row by row from the top.
void plotText(PlotPanel& panel, int row, std::uint32_t colour, int which, const std::string& text);
void drawSeries(PlotPanel& panel, std::uint32_t colour, const PlotLimits& limits, int which,
                const PlotSeries& series);
void drawSegment(PlotPanel& panel, std::uint32_t colour, const PlotLimits& limits, PlotPoint p1, PlotPoint p2);
void drawCross(PlotPanel& panel, std::uint32_t colour, const PlotLimits& limits, PlotPoint p);
void drawZeroTick(PlotPanel& panel, std::uint32_t colour, const PlotLimits& limits, float x);

// Blanks an image and writes text on it at (x, y) with its own font.
void blankImage(PlotImage& image);
void drawImageText(PlotImage& image, int x, int y, std::uint32_t colour, const std::string& text);

// The plot fonts by the window's outer size: 0 small (12 px), 1 medium (14),
// 2 large (16).
int plotSizeClass(QSize windowSize);
QFont plotFont(int sizeClass);

// The single plot's place on its frame image: room right of it for the y
// labels and below it for the x labels and the title.
QRect plotArea(QSize frame, int sizeClass, const QFont& font);

// The pen width of every curve (the preference of the connection window).
int plotLineWidth();

// The settings of the four trend plots, edited by the trend window and the
// axis dialog; the scheduler's first tick sets the y ranges.
struct PlotSettings {
    float ymin[4] = {0, 0, 0, 0};
    float ymax[4] = {110, 110, 110, 110};
    float window = 10;  // minutes of the time axis
    int showInst[4] = {1, 1, 1, 1};
    int showAvg[4] = {1, 1, 1, 0};
    int showPlot[4] = {1, 0, 0, 0};
    char legendFormat[4][17] = {"%7.2f", "%7.2f", "%7.2f", "%5.1f"};
};
extern PlotSettings plotSettings;

// The spectrum window's range.
extern PlotLimits spectrumLimits;

// A value printed with a "%X.Yf" format, or with "%7.3f" when the format has
// another shape: formats from the analyser or a file are never used unchecked.
std::string formatValue(const char* format, double value);
