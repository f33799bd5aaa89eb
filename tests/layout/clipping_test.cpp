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
#include <string>
#include <vector>

#include "data/instrument_vars.h"
#include "data/messages.h"
#include "kit/form_layout.h"
#include "kit/forms.h"
#include "link/serial.h"
#include "readings/kx6InstReadText.h"
#include "service/connection/kx6ModemConnect.h"
#include "service/connection/kx6TCPconnect.h"
#include "service/connection/kx6mainf.h"
#include "tests/support/clipped_texts.h"
#include "tests/support/font_scale.h"
#include "tests/support/screenshot.h"
#include "tests/support/short_timings.h"
#include "tests/support/startup_fixture.h"

namespace {

// The names of every form of the window list; their forms exist only once
// the fixture has made them.
std::vector<std::string> formNames()
{
    std::vector<std::string> names;
    for (const forms::FormEntry& entry : forms::all())
        names.emplace_back(entry.name);
    return names;
}

QWidget* formNamed(const std::string& name)
{
    for (const forms::FormEntry& entry : forms::all())
        if (name == entry.name)
            return entry.form;
    return nullptr;
}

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
             linkState.tcpConnecting = 1;
             frmTCPCon->ButtonCancelClick();
             linkState.tcpConnecting = 0;
         },
         false},
        {frmModemCon, "expert configuration", [] { frmModemCon->ButtonCfgClick(); }, false},
    };
}

// What `find` finds anywhere in the form, on whichever page of its page controls.
QStringList onEveryPage(QWidget* form, const std::function<QStringList(QWidget*)>& find)
{
    QStringList found = find(form);
    for (QTabWidget* pages : form->findChildren<QTabWidget*>()) {
        const int shown = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            found += find(form);
        }
        pages->setCurrentIndex(shown);
    }
    found.removeDuplicates();
    return found;
}

// The texts cut, and the controls that reach into the window's margin.
QStringList clippedOnEveryPage(QWidget* form)
{
    return onEveryPage(form, clippedTexts);
}

// The progress window is one bar that fills it, without a margin.
QStringList inMarginOnEveryPage(QWidget* form)
{
    if (form == forms::progress)
        return {};
    return onEveryPage(form, [](QWidget* w) { return controlsInMargin(w, windowMargin()); });
}

// Keeps a picture of the form, one of each page of its page controls.
void savePictures(QWidget* form, const std::string& name)
{
    saveScreenshot(form, name + ".png");
    for (QTabWidget* pages : form->findChildren<QTabWidget*>()) {
        const int shown = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i) {
            if (i == shown)
                continue;
            pages->setCurrentIndex(i);
            saveScreenshot(form, name + "-page" + std::to_string(i + 1) + ".png");
        }
        pages->setCurrentIndex(shown);
    }
}

std::string dashed(std::string text)
{
    for (char& c : text)
        if (c == ' ')
            c = '-';
    return text;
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
// later, fails on each text it cuts and each control in its margin; the
// advanced mode with two gas lines is kept in pictures. Short timings keep
// brief the show of a form that reads from the analyser, which is not there.
class FormTexts : public StartupTest, public testing::WithParamInterface<std::string> {
protected:
    // Pictures go to this folder under the build folder's screenshots.
    void expectNoTextCut(const std::string& pictures);

    ShortLinkTimings shortTimings;
};

void FormTexts::expectNoTextCut(const std::string& pictures)
{
    std::snprintf(instrumentVars.info.progVer, sizeof instrumentVars.info.progVer, "%s", "6.1f1-6");
    instrumentVars.info.instSerNo = 4000000001u;
    QWidget* form = formNamed(GetParam());
    ASSERT_NE(form, nullptr) << GetParam();
    for (int accessMode : {0, 1}) {
        for (int mainMode = 0; mainMode <= 7; ++mainMode) {
            instrumentVars.settings.mainMode = mainMode;
            frmSelCon->AccessMode = accessMode;
            form->hide();
            form->show();
            pump();
            frmSelCon->Timer1->stop();
            const std::string name = form->metaObject()->className();
            const bool picture = accessMode == 0 && mainMode == 2;
            if (picture)
                savePictures(form, pictures + "/" + name);
            std::vector<std::pair<std::string, QStringList>> seen{{"shown", clippedOnEveryPage(form)}};
            std::vector<std::pair<std::string, QStringList>> inMargin{{"shown", inMarginOnEveryPage(form)}};
            for (const LaterState& state : laterStates()) {
                if (state.form != form || (!state.everyMode && (accessMode != 0 || mainMode != 0)))
                    continue;
                state.enter();
                pump();
                if (picture || (!state.everyMode && mainMode == 0 && accessMode == 0))
                    savePictures(form, pictures + "/" + name + "-" + dashed(state.name));
                seen.emplace_back(state.name, clippedOnEveryPage(form));
                inMargin.emplace_back(state.name, inMarginOnEveryPage(form));
            }
            form->hide();
            for (const auto& [state, clipped] : seen)
                EXPECT_TRUE(clipped.isEmpty()) << name << " " << state << ", access mode " << accessMode
                                               << ", main mode " << mainMode << ": "
                                               << clipped.join(QStringLiteral(" | ")).toStdString();
            for (const auto& [state, controls] : inMargin)
                EXPECT_TRUE(controls.isEmpty()) << name << " " << state << ", access mode " << accessMode
                                                << ", main mode " << mainMode << ", in the margin of "
                                                << windowMargin() << ": "
                                                << controls.join(QStringLiteral(" | ")).toStdString();
        }
    }
}

TEST_P(FormTexts, NoTextIsCut)
{
    expectNoTextCut("usual-font");
}

TEST_P(FormTexts, NoTextIsCutAtALargeFont)
{
    const ScaledFont large(1.75);
    recreateForms();
    expectNoTextCut("large-font");
}

INSTANTIATE_TEST_SUITE_P(EveryForm, FormTexts, testing::ValuesIn(formNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
