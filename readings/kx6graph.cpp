/*
 * Draws line plots into off-screen bitmaps: ring-buffered series are scaled to limits, the limits
 * become rounded axis scales and tick labels, and a linear map turns values into pixels. A
 * PlotImage shows its bitmap in paintEvent, while the drawing goes through a short-lived Canvas
 * that paints the bitmap and asks for a repaint when it closes. A PlotPanel ties the images
 * together: a setLayout function picks the text image and the plots, and measurePlotFont supplies
 * the character size used to place text. For one picture drawAxes comes first, as it erases the
 * plot, with plot 1 before plot 2; series, markers and text go on top.
 */
#include "kx6graph.h"

#include <QFontMetrics>
#include <QLine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kit/form_kit.h"
#include "kit/forms.h"
#include "readings/readings_text.h"

// A negative capacity becomes 0, and appendPoint ignores a series of capacity 0.
PlotSeries createSeries(int capacity)
{
    PlotSeries series;
    series.capacity = std::max(capacity, 0);
    series.points.assign(series.capacity, PlotPoint{});
    return series;
}

// The points form a ring in which pos is the slot of the newest one. With capacity 3 and pos 2,
// the next point sets wrapped and goes to slot 0, over the oldest.
void appendPoint(PlotSeries& series, float x, float y)
{
    if (series.capacity <= 0)
        return;
    if (++series.pos == series.capacity) {
        series.wrapped = true;
        series.pos = 0;
    }
    series.points[series.pos] = {x, y};
}

// Widens the limits to take in the series. False means an empty series; a series without one
// finite point gives true and leaves the limits as they were.
bool seriesLimits(const PlotSeries& series, PlotLimits& limits)
{
    if (series.empty())
        return false;
    // Once the ring has wrapped every slot holds a point; before that only slots 0 to pos do.
    const int last = series.wrapped ? series.capacity - 1 : series.pos;
    // A point that is not finite is left out of the scale, as out of the curve.
    int seed = 0;
    while (seed <= last && !finitePoint(series.points[seed]))
        ++seed;
    if (seed > last)
        return true;
    // Limits that already span a range are kept and can only grow; empty, reversed or NaN ones
    // start again from the first finite point. A single point therefore leaves min equal to max,
    // which degenerateLimits reports.
    if (!(limits.xmin < limits.xmax))
        limits.xmin = limits.xmax = series.points[seed].x;
    if (!(limits.ymin < limits.ymax))
        limits.ymin = limits.ymax = series.points[seed].y;
    for (int i = seed; i <= last; ++i) {
        const PlotPoint& p = series.points[i];
        if (!finitePoint(p))
            continue;
        limits.xmin = std::min(limits.xmin, p.x);
        limits.xmax = std::max(limits.xmax, p.x);
        limits.ymin = std::min(limits.ymin, p.y);
        limits.ymax = std::max(limits.ymax, p.y);
    }
    return true;
}

// Walks from pos down to slot 0, then from the top slot down to the one after pos. With capacity
// 4, pos 1 and wrapped set, the slots come out as 1, 0, 3, 2.
std::vector<PlotPoint> newestFirst(const PlotSeries& series)
{
    std::vector<PlotPoint> out;
    out.reserve(series.count());
    for (int i = series.pos; i >= 0; --i)
        out.push_back(series.points[i]);
    if (series.wrapped)
        for (int i = series.capacity - 1; i > series.pos; --i)
            out.push_back(series.points[i]);
    return out;
}

namespace {

// The nearest float that is a number: NaN counts as 0, infinities as the
// largest floats.
double finiteOf(double v)
{
    return std::isnan(v) ? 0.0 : std::clamp<double>(v, -FLT_MAX, FLT_MAX);
}

// The clamp comes before the cast because converting a double beyond the float range is undefined.
float floatOf(double v)
{
    return static_cast<float>(finiteOf(v));
}

}  // namespace

// Picks a tick step of 2, 5 or 10 times a power of ten and rounds both ends out to it. For 0 to 64
// the span is 6.4 times 10, so the step is 10, the minor step 2 and the scale 0 to 70. The ends
// may come in either order.
AxisScale niceScale(float a, float b)
{
    const double hi = std::max(finiteOf(a), finiteOf(b));
    const double lo = std::min(finiteOf(a), finiteOf(b));
    double span = hi - lo;
    // Equal ends would give log10(0), so the size of the value stands in for the span, or 1 for
    // values below 1. The step stays positive, which the tick loops need.
    if (span < 0.000001)
        span = std::fabs(hi) >= 1 ? std::fabs(hi) : 1;
    const double L = std::log10(span);
    const int e = static_cast<int>(std::floor(L));
    const double p = std::pow(10.0, e);
    const double m = std::pow(10.0, L - e);
    double step, minor;
    // m is the span's leading part, from 1 up to 10. The bounds keep the span at roughly 3 to 8
    // major steps, and their extra 0.001 keeps a span of exactly 1.6, 4 or 8 in the lower class
    // despite rounding.
    if (m <= 1.601) {
        step = 0.2 * p;
        minor = 0.05 * p;
    } else if (m <= 4.001) {
        step = 0.5 * p;
        minor = 0.1 * p;
    } else if (m <= 8.001) {
        step = p;
        minor = 0.2 * p;
    } else {
        step = 2 * p;
        minor = 0.5 * p;
    }
    AxisScale s;
    s.step = floatOf(step);
    s.minorStep = floatOf(minor);
    // Rounded out to a whole step, an end may pass the float range: it stops there.
    s.min = s.minorMin = floatOf(step * std::floor(lo / step + 0.01));
    s.max = s.minorMax = floatOf(step * std::ceil(hi / step - 0.01));
    return s;
}

namespace {

int digits(double v)
{
    return static_cast<int>(std::floor(std::log10(std::fabs(finiteOf(v)) + 1e-20) + 0.000001)) + 1;
}

// Builds a printf format from a width and a precision: 4 and 1 in the fixed-point pattern give
// %4.1f.
std::string printed(const char* format, int a, int b)
{
    char text[32];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

// Chooses a printf format just fine enough to tell neighbouring ticks apart. A largest value of 1
// with step 0.5 has d = 1 and s = 0, giving %4.1f; 70 with step 10 gives %3.0f.
std::string labelFormat(double value, double step)
{
    const int d = digits(value);
    const int s = digits(step);
    const int k = d - s;
    // Steps from 10000 up or below 0.0001 use exponent form, with k decimals in the mantissa:
    // 120000 with step 20000 has k = 1 and prints as 1.2e+05.
    if (s >= 5 || s <= -4)
        return printed("%%%d.%de", k + 7, k);
    if (s >= 1)
        return printed("%%%d.%df", d + 1, 0);
    // A step below 1 has s of 0 or less, so 1 - s decimals reach its first digit: step 0.05 has s
    // = -1 and gets two.
    return printed("%%%d.%df", k + 3, 1 - s);
}

// The end of larger magnitude sets the format, so one width and precision serve the whole axis.
std::string scaleLabelFormat(const AxisScale& scale)
{
    const double lo = std::fabs(scale.min);
    const double hi = std::fabs(scale.max);
    return labelFormat(lo > hi ? lo : hi, scale.step);
}

std::string numberText(const std::string& format, double value)
{
    // The formats are the program's own: one conversion of a double.
    const auto printed = [&format](double v) {
        char text[40];
        std::snprintf(text, sizeof text, format.c_str(), v);
        return std::string(text);
    };
    // A value that shows as zero shows as zero itself does, in any format and
    // at its width: no minus sign before it.
    const std::string zero = printed(0.0);
    // With %4.1f, -0.04 would print as -0.0. Its magnitude prints the same as zero, so the zero
    // text is returned instead.
    return printed(std::fabs(value)) == zero ? zero : printed(value);
}

std::string formatLabel(const std::string& format, double value)
{
    // A value that is not finite is never printed as a label.
    if (!std::isfinite(value))
        return std::string();
    return numberText(format, value);
}

namespace {

// Collects ticks from the start value until more() refuses one; a zero or NaN step or a start that
// is not finite gives none.
template <class More>
std::vector<double> tickRun(double from, double step, More more)
{
    std::vector<double> out;
    if (!(std::fabs(step) > 0) || !std::isfinite(from))
        return out;
    // MAX_TICKS ends the loop even when the step is too small to change the value. Multiplying by
    // k instead of adding the step repeatedly keeps rounding errors from piling up.
    for (int k = 0; k < MAX_TICKS; ++k) {
        const double v = from + k * step;
        if (!more(v))
            break;
        out.push_back(v);
    }
    return out;
}

}  // namespace

// The start itself is included and the bound is not. A step that is zero, negative or NaN gives an
// empty list.
std::vector<double> ticksDown(double from, double step, double above)
{
    return step > 0 ? tickRun(from, -step, [above](double v) { return v > above; }) : std::vector<double>{};
}

std::vector<double> ticksUp(double from, double step, double below)
{
    return step > 0 ? tickRun(from, step, [below](double v) { return v < below; }) : std::vector<double>{};
}

std::string xTickLabel(double value, float span)
{
    // The bounds follow niceScale's steps: a span of 0.4 has step 0.05 and needs two decimals, a
    // span of 4 has step 0.5 and needs one, and wider spans have whole steps.
    const int decimals = span <= 0.4001f ? 2 : span <= 4.001f ? 1 : 0;
    return formatLabel("%." + std::to_string(decimals) + "f", value);
}

std::vector<TickLabel> xTickLabels(const PlotLimits& limits)
{
    const AxisScale s = niceScale(limits.xmin, limits.xmax);
    const float span = limits.xmax - limits.xmin;
    std::vector<TickLabel> out;
    // The walk starts at the rounded-out maximum, which may lie past the limits. For 0 to 64 it
    // visits 70 down to 0 and the filter drops 70. The slack below xmin lets a tick on the limit
    // itself be reached.
    for (double v : ticksDown(s.max, s.step, limits.xmin - 0.1 * s.step))
        if (v >= limits.xmin && v <= limits.xmax)
            out.push_back({v, xTickLabel(v, span)});
    return out;
}

std::vector<TickLabel> yTickLabels(const PlotLimits& limits, const std::string& yFormat)
{
    const AxisScale s = niceScale(limits.ymin, limits.ymax);
    std::vector<TickLabel> out;
    // Ticks within 0.3 of a step of either limit are left out, because yAxis prints the limits
    // themselves there and the texts would overlap. For -1 to 1 with step 0.5 the labels left are
    // -0.5, 0 and 0.5.
    for (double v : ticksUp(s.min, s.step, limits.ymax - 0.3 * s.step))
        if (v >= limits.ymin + 0.3 * s.step)
            out.push_back({v, formatLabel(yFormat, v)});
    return out;
}

// Maps xmin to column 0 and xmax to w, and ymax to row 0 and ymin to h, so sy is negative. With y
// from -1 to 1 and h = 200, sy is -100 and oy is 100, the row of y = 0. Neither range may be zero,
// so the drawing functions test degenerateLimits first.
PixelMap pixelMap(int w, int h, const PlotLimits& l)
{
    PixelMap m;
    m.sx = static_cast<float>(-w / double(l.xmin - l.xmax));
    m.ox = 0 - l.xmin * m.sx;
    m.sy = static_cast<float>(h / double(l.ymin - l.ymax));
    m.oy = static_cast<float>(h - l.ymin * m.sy);
    return m;
}

namespace {

int truncated(double v)
{
    // NaN fails to equal itself and becomes 0. Other values are clamped before the cast, since
    // converting a double outside the int range is undefined.
    if (!(v == v))
        return 0;
    return static_cast<int>(std::clamp(v, -2.0e9, 2.0e9));
}

}  // namespace

Pixel toPixel(const PixelMap& map, PlotPoint p)
{
    return {truncated(map.x(p.x)), truncated(map.y(p.y))};
}

bool degenerateLimits(const PlotLimits& l)
{
    // Written as a negated >= so that NaN limits count as degenerate too. Reversed limits are
    // caught as well, their span being negative.
    return !(l.xmax - l.xmin >= 0.01f) || !(l.ymax - l.ymin >= 0.00001f) || !finitePoint({l.xmin, l.ymin}) ||
           !finitePoint({l.xmax, l.ymax});
}

// Saturation and lightness are percentages and hue is in degrees. The result holds red in the low
// byte, then green, then blue: hue 120 at 100 and 50 gives pure green, 65280.
std::uint32_t hslToColor(float hue, float saturation, float lightness)
{
    const double l = std::clamp<double>(lightness, 0, 100) * 0.01;
    const double s = std::clamp<double>(saturation, 0, 100) * 0.01;
    const double h = std::fmod(double(hue), 360.0);
    const double C = (1 - std::fabs(2 * l - 1)) * s;
    const double X = C * (1 - std::fabs(std::fmod(h / 60, 2.0) - 1));
    const double m = l - C / 2;
    double r, g, b;
    if (h < 60)
        r = C, g = X, b = 0;
    else if (h < 120)
        r = X, g = C, b = 0;
    else if (h < 180)
        r = 0, g = C, b = X;
    else if (h < 240)
        r = 0, g = X, b = C;
    else if (h < 300)
        r = X, g = 0, b = C;
    else
        r = C, g = 0, b = X;
    // Scaling by 255.9 and clamping to 255 lets a full channel reach 255 although the cast
    // truncates.
    auto channel = [m](double v) { return static_cast<std::uint32_t>(std::clamp((v + m) * 255.9, 0.0, 255.0)); };
    return channel(r) + 256 * channel(g) + 65536 * channel(b);
}

QColor qColor(std::uint32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// ---------------------------------------------------------------------------
// Images

PlotImage::PlotImage(QWidget* parent) : QWidget(parent)
{
    canvasFont = plotFont(0);
}

void PlotImage::resizeBitmap()
{
    // At least one pixel each way, because a QImage of zero size is null and cannot be painted on.
    // The new bitmap is blank, so the plot must be drawn again after a resize.
    bitmap = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
}

// Positions are relative to the top-level window, so subtracting those of two images converts
// coordinates from one to the other.
QPoint PlotImage::formPos() const
{
    return mapTo(window(), QPoint(0, 0));
}

void PlotImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, bitmap);
}

namespace {

void mouseCall(const std::function<void(QMouseEvent*)>& handler, QMouseEvent* event)
{
    // An unset handler is skipped, as calling an empty std::function throws.
    if (handler)
        guarded([&] { handler(event); });
}

}  // namespace

void PlotImage::mousePressEvent(QMouseEvent* event)
{
    mouseCall(onMousePress, event);
}

void PlotImage::mouseMoveEvent(QMouseEvent* event)
{
    mouseCall(onMouseMove, event);
}

void PlotImage::mouseReleaseEvent(QMouseEvent* event)
{
    mouseCall(onMouseRelease, event);
}

// Stores the images without choosing where to draw; the setLayout functions set text and plot1,
// and setLayoutDouble also sets plot2.
void initPlotPanel(PlotPanel& panel, PlotImage* frame, PlotImage* single, PlotImage* upper, PlotImage* lower)
{
    panel.frame = frame;
    panel.single = single;
    panel.upper = upper;
    panel.lower = lower;
}

namespace {

void showImage(PlotImage* image, bool shown)
{
    if (image)
        image->setVisible(shown);
}

}  // namespace

// Hides the plots, yet plot1 still points to the single image, so drawing goes on into its hidden
// bitmap.
void setLayoutNone(PlotPanel& panel)
{
    panel.layout = PlotLayout::None;
    showImage(panel.frame, true);
    panel.text = panel.frame;
    showImage(panel.single, false);
    panel.plot1 = panel.single;
    showImage(panel.upper, false);
    showImage(panel.lower, false);
}

void setLayoutSingle(PlotPanel& panel)
{
    panel.layout = PlotLayout::Single;
    showImage(panel.frame, true);
    showImage(panel.single, true);
    panel.text = panel.frame;
    panel.plot1 = panel.single;
    showImage(panel.upper, false);
    showImage(panel.lower, false);
}

void setLayoutDouble(PlotPanel& panel)
{
    // A panel lacking either half image falls back to the single layout.
    if (!panel.upper || !panel.lower) {
        setLayoutSingle(panel);
        return;
    }
    panel.layout = PlotLayout::Double;
    showImage(panel.frame, true);
    showImage(panel.upper, true);
    showImage(panel.lower, true);
    showImage(panel.single, false);
    panel.text = panel.frame;
    panel.plot1 = panel.upper;
    panel.plot2 = panel.lower;
}

// One cell width is enough for placing text because plotFont asks for a fixed-pitch font. Call
// this again after changing the frame's canvasFont, or centred and right-aligned text will be
// misplaced.
void measurePlotFont(PlotPanel& panel)
{
    if (!panel.frame)
        return;
    const QFontMetrics metrics(panel.frame->canvasFont);
    panel.charWidth = metrics.horizontalAdvance(QStringLiteral("  ")) - metrics.horizontalAdvance(QStringLiteral(" "));
    panel.charHeight = metrics.height();
}

// ---------------------------------------------------------------------------
// Drawing

namespace {

constexpr int TICK = 4;

QString cut(const std::string& text, std::size_t most)
{
    // Latin-1 turns each byte into one character, so the length of the result can be multiplied by
    // the cell width.
    return QString::fromLatin1(text.substr(0, most));
}

// y is the top of the text; adding the ascent gives the baseline that drawText expects. Rotated
// text runs upwards from (x, y), and the painter's transform is restored afterwards.
void textAt(QPainter& painter, const PlotImage& image, int x, int y, const QString& text)
{
    const QFontMetrics metrics(image.canvasFont);
    if (image.rotatedFont) {
        painter.save();
        painter.translate(x, y);
        painter.rotate(-90);
        painter.drawText(QPoint(0, metrics.ascent()), text);
        painter.restore();
    } else {
        painter.drawText(QPoint(x, y + metrics.ascent()), text);
    }
}

// A painter on an image's bitmap with its font and a white brush.
class Canvas {
public:
    explicit Canvas(PlotImage& image) : image_(image), painter_(&image.bitmap)
    {
        painter_.setFont(image.canvasFont);
        painter_.setBrush(Qt::white);
        // Text is drawn on the white brush, over the grid.
        painter_.setBackground(Qt::white);
        painter_.setBackgroundMode(Qt::OpaqueMode);
    }
    // The painter must finish with the bitmap before it is shown. update() queues a paintEvent
    // instead of painting at once.
    ~Canvas()
    {
        painter_.end();
        image_.update();
    }

    QPainter& painter() { return painter_; }

    void pen(std::uint32_t colour, int width, Qt::PenStyle style = Qt::SolidLine)
    {
        // Square caps close the joints of wide segments; round ones cost
        // several times as much to fill.
        QPen pen(qColor(colour), width, style, Qt::SquareCap, Qt::RoundJoin);
        painter_.setPen(pen);
    }
    // A one-pixel border in the pen's colour on white.
    void clear() { painter_.drawRect(0, 0, image_.bitmap.width() - 1, image_.bitmap.height() - 1); }
    void line(int x1, int y1, int x2, int y2) { painter_.drawLine(x1, y1, x2, y2); }
    // The pen is put back afterwards, so ticks and lines drawn next keep their own colour and
    // style.
    void text(int x, int y, std::uint32_t colour, const QString& text)
    {
        const QPen saved = painter_.pen();
        painter_.setPen(qColor(colour));
        textAt(painter_, image_, x, y, text);
        painter_.setPen(saved);
    }

private:
    PlotImage& image_;
    QPainter painter_;
};

// Any number other than 1 selects plot 2. The result may be null, which callers check.
PlotImage* target(PlotPanel& panel, int which)
{
    return which == 1 ? panel.plot1 : panel.plot2;
}

// Replaces the axes when the limits cannot be mapped: the plot is blanked with a message, and
// ymax, ymin and xmin are printed around it so that the bad range can be read. A limit that is not
// finite prints as an empty text.
void drawErrorDisplay(PlotPanel& panel, PlotImage& P, PlotImage& T, Canvas& t, std::uint32_t textColour,
                      const PlotLimits& limits, const std::string& yFormat)
{
    const int W = P.bitmap.width();
    const int H = P.bitmap.height();
    const double cw = panel.charWidth;
    const double ch = panel.charHeight;
    const QPoint p = P.formPos();
    const QPoint tp = T.formPos();
    {
        Canvas c(P);
        c.pen(0, 1);
        c.clear();
        c.text(0, 0, textColour, QStringLiteral("Error in range"));
    }
    // Adding the plot's form position and subtracting the text image's moves a point onto the text
    // image. A plot 300 wide at x = 120, with the text image at 100, has its right edge at 320
    // there.
    const int x = truncated(W + p.x() - tp.x() + 0.5 * cw);
    t.text(x, truncated(p.y() - tp.y() - 0.5 * ch), textColour, cut(formatLabel(yFormat, limits.ymax), 39));
    t.text(x, truncated(p.y() + H - tp.y() - 0.5 * ch), textColour, cut(formatLabel(yFormat, limits.ymin), 39));
    const QString xmin = cut(formatLabel(yFormat, limits.xmin), 39);
    t.text(truncated(p.x() - tp.x() - xmin.size() * cw * 0.5), truncated(H - tp.y() + p.y() + 0.2 * ch), textColour, xmin);
}

// One drawing of the axes: the plot's canvas, the text canvas around it and
// where the plot lies on the text image.
struct AxesDrawing {
    // The canvases and limits are references, so an AxesDrawing must not outlive them.
    Canvas& c;
    Canvas& t;
    const PlotLimits& limits;
    std::uint32_t colour, textColour;
    int W, H;
    double cw, ch;
    QPoint pp, tp;
    PixelMap map;
    bool labelled;  // the bottom plot carries the x labels and caption

    int px(double v) const { return truncated(map.x(static_cast<float>(v))); }
    int py(double v) const { return truncated(map.y(static_cast<float>(v))); }
    void frame();
    // Minor and major ticks, the dotted grid and the labels.
    void xAxis();
    void xCaption(const std::string& xTitle);
    // Also the zero line and the labels of both ends.
    void yAxis(const std::string& yFormat);
};

// Erases the plot, so it must run before the axes. It also sets the solid pen that xAxis uses for
// its minor ticks.
void AxesDrawing::frame()
{
    c.pen(colour, 1);
    c.clear();
}

void AxesDrawing::xAxis()
{
    AxisScale s = niceScale(limits.xmin, limits.xmax);
    for (double v : ticksDown(s.minorMax, s.minorStep, limits.xmin - 0.1 * s.minorStep)) {
        if (v < limits.xmin || v > limits.xmax)
            continue;
        c.line(px(v), H, px(v), H - TICK);
        c.line(px(v), 0, px(v), TICK);
    }
    for (const TickLabel& tick : xTickLabels(limits)) {
        const double v = tick.value;
        const int x = px(v);
        // No grid line is drawn within a tenth of a step of the left border, where it would run
        // along the frame.
        if (v > limits.xmin + 0.1 * s.step) {
            c.pen(colour, 1, Qt::DotLine);
            c.line(x, 16, x, H - 16);
            c.pen(colour, 1);
        }
        c.line(x, H, x, H - 2 * TICK);
        c.line(x, 0, x, 2 * TICK);
        if (labelled) {
            const QString label = cut(tick.text, 39);
            t.text(truncated(x - label.size() * cw * 0.5 - tp.x() + pp.x()), truncated(H - tp.y() + pp.y() + 0.2 * ch),
                   textColour, label);
        }
    }
}

void AxesDrawing::xCaption(const std::string& xTitle)
{
    const QString title = cut(xTitle, 39);
    // The tick labels start 0.2 of a character height below the plot, so the caption at about 1.1
    // heights falls on the line under them.
    t.text(truncated((W - title.size() * cw) * 0.5 + pp.x() - tp.x()), truncated(1.1 * ch + pp.y() + H - tp.y() - 1),
           textColour, title);
}

void AxesDrawing::yAxis(const std::string& yFormat)
{
    const AxisScale s = niceScale(limits.ymin, limits.ymax);
    auto zeroLine = [&](double v) {
        // Ticks are computed as start plus k steps, so zero is recognised within a tolerance
        // instead of by equality.
        if (std::fabs(v) < 1e-8) {
            c.pen(colour, 1, Qt::DotLine);
            c.line(0, py(v), W, py(v));
            c.pen(colour, 1);
        }
    };
    // Ticks below ymin are not filtered out here: they map to rows beyond H and are clipped by the
    // bitmap.
    for (double v : ticksUp(s.minorMin, s.minorStep, limits.ymax + 0.1 * s.minorStep)) {
        zeroLine(v);
        c.line(0, py(v), TICK, py(v));
        c.line(W, py(v), W - TICK, py(v));
    }
    const int labelX = truncated(W + pp.x() - tp.x() + 0.5 * cw);
    for (const TickLabel& tick : yTickLabels(limits, yFormat)) {
        const double v = tick.value;
        const int y = py(v);
        zeroLine(v);
        c.pen(colour, 1, Qt::DotLine);
        c.line(16, y, W - 16, y);
        c.pen(colour, 1);
        c.line(0, y, 2 * TICK, y);
        c.line(W, y, W - 2 * TICK, y);
        t.text(labelX, truncated(y + pp.y() - tp.y() - 0.5 * ch), textColour, cut(tick.text, 39));
    }
    // The ends show the actual limits, not the rounded scale; yTickLabels has left room for them.
    t.text(labelX, truncated(pp.y() - tp.y() - 0.5 * ch + 1), textColour, cut(formatLabel(yFormat, limits.ymax), 39));
    t.text(labelX, truncated(pp.y() + H - tp.y() - 0.5 * ch + 1), textColour,
           cut(formatLabel(yFormat, limits.ymin), 39));
}

}  // namespace

void drawAxes(PlotPanel& panel, std::uint32_t colour, std::uint32_t textColour, const PlotLimits& limits,
              const std::string& yFormat, const std::string& xTitle, int which)
{
    PlotImage* P = target(panel, which);
    PlotImage* T = panel.text;
    if (!P || !T)
        return;
    // This canvas stays open while another paints the plot, so the text image and the plot must be
    // different images: Qt allows one active painter per image.
    Canvas t(*T);
    // Drawing plot 1 clears the shared text image, which would wipe plot 2's labels; plot 1 must
    // therefore be drawn first.
    if (which == 1) {
        t.pen(colour, 1);
        t.clear();
    }
    if (degenerateLimits(limits)) {
        drawErrorDisplay(panel, *P, *T, t, textColour, limits, yFormat);
        return;
    }
    const int W = P->bitmap.width();
    const int H = P->bitmap.height();
    const double cw = panel.charWidth;
    const double ch = panel.charHeight;
    const QPoint pp = P->formPos();
    const QPoint tp = T->formPos();
    const PixelMap map = pixelMap(W, H, limits);
    // Only the lowest plot, plot N of N, carries the x labels and title.
    const bool labelled = which == static_cast<int>(panel.layout);

    Canvas c(*P);
    AxesDrawing axes{c, t, limits, colour, textColour, W, H, cw, ch, pp, tp, map, labelled};
    axes.frame();
    axes.xAxis();
    if (labelled)
        axes.xCaption(xTitle);
    axes.yAxis(yFormat);
}

// Right-aligns the text with one free cell at the edge: 10 characters of width 8 on a bitmap 400
// wide start at 312. Row 0 begins 10 pixels down.
void plotText(PlotPanel& panel, int row, std::uint32_t colour, int which, const std::string& text)
{
    PlotImage* P = target(panel, which);
    if (!P)
        return;
    const QString shown = cut(text, 199);
    Canvas c(*P);
    c.text(P->bitmap.width() - (shown.size() + 1) * panel.charWidth, row * panel.charHeight + 10, colour, shown);
}

// Joins the points from newest to oldest, in the order of newestFirst but without copying them.
// Call it after drawAxes, which erases the plot.
void drawSeries(PlotPanel& panel, std::uint32_t colour, const PlotLimits& limits, int which,
                const PlotSeries& series)
{
    PlotImage* P = target(panel, which);
    if (!P || !series.visible || degenerateLimits(limits) || series.empty())
        return;
    const PixelMap map = pixelMap(P->bitmap.width(), P->bitmap.height(), limits);
    constexpr double NEAR = 200000000;
    // Segments, not one polyline: a wide polyline is joined as a whole and
    // costs far more than the same lines drawn one by one.
    std::vector<QLine> lines;
    lines.reserve(series.count());
    bool started = false;
    QPoint last;
    auto visit = [&](int slot) {
        const PlotPoint& p = series.points[slot];
        const double x = map.x(p.x);
        const double y = map.y(p.y);
        // Rejects NaN as well as far-off pixels, which keeps the int casts in range. A skipped
        // point leaves no gap: last stays put, so its neighbours are joined directly.
        if (!(std::fabs(x) <= NEAR && std::fabs(y) <= NEAR))
            return;
        const QPoint here(static_cast<int>(x), static_cast<int>(y));
        if (started)
            lines.emplace_back(last, here);
        last = here;
        started = true;
    };
    for (int i = series.pos; i >= 0; --i)
        visit(i);
    if (series.wrapped)
        for (int i = series.capacity - 1; i > series.pos; --i)
            visit(i);
    // A single usable point makes no segment, so nothing is drawn and no repaint is requested.
    if (lines.empty())
        return;
    Canvas c(*P);
    c.pen(colour, plotLineWidth());
    c.painter().drawLines(lines.data(), static_cast<int>(lines.size()));
}

namespace {

// The markers' pen and brush are those of the curves; nothing on degenerate limits.
template <class Draw>
void drawMarker(PlotPanel& panel, std::uint32_t colour, const PlotLimits& limits, Draw draw)
{
    if (!panel.plot1 || degenerateLimits(limits))
        return;
    const PixelMap map = pixelMap(panel.plot1->bitmap.width(), panel.plot1->bitmap.height(), limits);
    Canvas c(*panel.plot1);
    c.pen(colour, plotLineWidth());
    draw(c, map);
}

}  // namespace

void drawSegment(PlotPanel& panel, std::uint32_t colour, const PlotLimits& limits, PlotPoint p1, PlotPoint p2)
{
    if (!finitePoint(p1) || !finitePoint(p2))
        return;
    drawMarker(panel, colour, limits, [&](Canvas& c, const PixelMap& map) {
        const Pixel a = toPixel(map, p1);
        const Pixel b = toPixel(map, p2);
        c.line(a.px, a.py, b.px, b.py);
    });
}

void drawCross(PlotPanel& panel, std::uint32_t colour, const PlotLimits& limits, PlotPoint p)
{
    if (!finitePoint(p))
        return;
    drawMarker(panel, colour, limits, [&](Canvas& c, const PixelMap& map) {
        const Pixel a = toPixel(map, p);
        c.line(a.px - 10, a.py, a.px + 10, a.py);
        c.line(a.px, a.py - 10, a.px, a.py + 10);
    });
}

void drawZeroTick(PlotPanel& panel, std::uint32_t colour, const PlotLimits& limits, float x)
{
    if (!std::isfinite(x))
        return;
    drawMarker(panel, colour, limits, [&](Canvas& c, const PixelMap& map) {
        const int H = panel.plot1->bitmap.height();
        const double r = map.oy;
        // map.oy is the row of y = 0, held at an edge when zero is out of range. With y from 2 to
        // 10 and H = 400, oy is 500, so the tick is centred on row 400 and its upper half shows.
        const int row = r < 0 ? 0 : r > H ? H : truncated(r);
        const int px = truncated(map.x(x));
        c.line(px, row - 14, px, row + 14);
    });
}

void blankImage(PlotImage& image)
{
    Canvas c(image);
    c.painter().setPen(Qt::NoPen);
    // Without a pen no border appears, and reaching one pixel past each side makes the white brush
    // cover the whole bitmap.
    c.painter().drawRect(-1, -1, image.bitmap.width() + 2, image.bitmap.height() + 2);
}

void drawImageText(PlotImage& image, int x, int y, std::uint32_t colour, const std::string& text)
{
    Canvas c(image);
    c.text(x, y, colour, cut(text, 199));
}

// Both dimensions must reach a bound to get the larger class: 1000 by 600 gives 1, since 600 is
// below 630.
int plotSizeClass(QSize size)
{
    if (size.width() < 720 || size.height() < 500)
        return 0;
    if (size.width() < 890 || size.height() < 630)
        return 1;
    return 2;
}

QFont plotFont(int sizeClass)
{
    QFont font(QStringLiteral("Lucida Console"));
    // The hint and fixed pitch steer Qt to another monospaced font where the named one is absent;
    // text placement relies on equal character widths.
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(sizeClass == 2 ? 16 : sizeClass == 1 ? 14 : 12);
    font.setWeight(sizeClass == 0 ? QFont::Normal : QFont::DemiBold);
    return font;
}

int plotLineWidth()
{
    // Before the settings object exists the width is 1; a configured width is held to 1 to 4
    // pixels.
    return forms::selCon ? std::clamp(forms::selCon->PlotLineWidth, 1, 4) : 1;
}

PlotSettings plotSettings;
// The starting ranges are wide enough to pass degenerateLimits, so axes can be drawn before data
// arrives.
PlotLimits spectrumLimits{0, 64, -1, 1};

std::string formatValue(const char* format, double value)
{
    char text[200];
    // The format goes to snprintf only if isConcFormat accepts it, because a wrong conversion
    // would misread the argument. Longer results are cut at 199 characters.
    std::snprintf(text, sizeof text, isConcFormat(format) ? format : DEFAULT_CONC_FORMAT, value);
    return text;
}

QRect plotArea(QSize frame, int sizeClass, const QFont& font)
{
    const bool large = sizeClass == 2;
    const int left = 20;
    const int top = 6;
    // Height taken off the frame, top margin included. The labels and caption need about 2.2 font
    // heights: a height of 16 gives 36 + 6 + 2 = 44, which replaces the usual 37.
    const int below = std::max(large ? 45 : 37, top + static_cast<int>(std::ceil(2.2 * QFontMetrics(font).height())) + 2);
    // What is taken off leaves the left margin and, right of the plot, room for the y labels: a
    // frame 900 wide in class 2 gives a plot of 765 with 115 free on its right.
    const int width = frame.width() - 105 - (large ? 30 : sizeClass == 1 ? 10 : 0);
    return QRect(left, top, width, frame.height() - below);
}
