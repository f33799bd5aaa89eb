// The trend-graph window: the recent history of up to four measured
// quantities as one or two trend plots over a time window ending now.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "data/instrument_vars.h"
#include "kit/form_kit.h"
#include "kit/forms.h"
#include "readings/kx6graph.h"

constexpr int TREND_POINTS = 1440;
// The trend's state, in one record with one reset.
struct TrendState {
    // The instant and the averaged value of each trend quantity, for the whole run.
    PlotSeries trendInst[4];
    PlotSeries trendAvg[4];
    // The scheduler's time of the first point, from which the time axis counts.
    std::optional<std::int64_t> trendStart;

    TrendState() { reset(); }
    // Empty series; the next point starts the time axis again.
    void reset();
};

extern TrendState trend;

// Appends the newest record to the trends it feeds; `nowSeconds` is the
// scheduler's monotonic clock, so the time axis never jumps with the wall clock.
void plotReadings(const ReadingsRecord& readings, std::int64_t nowSeconds);

// Name of trend index 0..3 in the image's main mode.
std::string seriesName(int index, const InstrumentVars& vars = instrumentVars);

// Flips "Show plot" toggle `index` of the four; with more than two then on, the
// highest-numbered other one that is on goes off.
void toggleShowPlot(int tags[4], int index);

// "(%2.1f , %4.3f)": the time and the value under pixel (x, y) of a w x h plot.
std::string trendReadout(float window, float ymin, float ymax, int x, int y, int w, int h);

// A clickable bevelled switch showing "On" or "Off".
class TogglePanel : public QFrame {
public:
    TogglePanel(QWidget* parent, std::function<void()> click);
    QLabel* caption;
    QPushButton* button;  // no size: its key (Alt+H) focuses the toggle, its click toggles

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Space or Enter on the focused toggle toggles it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> click_;
};

// A caption-less strip that reports a mouse release.
class ClickStrip : public QLabel {
public:
    ClickStrip(QWidget* parent, std::function<void(QMouseEvent*)> release);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void(QMouseEvent*)> release_;
};

// What both plot windows have: the frame image with the vertical title image
// left of it and, below them, the cursor read-out and the instrument number.
struct PlotWindowFrame {
    PlotImage* frame;
    PlotImage* title;
    QLabel* readout;
    QLabel* caption;  // "Instrument no:"
    QLabel* serial;
    QVBoxLayout* content;  // the two rows; the window adds its own below
};
PlotWindowFrame makePlotWindowFrame(QWidget* form, const QString& widestReadout);
// A plot image: on the form beside the frame image, which is disabled, so
// that it gets the mouse.
PlotImage* makePlotImage(QWidget* form);

// The click strips right of and below a plot on its frame image.
void placeAxisStrips(const QWidget* frame, QRect plot, QWidget* right, QWidget* below);

class TfrmInstReadGraph : public TForm {
    Q_OBJECT
public:
    explicit TfrmInstReadGraph(QWidget* parent = nullptr);

    void DrawPlots();
    // Without a sender: only resynchronises switches, layout and plots.
    void SBToggle(QObject* sender);
    void Label10MouseUp(int y);
    void Label11MouseUp();
    void ImageMouseMove(PlotImage* image, int x, int y);
    void FormResize();
    void Button2Click();

    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers) override;

    PlotImage* Image1;  // frame
    PlotImage* Image2;  // upper
    PlotImage* Image3;  // lower
    PlotImage* Image4;  // single
    PlotImage* Image5;  // vertical names
    ClickStrip* Label10;
    ClickStrip* Label11;
    QLabel* Label12;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QFrame* Panel1;
    QFrame* Panel2;
    QFrame* Panel3;
    QFrame* Panel4;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    TogglePanel* plotToggle[4];     // Panel8, Panel6, Panel9, Panel11
    TogglePanel* instantToggle[4];  // Panel5, Panel7, Panel10, Panel12
    QPushButton* Button2;

    PlotPanel panel;
    int sizeClass = 0;
    int shownMainMode = 0;

protected:
    void FormShow() override;
    void FormActivate() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setPlotFonts();
    void setTitles();
    void setUpPanel();
    void placeImages();
    int shownPlots() const;
};
