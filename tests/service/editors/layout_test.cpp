// The info, settings and configuration editors show every caption, button and check box
// whole and keep every control inside the window's margin, on every page and
// for old and new firmware, at the usual and at a larger font.
#include "tests/support/editor_fixture.h"

#include <QTabWidget>

#include <cstring>

#include "data/instrument_vars.h"
#include "kit/form_layout.h"
#include "service/connection/kx6mainf.h"
#include "service/connection/kx6servicemenu.h"
#include "service/editors/kx6InfoVar.h"
#include "service/editors/kx6MeasureConf.h"
#include "service/editors/kx6SettingsVar.h"
#include "tests/support/clipped_texts.h"
#include "tests/support/font_scale.h"

namespace {

// The parameter is the factor handed to ScaledFont. Every instance runs the whole walk through the
// three editors, for both firmware strings.
class EditorLayout : public EditorTest, public ::testing::WithParamInterface<double> {};

}  // namespace

TEST_P(EditorLayout, NoTextIsCut)
{
    // Made before recreateForms(), so that the windows are built under the scaled font, and kept
    // to the end of the test, so that all measuring happens under it.
    const ScaledFont font(GetParam());
    recreateForms();
    for (const char* firmware : {"KX6 firmware #6.1f1-6", "KX6 firmware #6.1b2"}) {
        SCOPED_TRACE(firmware);
        {
            const auto state = peer->state();
            std::strcpy(state->vars.info.progVer, firmware);
            // Ten digits, and above 2147483647, so the serial field has to show a number as wide
            // as its longest caption promises.
            state->vars.info.instSerNo = 4000000000u;
        }
        // The analyser's record and the program's image get the same version, so the editors meet
        // one firmware whichever of the two they go by.
        std::strcpy(instrumentVars.info.progVer, firmware);
        frmServiceMenu->Button6Click();
        EXPECT_EQ(clippedTexts(frmInfoVar), QStringList{}) << "info editor";
        EXPECT_EQ(controlsInMargin(frmInfoVar, windowMargin()), QStringList{}) << "info editor";
        frmInfoVar->hide();
        frmServiceMenu->Button2Click();
        // A tab widget shows one page at a time, so each page is made current before its controls
        // are measured.
        for (int page = 0; page < frmSettingsVar->PageControl1->count(); ++page) {
            frmSettingsVar->PageControl1->setCurrentIndex(page);
            EXPECT_EQ(clippedTexts(frmSettingsVar), QStringList{}) << "settings page " << page + 1;
            EXPECT_EQ(controlsInMargin(frmSettingsVar, windowMargin()), QStringList{}) << "settings page " << page + 1;
        }
        frmSettingsVar->hide();
        frmSelCon->AccessMode = Access::Service;  // with the service page
        frmServiceMenu->Button3Click();
        for (int page = 0; page < frmMeasureConf->PageControl1->count(); ++page) {
            frmMeasureConf->PageControl1->setCurrentIndex(page);
            EXPECT_EQ(clippedTexts(frmMeasureConf), QStringList{}) << "configuration page " << page + 1;
            EXPECT_EQ(controlsInMargin(frmMeasureConf, windowMargin()), QStringList{})
                << "configuration page " << page + 1;
        }
        frmMeasureConf->hide();
    }
}

// The names become part of the test names, where a dot is not allowed, so the factor 1.6 could not
// stand there itself.
INSTANTIATE_TEST_SUITE_P(Fonts, EditorLayout, ::testing::Values(1.0, 1.6),
                         [](const auto& info) { return info.param == 1.0 ? "Usual" : "Larger"; });
