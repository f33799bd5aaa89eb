// The measurement window shows every caption, button and value whole, in every
// main mode and access mode, with and without the extra readings and while the
// update period is being edited, at the usual and at a larger font.
#include "measure_fixture.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>

#include "data/instrument_vars.h"
#include "kit/form_layout.h"
#include "readings/kx6ReadThread.h"
#include "service/connection/kx6mainf.h"
#include "tests/support/clipped_texts.h"
#include "tests/support/font_scale.h"

namespace {

class MeasureLayout : public MeasureTest, public ::testing::WithParamInterface<double> {};

// Layouts settle in posted requests, a window's after its panels'.
void settle()
{
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The lowest edge of a visible control in the window, in its coordinates.
int contentBottom(QWidget* window)
{
    int bottom = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                             qobject_cast<QLineEdit*>(w) || qobject_cast<QMenuBar*>(w);
        if (control && w->isVisible() && !w->size().isEmpty())
            bottom = std::max(bottom, w->mapTo(window, QPoint(0, w->height())).y());
    }
    return bottom;
}

}  // namespace

TEST_P(MeasureLayout, NoTextIsCutInAnyMode)
{
    const ScaledFont font(GetParam());
    recreateForms();
    frmSelCon->hide();
    TfrmInstReadText& w = *frmInstReadText;
    instrumentVars.settings.airPressSensor = 1;
    instrumentVars.settings.serviceFlags = SERVICE_FLAG_INSTR_SERVICE_MODE;
    for (Access accessMode : {Access::Service, Access::User}) {
        for (int mainMode = 0; mainMode <= 7; ++mainMode) {
            SCOPED_TRACE(testing::Message() << "access mode " << int(accessMode) << ", main mode " << mainMode);
            fillImage(mainMode);
            instrumentVars.config.dryBasis = 1;
            showWindow(accessMode);
            for (bool extras : {true, false}) {
                if ((tag(w.Panel8) != 0) != extras)
                    w.SpeedButton1Click();
                refresh();
                EXPECT_EQ(clippedTexts(&w), QStringList{}) << "extra readings " << extras;
            }
            frmSelCon->ReadingsThread->FailCount = 1;  // "No connection"
            refresh();
            frmSelCon->ReadingsThread->FailCount = 0;
            w.ButtonUpdatePeriodClick();
            EXPECT_EQ(clippedTexts(&w), QStringList{}) << "editing the update period";
            w.EditUpdatePeriodExit();
            w.hide();
        }
    }
}

// The window ends one margin below its lowest control, and editing the update
// period changes no size of it: the button makes room for the edit.
TEST_P(MeasureLayout, NoEmptyBandBelowAndTheSameSizeWhileThePeriodIsEdited)
{
    const ScaledFont font(GetParam());
    recreateForms();
    frmSelCon->hide();
    TfrmInstReadText& w = *frmInstReadText;
    fillImage(2);
    showWindow(Access::Service);
    refresh();
    settle();
    EXPECT_LE(w.height() - contentBottom(&w), windowMargin());
    const QSize shown = w.size();
    w.ButtonUpdatePeriodClick();
    settle();
    EXPECT_EQ(w.size(), shown) << "editing the update period";
    EXPECT_EQ(clippedTexts(&w), QStringList{});
    w.EditUpdatePeriodExit();
    settle();
    EXPECT_EQ(w.size(), shown) << "after the edit";
}

INSTANTIATE_TEST_SUITE_P(Fonts, MeasureLayout, ::testing::Values(1.0, 1.6),
                         [](const auto& info) { return info.param == 1.0 ? "Usual" : "Larger"; });
