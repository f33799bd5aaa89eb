// Values from the analyser that are not numbers ("nan", "inf", "1e999") or
// that are far too large: the windows that show readings show each as what it
// is in its own label, never the reading before it, and keep their size.
#include "measure_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "link/input_ring.h"
#include "link/requests.h"
#include "link/serial.h"
#include "platform/tcp_socket.h"
#include "readings/kx6InstReadGraph.h"
#include "readings/kx6InstReadSecHarm.h"
#include "readings/kx6MinMaxDlg.h"
#include "readings/kx6SelLogVar.h"
#include "readings/kx6graph.h"
#include "service/connection/kx6mainf.h"
#include "tests/support/analyser_peer.h"

namespace {

// Every float the readings frames carry, the spectrum's curves included.
void setEveryFloat(ReadingsRecord& r, float v)
{
    for (int i = 0; i < MAX_GAS_LINES; ++i)
        r.peakSignal[i] = r.linePosition[i] = r.gasConcInst[i] = r.gasConcAvg[i] = r.gasConcVar[i] = r.lineWidth[i] =
            r.peakRatio[i] = r.correction[i] = v;
    r.spectralTempInst = r.spectralTempAv = r.spectralTempVar = v;
    r.transmission = r.gasTemperature = r.gasPressure = r.laserTemp = r.laserTempErr = r.peltierPump = r.modAmpl =
        r.ruTemp = r.tuTemp = r.airPressure = r.inputExtra = r.dryConversionFactor = v;
    for (SpectrumPoint& p : r.spectrum)
        p.harm = p.harm1F = p.harm2F = p.backgr = v;
}

// A label holds a number when it begins with one (a unit may follow).
bool holdsANumber(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    return end != begin && std::isfinite(value) && text.find("nan") == std::string::npos &&
           text.find("inf") == std::string::npos;
}

struct Unfit {
    const char* name;
    float value;
    const char* sentAs;  // the field text on the wire in place of the fake's "inf"
    const char* shownAs;  // what a label shows; none: a number
};

const Unfit unfitValues[] = {
    // A NaN travels as "0.0" and "nan" is read as 0: the link gives 0.
    {"nan", INFINITY, "nan", nullptr},      {"inf", INFINITY, nullptr, "inf"},
    {"-inf", -INFINITY, nullptr, "-inf"},   {"1e999", INFINITY, "1e999", "inf"},
    {"3.4e38", 3.4e38f, nullptr, nullptr},  {"-3.4e38", -3.4e38f, nullptr, nullptr},
};

// The label shows the value sent: the word for one that is not a number
// (a unit may follow), else a number.
bool shows(const std::string& text, const Unfit& u)
{
    if (!u.shownAs)
        return holdsANumber(text);
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return false;
    const std::string word = text.substr(start, text.find(' ', start) - start);
    return word == u.shownAs;
}

class UnfitValues : public MeasureTest {
protected:
    void SetUp() override
    {
        MeasureTest::SetUp();
        peer = std::make_unique<AnalyserPeer>();
        fillImage(7);  // three lines and the spectral temperature
        instrumentVars.settings.airPressSensor = 1;
        peer->state()->vars = instrumentVars;
        openTcpLinkTo(*peer);
        ASSERT_TRUE(CS().active());
    }
    void TearDown() override
    {
        frmSelCon->Timer1->stop();
        MeasureTest::TearDown();
        peer.reset();
        initInputBuffer(linkState.com);
    }

    void send(const Unfit& u)
    {
        auto state = peer->state();
        setEveryFloat(state->vars.readings, u.value);
        state->readingsTexts.clear();
        if (u.sentAs)
            state->readingsTexts["inf"] = u.sentAs;
    }

    static std::vector<QLabel*> valueLabels()
    {
        TfrmInstReadText& w = *frmInstReadText;
        std::vector<QLabel*> labels{w.LabelTransmisVal, w.LabelGasTempVal, w.LabelGasPressVal, w.LabelDryConvtVal,
                                    w.Label67,          w.Label68,         w.Label69,          w.Label52,
                                    w.Label53,          w.Label54,         w.Label55,          w.Label56,
                                    w.Label57,          w.Label75,         w.Label58};
        for (int c = 0; c < 3; ++c)
            for (int r = 1; r < 7; ++r)
                labels.push_back(w.column[c][r]);
        return labels;
    }

    std::unique_ptr<AnalyserPeer> peer;
};

TEST_F(UnfitValues, TheMeasurementWindowShowsEachValueAndKeepsItsWidth)
{
    showWindow(Access::Service);
    ASSERT_TRUE(getReadings(instrumentVars.readings));
    refresh();
    QApplication::processEvents();
    const int width = frmInstReadText->width();
    for (const Unfit& u : unfitValues) {
        SCOPED_TRACE(u.name);
        send(u);
        ASSERT_TRUE(getReadings(instrumentVars.readings));
        refresh();
        QApplication::processEvents();
        for (QLabel* label : valueLabels()) {
            if (label->isVisibleTo(frmInstReadText)) {
                EXPECT_TRUE(shows(text(label), u)) << text(label);
            }
        }
        EXPECT_EQ(frmInstReadText->width(), width);
    }
}

TEST_F(UnfitValues, TheSelectionWindowShowsEachValueAndKeepsItsWidth)
{
    TfrmSelLogVar& w = *frmSelLogVar;
    w.show();
    ASSERT_TRUE(getReadings(instrumentVars.readings));
    w.ShowValues();
    QApplication::processEvents();
    // The captions that show a float reading: every one holds a number now.
    // (Max. and Dark Direct are integers on the wire.)
    std::vector<QAbstractButton*> values;
    for (QAbstractButton* box : w.findChildren<QAbstractButton*>())
        if (box->isVisibleTo(&w) && holdsANumber(fromQ(box->text())) && box != w.Label50 && box != w.Label51)
            values.push_back(box);
    for (QLabel* label : w.findChildren<QLabel*>())
        ASSERT_FALSE(label->isVisibleTo(&w) && holdsANumber(text(label))) << "a reading in a plain label";
    ASSERT_GE(values.size(), 20u);
    const int width = w.width();
    for (const Unfit& u : unfitValues) {
        SCOPED_TRACE(u.name);
        send(u);
        ASSERT_TRUE(getReadings(instrumentVars.readings));
        w.ShowValues();
        QApplication::processEvents();
        for (QAbstractButton* box : values)
            EXPECT_TRUE(shows(fromQ(box->text()), u)) << fromQ(box->text());
        EXPECT_EQ(w.width(), width);
    }
}

TEST_F(UnfitValues, PlotsLeaveSuchPointsOutOfTheirScalesAndLabels)
{
    for (const Unfit& u : unfitValues) {
        SCOPED_TRACE(u.name);
        // Half the spectrum carries the value; the rest is an ordinary curve.
        {
            auto state = peer->state();
            ReadingsRecord& r = state->vars.readings;
            for (int i = 0; i < SPECTRUM_POINTS; ++i)
                r.spectrum[i].harm = r.spectrum[i].harm1F = i < 32 ? u.value : 0.01f * i;
            r.gasConcInst[0] = r.linePosition[0] = r.peakSignal[0] = u.value;
            state->readingsTexts.clear();
            if (u.sentAs)
                state->readingsTexts["inf"] = u.sentAs;
        }
        TfrmInstReadSecHarm& s = *frmInstReadSecHarm;
        s.firstShowing = false;
        s.show();
        s.ButtonReloadClick();
        s.ButtonAutoscaleClick();
        const PlotLimits l = spectrumLimits;
        for (float v : {l.xmin, l.xmax, l.ymin, l.ymax})
            EXPECT_TRUE(std::isfinite(v)) << v;
        if (u.shownAs && std::strstr(u.shownAs, "inf")) {  // the ordinary half (0.32 .. 0.63) alone sets the scale
            EXPECT_FLOAT_EQ(l.ymin, 0.3f);
            EXPECT_FLOAT_EQ(l.ymax, 0.65f);
        }
        // The axis dialog prints the range with the scale's label format.
        s.Label10MouseUp();
        ASSERT_TRUE(dlgMinMax->isVisible());
        EXPECT_TRUE(holdsANumber(dlgMinMax->Edit1->text().toStdString())) << dlgMinMax->Edit1->text().toStdString();
        EXPECT_TRUE(holdsANumber(dlgMinMax->Edit2->text().toStdString())) << dlgMinMax->Edit2->text().toStdString();
        dlgMinMax->CancelBtnClick();
        s.hide();
        EXPECT_TRUE(texts().empty()) << texts().front();
    }
}

}  // namespace
