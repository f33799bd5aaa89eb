// Every window shows every text whole: each of the program's forms is opened
// in both access modes and every main mode (which change the rows of some
// windows), on each page of its page controls.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "data/instrument_vars.h"
#include "data/messages.h"
#include "link/serial.h"
#include "readings/kx6InstReadGraph.h"
#include "readings/kx6InstReadSecHarm.h"
#include "readings/kx6InstReadText.h"
#include "readings/kx6LogReadings.h"
#include "readings/kx6MinMaxDlg.h"
#include "readings/kx6SelLogVar.h"
#include "service/AuxTest.h"
#include "service/kx6ADControl.h"
#include "service/kx6About.h"
#include "service/kx6CalibrateInstrument.h"
#include "service/kx6ErrorLog.h"
#include "service/kx6FileDownUp.h"
#include "service/kx6GuardVar.h"
#include "service/kx6InfoVar.h"
#include "service/kx6InstrumentControl.h"
#include "service/kx6LineParams.h"
#include "service/kx6MeasureConf.h"
#include "service/kx6ModemConnect.h"
#include "service/kx6Password.h"
#include "service/kx6ProgressBar.h"
#include "service/kx6SettingsVar.h"
#include "service/kx6TCPConfig.h"
#include "service/kx6TCPconnect.h"
#include "service/kx6mainf.h"
#include "service/kx6servicemenu.h"
#include "tests/support/clipped_texts.h"
#include "tests/support/font_scale.h"
#include "tests/support/short_timings.h"
#include "tests/support/startup_fixture.h"

namespace {

// A form by the name of its global, found once the forms exist.
struct ProgramForm {
    const char* name;
    QWidget* (*form)();
};

template <auto& form>
QWidget* theForm()
{
    return form;
}

const ProgramForm programForms[] = {
    {"frmSelCon", theForm<frmSelCon>},
    {"frmTCPCon", theForm<frmTCPCon>},
    {"frmPassword", theForm<frmPassword>},
    {"frmServiceMenu", theForm<frmServiceMenu>},
    {"frmInfoVar", theForm<frmInfoVar>},
    {"frmInstReadText", theForm<frmInstReadText>},
    {"frmSettingsVar", theForm<frmSettingsVar>},
    {"frmInstReadGraph", theForm<frmInstReadGraph>},
    {"dlgMinMax", theForm<dlgMinMax>},
    {"frmLineParam", theForm<frmLineParam>},
    {"frmGuardVar", theForm<frmGuardVar>},
    {"frmFileDownUp", theForm<frmFileDownUp>},
    {"frmLogReadings", theForm<frmLogReadings>},
    {"frmMeasureConf", theForm<frmMeasureConf>},
    {"frmSelLogVar", theForm<frmSelLogVar>},
    {"frmErrorLog", theForm<frmErrorLog>},
    {"frmInstReadSecHarm", theForm<frmInstReadSecHarm>},
    {"frmInstrumentControl", theForm<frmInstrumentControl>},
    {"frmCalibrateInstrument", theForm<frmCalibrateInstrument>},
    {"frmModemCon", theForm<frmModemCon>},
    {"frmTCPConfig", theForm<frmTCPConfig>},
    {"frmAbout", theForm<frmAbout>},
    {"frmADControl", theForm<frmADControl>},
    {"frmProgressBar", theForm<frmProgressBar>},
    {"frmAuxTest", theForm<frmAuxTest>},
};
static_assert(std::size(programForms) == 25, "every form of the program is visited");

// States a window enters after its show in which its texts change.
struct LaterState {
    QWidget* form;
    const char* name;
    std::function<void()> enter;
    bool everyMode = true;  // false: its texts do not depend on the modes, visited once
};

std::vector<LaterState> laterStates()
{
    return {
        {frmInstReadText, "update period being edited", [] { frmInstReadText->ButtonUpdatePeriodClick(); }},
        {frmInstReadText, "measure mode being chosen", [] { frmInstReadText->MeasureModeClick(); }},
        {frmTCPCon, "connect being cancelled",
         [] {
             tcpConnecting = 1;
             frmTCPCon->ButtonCancelClick();
             tcpConnecting = 0;
         },
         false},
        {frmModemCon, "expert configuration", [] { frmModemCon->ButtonCfgClick(); }, false},
    };
}

// The texts cut anywhere in the form, on whichever page of its page controls.
QStringList clippedOnEveryPage(QWidget* form)
{
    QStringList clipped = clippedTexts(form);
    for (QTabWidget* pages : form->findChildren<QTabWidget*>()) {
        const int shown = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            clipped += clippedTexts(form);
        }
        pages->setCurrentIndex(shown);
    }
    clipped.removeDuplicates();
    return clipped;
}

}  // namespace

class WindowTexts : public StartupTest {};

TEST_F(WindowTexts, ClippedTextsFindsWhatIsCutAndPassesWhatFits)
{
    QWidget window;
    window.resize(300, 200);
    auto* fitting = new QLabel(QStringLiteral("Port :"), &window);
    fitting->setGeometry(10, 10, 200, 20);
    auto* narrow = new QLabel(QStringLiteral("Extra current input (mA)"), &window);
    narrow->setGeometry(10, 40, 40, 20);
    // Wide enough itself, but its parent ends halfway through it.
    auto* panel = new QWidget(&window);
    panel->setGeometry(10, 70, 60, 20);
    auto* overhanging = new QLabel(QStringLiteral("Air pressure (Bar abs.)"), panel);
    overhanging->setGeometry(0, 0, 250, 20);
    // Its text alone would fit; with the button's frame and margins it does not.
    auto* tight = new QPushButton(QStringLiteral("Screen &update period (s)"), &window);
    tight->setGeometry(10, 100, tight->fontMetrics().size(Qt::TextShowMnemonic, tight->text()).width(), 26);
    auto* roomy = new QPushButton(QStringLiteral("&Connect"), &window);
    roomy->setGeometry(150, 100, roomy->sizeHint().width(), roomy->sizeHint().height());
    // The indicator takes room beside the text.
    auto* box = new QCheckBox(QStringLiteral("No"), &window);
    box->setGeometry(10, 130, box->fontMetrics().horizontalAdvance(box->text()), 20);
    auto* wrapped = new QLabel(QStringLiteral("one two three four five six seven eight"), &window);
    wrapped->setWordWrap(true);
    wrapped->setGeometry(150, 130, 60, wrapped->heightForWidth(60));
    auto* squeezed = new QLabel(wrapped->text(), &window);
    squeezed->setWordWrap(true);
    squeezed->setGeometry(220, 130, 60, squeezed->fontMetrics().height());
    // Shown as "Show extra readings", wider than its label.
    auto* rich = new QLabel(QStringLiteral("S<u>h</u>ow extra readings"), &window);
    rich->setGeometry(10, 160, 40, 20);
    // With a buddy the '&' only marks a key, so the shown text fits exactly.
    auto* buddied = new QLabel(QStringLiteral("&Port"), &window);
    buddied->setBuddy(roomy);
    buddied->setGeometry(60, 160, buddied->fontMetrics().horizontalAdvance(QStringLiteral("Port")), 20);
    auto* hidden = new QLabel(QStringLiteral("never shown"), &window);
    hidden->setGeometry(10, 180, 10, 20);
    hidden->hide();
    window.show();

    EXPECT_EQ(clippedTexts(&window), (QStringList{QStringLiteral("Extra current input (mA)"),
                                                  QStringLiteral("Air pressure (Bar abs.)"),
                                                  QStringLiteral("Screen update period (s)"), QStringLiteral("No"),
                                                  QStringLiteral("one two three four five six seven eight"),
                                                  QStringLiteral("Show extra readings")}));
}

// Each form opened in every access and main mode, and in the states it enters
// later, fails on each text it cuts. Short timings keep brief the show of a
// form that reads from the analyser, which is not there.
class FormTexts : public StartupTest, public testing::WithParamInterface<ProgramForm> {
protected:
    void expectNoTextCut();

    ShortLinkTimings shortTimings;
};

void FormTexts::expectNoTextCut()
{
    std::snprintf(instrumentVars.info.progVer, sizeof instrumentVars.info.progVer, "%s", "6.1f1-6");
    instrumentVars.info.instSerNo = 4000000001u;
    QWidget* form = GetParam().form();
    ASSERT_NE(form, nullptr);
    for (int accessMode : {0, 1}) {
        for (int mainMode = 0; mainMode <= 7; ++mainMode) {
            instrumentVars.settings.mainMode = mainMode;
            frmSelCon->AccessMode = accessMode;
            form->hide();
            form->show();
            pump();
            frmSelCon->Timer1->stop();
            const std::string name = form->metaObject()->className();
            std::vector<std::pair<std::string, QStringList>> seen{{"shown", clippedOnEveryPage(form)}};
            for (const LaterState& state : laterStates()) {
                if (state.form != form || (!state.everyMode && (accessMode != 0 || mainMode != 0)))
                    continue;
                state.enter();
                pump();
                seen.emplace_back(state.name, clippedOnEveryPage(form));
            }
            form->hide();
            for (const auto& [state, clipped] : seen)
                EXPECT_TRUE(clipped.isEmpty()) << name << " " << state << ", access mode " << accessMode
                                               << ", main mode " << mainMode << ": "
                                               << clipped.join(QStringLiteral(" | ")).toStdString();
        }
    }
}

TEST_P(FormTexts, NoTextIsCut)
{
    expectNoTextCut();
}

TEST_P(FormTexts, NoTextIsCutAtALargeFont)
{
    const ScaledFont large(1.75);
    recreateForms();
    expectNoTextCut();
}

INSTANTIATE_TEST_SUITE_P(EveryForm, FormTexts, testing::ValuesIn(programForms),
                         [](const testing::TestParamInfo<ProgramForm>& info) { return std::string(info.param.name); });
