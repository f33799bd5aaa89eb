// The second-harmonic spectrum window: the analyser's 64-sample spectrum with
// four related curves, optionally over a reference from a readings file.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdint>

#include "data/instrument_vars.h"
#include "kit/form_kit.h"
#include "kit/forms.h"
#include "readings/kx6graph.h"

class ClickStrip;

// The five curves of one record: second harmonic, the two filters, the
// background and the direct signal.
constexpr int SPECTRUM_CURVES = 5;
struct SeriesSet {
    PlotSeries curve[SPECTRUM_CURVES];
};

// Live colour of curve k, and its paler reference tint.
std::uint32_t spectrumColour(int curve, bool reference);
// Appends the 64 samples of the record to each curve; the direct signal is
// divided by rawCount (when above 0) and turned over.
void fillSeriesSet(SeriesSet& set, const ReadingsRecord& record, float scale, const bool visible[SPECTRUM_CURVES]);
// The legend of gas line `line`: its concentration in its own format (when it
// has the "%X.Yf" shape), the peak's position and, in `peakFormat`, its amplitude.
std::string spectrumLegend(const GaslineVars& line, const ReadingsRecord& record, int lineIndex,
                           const std::string& peakFormat);

// The zoom of a mouse release on a w x h plot, pressed at (ax, ay) and
// released at (x, y); false when it changes nothing.
bool zoomByDrag(PlotLimits& limits, int ax, int ay, int x, int y, int w, int h);
// "(%3.1f, %6.5f)": the sample and the value under pixel (x, y) of a w x h plot.
std::string spectrumReadout(const PlotLimits& limits, int x, int y, int w, int h);
// The y span grows (1.6) or shrinks (0.625) around the value under row y.
void zoomAround(PlotLimits& limits, int y, int h, float factor);

class TfrmInstReadSecHarm : public TForm {
    Q_OBJECT
public:
    explicit TfrmInstReadSecHarm(QWidget* parent = nullptr);

    void ButtonReloadClick();
    bool LoadReadings();
    void Autoscale();
    void Redraw();
    void ButtonAutoscaleClick();
    void ButtonSaveClick();
    void ButtonOpenFileClick();
    void ButtonExitClick();
    void Label10MouseUp();
    void Label11MouseUp();
    void FormResize();
    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers) override;

    PlotImage* Image1;
    PlotImage* Image2;
    PlotImage* Image3;
    ClickStrip* Label10;
    ClickStrip* Label11;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QWidget* Shape1;
    QPushButton* ButtonAutoscale;
    QPushButton* ButtonReload;
    QPushButton* ButtonSave;
    QPushButton* ButtonExit;
    QPushButton* ButtonOpenFile;
    QCheckBox* CheckBoxReference;
    QLineEdit* EditRefScale;
    QCheckBox* CheckBoxHarm;
    QCheckBox* CheckBoxConv1;
    QCheckBox* CheckBoxConv2;
    QCheckBox* CheckBoxBackgr;
    QCheckBox* CheckBoxDirect;

    ReadingsRecord liveReadings{};
    ReadingsRecord referenceReadings{};
    SeriesSet live;
    SeriesSet reference;
    PlotPanel panel;
    int sizeClass = 0;
    bool firstShowing = true;

protected:
    void FormShow() override;
    void FormActivate() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void imageMouseDown(QMouseEvent* event);
    void imageMouseMove(QMouseEvent* event);
    void imageMouseUp(QMouseEvent* event);
    void setUpPanel();
    QCheckBox* curveBox(int curve) const;
    QPoint pressPoint_;
};
