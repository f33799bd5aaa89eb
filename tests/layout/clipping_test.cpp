// Every window shows every text whole: each of the program's forms is opened
// in both access modes and every main mode (which change the rows of some
// windows), on each page of its page controls.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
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

// A window that shows what it was last given refreshes once after its show,
// so that its picture is of the mode it is in.
void refreshShown(QWidget* form)
{
    if (form == frmInstReadText) {
        frmInstReadText->nextShowTime = 0;
        frmInstReadText->ShowReadings();
    }
}

// Texts as long as an analyser in service holds them.
void fillServiceTexts(InfoVars& info)
{
    std::snprintf(info.progVer, sizeof info.progVer, "%s", "6.1f1-6");
    std::snprintf(info.verName, sizeof info.verName, "%s", "Main board 4.2 / AUX board 2.1");
    std::snprintf(info.laserID, sizeof info.laserID, "%s", "LD-1578-0342-B / 2021-07");
    info.instSerNo = 4000000001u;
    info.calTime = 1385389800u;  // 2023-11-25 14:30
}

TEST_F(WindowTexts, ClippedTextsLooksAtPickersListsGridHeadersAndEdits)
{
    QWidget window;
    window.resize(600, 300);
    auto* picker = new QDateEdit(QDate(1980, 1, 1), &window);
    picker->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    // Wide enough for the date it shows, not for the widest of its range.
    picker->setDateRange(QDate(1980, 1, 1), QDate(1980, 1, 1));
    picker->setGeometry(10, 10, picker->sizeHint().width(), picker->sizeHint().height());
    picker->setDateRange(QDate(1980, 1, 1), QDate(2100, 12, 31));
    auto* roomyPicker = new QTimeEdit(QTime(12, 0), &window);
    roomyPicker->setGeometry(300, 10, roomyPicker->sizeHint().width() + 40, roomyPicker->sizeHint().height());
    auto* list = new QComboBox(&window);
    list->addItems({QStringLiteral("0: NO_ACTION"), QStringLiteral("1: OFFLINE_CLOSEDCELL")});
    list->setGeometry(10, 50, list->fontMetrics().horizontalAdvance(QStringLiteral("0: NO_ACTION")) + 40, 26);
    auto* roomyList = new QComboBox(&window);
    roomyList->addItems({QStringLiteral("No"), QStringLiteral("Adjust")});
    roomyList->setGeometry(300, 50, roomyList->sizeHint().width(), roomyList->sizeHint().height());
    // Each caption fits in plain text; in bold, as the current column's is, one does not.
    auto* grid = new QTableWidget(1, 2, &window);
    grid->setHorizontalHeaderLabels({QStringLiteral("Temperature, C"), QStringLiteral("OPL")});
    QHeaderView* header = grid->horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    grid->setColumnWidth(0, header->fontMetrics().horizontalAdvance(QStringLiteral("Temperature, C")) + 2 * margin);
    grid->setColumnWidth(1, 80);
    grid->setGeometry(10, 90, 400, 80);
    auto* scrolled = new QLineEdit(QStringLiteral("Main board 4.2 / AUX board 2.1"), &window);
    scrolled->setGeometry(10, 180, 80, 24);
    auto* fromStart = new QLineEdit(scrolled->text(), &window);
    fromStart->setGeometry(10, 210, 80, 24);
    fromStart->setCursorPosition(0);
    auto* whole = new QLineEdit(QStringLiteral("5001"), &window);
    whole->setGeometry(10, 240, 80, 24);
    window.show();

    EXPECT_EQ(clippedTexts(&window), (QStringList{widestDateText(picker), QStringLiteral("1: OFFLINE_CLOSEDCELL"),
                                                  QStringLiteral("Temperature, C"), scrolled->text()}));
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
    fillServiceTexts(instrumentVars.info);
    QWidget* form = formNamed(GetParam());
    ASSERT_NE(form, nullptr) << GetParam();
    for (Access accessMode : {Access::Service, Access::User}) {
        for (int mainMode = 0; mainMode <= 7; ++mainMode) {
            instrumentVars.settings.mainMode = mainMode;
            frmSelCon->AccessMode = accessMode;
            form->hide();
            form->show();
            pump();
            frmSelCon->Timer1->stop();
            refreshShown(form);
            pump();
            const std::string name = form->metaObject()->className();
            const bool picture = accessMode == Access::Service && mainMode == 2;
            if (picture)
                savePictures(form, pictures + "/" + name);
            std::vector<std::pair<std::string, QStringList>> seen{{"shown", clippedOnEveryPage(form)}};
            std::vector<std::pair<std::string, QStringList>> inMargin{{"shown", inMarginOnEveryPage(form)}};
            for (const LaterState& state : laterStates()) {
                if (state.form != form || (!state.everyMode && (accessMode != Access::Service || mainMode != 0)))
                    continue;
                state.enter();
                pump();
                if (picture || (!state.everyMode && mainMode == 0 && accessMode == Access::Service))
                    savePictures(form, pictures + "/" + name + "-" + dashed(state.name));
                seen.emplace_back(state.name, clippedOnEveryPage(form));
                inMargin.emplace_back(state.name, inMarginOnEveryPage(form));
            }
            form->hide();
            for (const auto& [state, clipped] : seen)
                EXPECT_TRUE(clipped.isEmpty()) << name << " " << state << ", access mode " << int(accessMode)
                                               << ", main mode " << mainMode << ": "
                                               << clipped.join(QStringLiteral(" | ")).toStdString();
            for (const auto& [state, controls] : inMargin)
                EXPECT_TRUE(controls.isEmpty()) << name << " " << state << ", access mode " << int(accessMode)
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

// Every list of every window drops below its box, at most its rows tall, and
// scrolls the rest, as the toolkit's lists do; none opens as tall as all its
// entries.
TEST_P(FormTexts, ListsDropTheirRowsBelowTheirBoxAndScroll)
{
    fillServiceTexts(instrumentVars.info);
    instrumentVars.settings.mainMode = 2;
    frmSelCon->AccessMode = Access::Service;
    QWidget* form = formNamed(GetParam());
    ASSERT_NE(form, nullptr);
    form->show();
    pump();
    frmSelCon->Timer1->stop();
    QStringList tooTall;
    onEveryPage(form, [&](QWidget* shown) {
        for (QComboBox* list : shown->findChildren<QComboBox*>()) {
            if (!list->isVisible() || list->count() == 0)
                continue;
            list->showPopup();
            QAbstractItemView* view = list->view();
            int rows = 0;
            for (int r = 0; r < list->count(); ++r)
                rows += view->visualRect(view->model()->index(r, 0)).intersects(view->viewport()->rect()) ? 1 : 0;
            const int popupTop = view->window()->geometry().top();
            const int boxBottom = list->mapToGlobal(QPoint(0, list->height())).y();
            if (rows > list->maxVisibleItems() || list->maxVisibleItems() > 13 || popupTop < boxBottom - 1)
                tooTall << QStringLiteral("%1: %2 rows of %3, top %4 under a box ending at %5")
                               .arg(list->itemText(0))
                               .arg(rows)
                               .arg(list->count())
                               .arg(popupTop)
                               .arg(boxBottom);
            list->hidePopup();
        }
        return QStringList{};
    });
    form->hide();
    tooTall.removeDuplicates();
    EXPECT_TRUE(tooTall.isEmpty()) << tooTall.join(QStringLiteral(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryForm, FormTexts, testing::ValuesIn(formNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
