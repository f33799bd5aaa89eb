// The measurement window shows every caption, button and value whole, in every
// main mode and access mode, with and without the extra readings and while the
// update period is being edited, at the usual and at a larger font.
#include "measure_fixture.h"

#include <QPushButton>

#include "data/instrument_vars.h"
#include "readings/kx6ReadThread.h"
#include "service/connection/kx6mainf.h"
#include "tests/support/clipped_texts.h"
#include "tests/support/font_scale.h"

namespace {

class MeasureLayout : public MeasureTest, public ::testing::WithParamInterface<double> {};

}  // namespace

TEST_P(MeasureLayout, NoTextIsCutInAnyMode)
{
    const ScaledFont font(GetParam());
    recreateForms();
    frmSelCon->hide();
    TfrmInstReadText& w = *frmInstReadText;
    instrumentVars.settings.airPressSensor = 1;
    instrumentVars.settings.serviceFlags = SERVICE_FLAG_INSTR_SERVICE_MODE;
    for (int accessMode : {0, 1}) {
        for (int mainMode = 0; mainMode <= 7; ++mainMode) {
            SCOPED_TRACE(testing::Message() << "access mode " << accessMode << ", main mode " << mainMode);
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

INSTANTIATE_TEST_SUITE_P(Fonts, MeasureLayout, ::testing::Values(1.0, 1.6),
                         [](const auto& info) { return info.param == 1.0 ? "Usual" : "Larger"; });
