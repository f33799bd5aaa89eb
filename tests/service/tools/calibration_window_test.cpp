// The calibration window against the fake analyser: what a show builds in each
// main mode, the request it sends in proportional and global mode, the
// analyser's refusals and the failures of the steps after an accepted
// calibration, the choice check, the table following live readings, and the
// gas-line editor that must be closed before a calibration is sent.
#include "calibration_sample.h"
#include "tests/support/editor_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/enums.h"
#include "kit/forms.h"
#include "link/requests.h"
#include "platform/registry.h"
#include "readings/kx6ReadThread.h"
#include "service/connection/kx6mainf.h"
#include "service/editors/kx6LineParams.h"
#include "service/editors/kx6MeasureConf.h"
#include "service/editors/kx6TCPConfig.h"
#include "service/tools/kx6CalibrateInstrument.h"
#include "tests/support/short_timings.h"

namespace {

// These serve both as list indexes in calibrate() and as the choice values expected in the
// request: {YES, ADJUST, NO} goes out as {1, 2, 0}. The lists' item order and the values sent must
// therefore stay in step.
constexpr int NO = 0, YES = 1, ADJUST = 2;
// Must equal the calTime that fillPlausibleImage() puts in the image, because setImage() does not
// set it. It differs from CLOCK, so a test can tell a kept calibration time from one fetched from
// the analyser.
constexpr std::uint32_t OLD_CAL_TIME = 485784400u;
constexpr std::uint32_t CLOCK = 500000000u;
const std::string succeeded = "Calibration succeeded";
const std::string saved = "New calibration saved";

// Each test starts in main mode 3 with service access, and with the same variables in the fake
// analyser and in instrumentVars. Tests change one side or the other after that to show where a
// value came from.
class CalibrationWindow : public EditorTest {
protected:
    void SetUp() override
    {
        // The base runs first, so that the image and access mode set below have the last word.
        EditorTest::SetUp();
        setImage(3);
        frmSelCon->AccessMode = Access::Service;
    }

    void TearDown() override
    {
        // TableFollowsTheLiveReadings starts the scheduler and does not stop it, so the timer and
        // the readings thread are halted here, before the base takes down what they work with.
        frmSelCon->Timer1->stop();
        frmSelCon->ReadingsThread->Stop();
        EditorTest::TearDown();
    }

    // The sample lines and readings, as the fake analyser and the image hold them.
    void setImage(int mainMode, int lastUnit = UNIT_C)
    {
        const auto state = peer->state();
        InstrumentVars& v = state->vars;
        // The general image comes first, because the sample lines, pressure and temperature then
        // replace parts of it. In the other order the known readings could be overwritten.
        fillPlausibleImage(v, mainMode);
        setCalibrationLines(v, lastUnit);
        v.readings.gasPressure = 1.5f;
        v.readings.gasTemperature = 300.0f;
        state->clock = CLOCK;
        // The window draws its table from instrumentVars, so the copy lets it show these values
        // without a frame being exchanged. A later change to the peer's state alone reaches the
        // table through the readings.
        instrumentVars = v;
    }

    // Shown as the user opens it; the frames and boxes cleared.
    TfrmCalibrateInstrument& open()
    {
        // Hiding first makes this a real show even if the last case left the window open. It is
        // the show that rebuilds the table and resets the lists and true values.
        frmCalibrateInstrument->hide();
        showOrFocusForm(frmCalibrateInstrument);
        clearSent();
        return *frmCalibrateInstrument;
    }

    // Row 0 is the header and row 1 the first line of data, one more than the index QTableWidget
    // uses: cell(SG, 1, 3) reads the text of SG->item(0, 3).
    static std::string cell(const QTableWidget* grid, int row, int column)
    {
        return TfrmCalibrateInstrument::cellText(grid, row, column);
    }

    // Takes the row as cell() counts it. The item must already exist, so the window has to have
    // been shown with at least that many rows. The text goes in as given, decimal comma included.
    static void setTrueValue(int row, const char* text)
    {
        frmCalibrateInstrument->SG->item(row - 1, 3)->setText(QString::fromLatin1(text));
    }

    // The lists and true values of the shown rows, then the button.
    static void calibrate(const std::vector<int>& choices, const std::vector<const char*>& trueValues)
    {
        // Lists and rows beyond the given vectors keep what they hold, which after open() is "No"
        // and "0". Mode 1 can therefore pass no choices at all.
        TfrmCalibrateInstrument& w = *frmCalibrateInstrument;
        QComboBox* const lists[] = {w.ComboBox1, w.ComboBox2, w.ComboBox3};
        for (std::size_t i = 0; i < choices.size(); ++i)
            lists[i]->setCurrentIndex(choices[i]);
        for (std::size_t i = 0; i < trueValues.size(); ++i)
            setTrueValue(static_cast<int>(i) + 1, trueValues[i]);
        // The click runs the whole exchange before it returns, so callers can check boxes and
        // frames on the next line. Any answer a box needs must be queued beforehand.
        w.ButtonCalibrate->click();
    }

    // Returns a copy, which later frames do not alter. The peer keeps the last request until it is
    // reset, so looping tests reset it to keep an earlier case's request from passing for the
    // current one.
    std::optional<CalibrationRequest> sentCalibration() { return peer->state()->lastCalibration; }

    // Both vectors need three elements, also for modes with fewer lines, since the request has
    // three slots in every mode. The ASSERT leaves just this helper; the calling test goes on
    // after a missing request.
    static void expectRequest(const std::optional<CalibrationRequest>& sent, int global,
                              const std::vector<int>& choice, const std::vector<float>& trueValue)
    {
        ASSERT_TRUE(sent.has_value());
        EXPECT_EQ(sent->global, global);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(sent->choice[i], choice[i]) << "line " << i;
            EXPECT_FLOAT_EQ(sent->trueValue[i], trueValue[i]) << "line " << i;
        }
    }

    // Polls with the event loop running until the condition holds or the time is up.
    static bool waitFor(const std::function<bool()>& condition, int ms = 8000)
    {
        // qWait runs the event loop, without which the scheduler's timer would not fire and the
        // condition could not change. The condition is tried once more at the end, so a change
        // during the last 20 ms wait still counts.
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < ms)
            QTest::qWait(20);
        return condition();
    }

    // A member, not a local of SetUp(), so that it lasts through the test body and TearDown().
    ShortLinkTimings shortTimings;
};

}  // namespace

// The cases run on one window without recreating it, so each show must also undo what the previous
// mode hid or listed.
TEST_F(CalibrationWindow, ShowBuildsListsAndTableForTheMainModeAndResetsTheEntries)
{
    struct Case {
        int mainMode;
        bool heading;
        std::vector<bool> lists;
        std::vector<std::string> rows;  // component|unit|measured
    };
    // Mode 1 before mode 0: the heading comes back.
    const Case cases[] = {
        {3, true, {true, true, true}, {"CO|ppm|10.5", "H2O|%|21", "CO2|C|31.5"}},
        {1, false, {false, false, false}, {"CO|ppm|10.5"}},
        {0, true, {true, false, false}, {"CO|ppm|10.5"}},
        {6, true, {true, true, false}, {"CO|ppm|10.5", "Temp.|C|351.25"}},
        {4, true, {true, true, true}, {"CO|ppm|10.5", "H2O|%|21", "CO2-in|C|31.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mainMode);
        setImage(c.mainMode);
        // What the last use left behind.
        frmCalibrateInstrument->ComboBox1->setCurrentIndex(YES);
        // Before the first show the table may have no rows, and setTrueValue() would then reach
        // for an item that does not exist.
        if (frmCalibrateInstrument->SG->rowCount() > 0)
            setTrueValue(1, "9");
        TfrmCalibrateInstrument& w = open();
        EXPECT_EQ(w.caption(), "12345 Calibration");
        EXPECT_EQ(w.Label5->isVisible(), c.heading);
        const std::vector<bool> shown = {w.ComboBox1->isVisible(), w.ComboBox2->isVisible(), w.ComboBox3->isVisible()};
        EXPECT_EQ(shown, c.lists);
        for (QComboBox* list : {w.ComboBox1, w.ComboBox2, w.ComboBox3})
            EXPECT_EQ(list->currentText().toStdString(), "No");
        // Data rows are counted without the header. This has to be an ASSERT, because the loop
        // below indexes c.rows by the table's row count.
        ASSERT_EQ(w.SG->rowCount(), static_cast<int>(c.rows.size()));
        for (int row = 1; row <= w.SG->rowCount(); ++row) {
            EXPECT_EQ(cell(w.SG, row, 0) + "|" + cell(w.SG, row, 1) + "|" + cell(w.SG, row, 2), c.rows[row - 1]);
            EXPECT_EQ(cell(w.SG, row, 3), "0");
        }
        const std::vector<std::string> header = {cell(w.SG, 0, 0), cell(w.SG, 0, 1), cell(w.SG, 0, 2),
                                                 cell(w.SG, 0, 3)};
        EXPECT_EQ(header, (std::vector<std::string>{"Component", "Unit", "Measured", "True value"}));
        // The pressure is padded on the left to seven characters, so 1.5 gets four blanks.
        // Changing the format breaks the comparison even if the number is right.
        EXPECT_EQ(cell(w.SG1, 1, 0), "    1.5");
        // The image holds 300 K and the window subtracts 273, giving 27.00. An offset of 273.15
        // would show 26.85.
        EXPECT_EQ(cell(w.SG1, 1, 1), "  27.00");
        EXPECT_EQ(cell(w.SG1, 1, 2), "2.500");
        EXPECT_EQ(w.Edit2->text().toStdString(), "JS");
        EXPECT_EQ(pickersMoment(w.DateTimePicker1, w.DateTimePicker2), instrumentTimeToCivil(OLD_CAL_TIME));
        EXPECT_FALSE(w.LabelNoConnection->isVisible());
        // Only the true values take input.
        EXPECT_FALSE(w.SG->item(0, 2)->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(w.SG->item(0, 3)->flags() & Qt::ItemIsEditable);
        EXPECT_EQ(texts(), std::vector<std::string>{});
        EXPECT_EQ(sentCodes(), std::vector<int>{});  // the show asks the analyser nothing
    }
}

// Compares what was entered with the three slots of the request, then follows the signature into
// the info frame and the image.
TEST_F(CalibrationWindow, AcceptedCalibrationIsSavedAndSignedWithTheAnalysersTime)
{
    struct Case {
        int mainMode;
        int lastUnit;
        std::vector<int> choices;
        std::vector<const char*> trueValues;
        std::vector<int> choice;
        std::vector<float> trueValue;
    };
    // The first case also covers the decimal comma, "12,5" being sent as 12.5, and shows that a
    // line left at "No" still sends its true value, here 3.
    const Case cases[] = {
        {3, UNIT_C, {YES, ADJUST, NO}, {"12,5", "0", "3"}, {1, 2, 0}, {12.5f, 0, 3}},
        // The hidden second gas line follows the first; row 2 is the temperature line.
        {6, UNIT_K, {YES, YES}, {"5", "300"}, {1, 1, 1}, {5, 5, 300}},
        // The only line of mode 1 is always calibrated.
        {1, UNIT_C, {}, {"40"}, {1, 0, 0}, {40, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mainMode);
        setImage(c.mainMode, c.lastUnit);
        peer->state()->lastCalibration.reset();
        TfrmCalibrateInstrument& w = open();
        w.Edit2->setText(QStringLiteral("AB-2026 checked!"));
        calibrate(c.choices, c.trueValues);
        EXPECT_EQ(texts(), (std::vector<std::string>{succeeded, saved}));
        expectRequest(sentCalibration(), 0, c.choice, c.trueValue);
        // The order matters: the calibration is saved first, then the time is fetched so that the
        // info frame can carry it, and the second save follows the info frame. Just one of the two
        // saves is reported in a box.
        EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_CALIBRATE, CMD_SAVE, CMD_GET_TIME, CMD_INFO, CMD_SAVE}));
        const std::optional<InfoVars> info = sentInfo();
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(fieldText(info->calSign), "AB-2026 checked!");
        EXPECT_EQ(info->calTime, CLOCK);
        // The image must take the new time as well as the frame, since the pickers are filled from
        // the image and later info frames would otherwise carry the old one.
        EXPECT_EQ(instrumentVars.info.calTime, CLOCK);
        // The pickers show it at the next refresh.
        w.RefreshTable();
        EXPECT_EQ(pickersMoment(w.DateTimePicker1, w.DateTimePicker2), instrumentTimeToCivil(CLOCK));
    }
}

// The info frame sent after a calibration carries the network settings along with the signature.
// An edit that was refused but half stored in the image would thus reach the analyser with the
// next calibration.
TEST_F(CalibrationWindow, ARefusedNetworkEditLeavesTheImageSoTheInfoWriteSendsTheOldAddress)
{
    {
        const auto state = peer->state();
        // The peer and the image start with the same address and port, so a difference in the
        // later info frame could come only from the edit.
        std::strcpy(state->vars.info.IP.address, "192.168.1.5");
        state->vars.info.IP.AOportNo = 5001;
        instrumentVars.info = state->vars.info;
    }
    frmTCPConfig->hide();
    showOrFocusForm(frmTCPConfig);
    TfrmTCPConfig& network = *frmTCPConfig;
    network.Edit4->setFocus();
    network.Edit4->selectAll();
    QTest::keyClicks(network.Edit4, "77");
    network.Edit9->setFocus();
    network.Edit9->selectAll();
    // The port is emptied while the other field gets a new, typed value. The upload must fail on
    // the port without keeping the other field's change.
    QTest::keyClick(network.Edit9, Qt::Key_Delete);
    clearSent();
    pressKey(network.Edit9, Qt::Key_F1);
    EXPECT_EQ(texts(), std::vector<std::string>{"'Port number' must be in the range [1-65535]"});
    // Queued before Escape, because closing the editor with changes pending asks a question, and
    // No discards them.
    sink.answer(platform::BOX_NO);
    pressKey(network.Edit9, Qt::Key_Escape);
    EXPECT_FALSE(network.isVisible());
    EXPECT_TRUE(sentCodes().empty());
    EXPECT_STREQ(instrumentVars.info.IP.address, "192.168.1.5");

    open();
    calibrate({YES, NO, NO}, {"1"});
    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_CALIBRATE, CMD_SAVE, CMD_GET_TIME, CMD_INFO, CMD_SAVE}));
    const std::optional<InfoVars> info = sentInfo();
    ASSERT_TRUE(info.has_value());
    EXPECT_STREQ(info->IP.address, "192.168.1.5");
    EXPECT_EQ(info->IP.AOportNo, 5001);
}

// With NotifyOnOK at 0 just the save report drops out. The frames are the same as with it on, so
// the setting affects messages and not the work done.
TEST_F(CalibrationWindow, SuccessIsAlwaysShownWhileTheSaveReportFollowsNotifyOnOK)
{
    frmSelCon->NotifyOnOK = 0;
    open();
    calibrate({YES, NO, NO}, {"1"});
    EXPECT_EQ(texts(), std::vector<std::string>{succeeded});
    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_CALIBRATE, CMD_SAVE, CMD_GET_TIME, CMD_INFO, CMD_SAVE}));
}

TEST_F(CalibrationWindow, GlobalModeNeedsItsPassword)
{
    setImage(0);
    TfrmCalibrateInstrument& w = open();
    // Qt gives keyboard focus to a widget in the active window, so without this the hasFocus()
    // check below could fail.
    QApplication::setActiveWindow(&w);
    EXPECT_FALSE(w.Edit1->isEnabled());
    EXPECT_EQ(w.Edit1->echoMode(), QLineEdit::Password);
    w.RadioButton2->click();
    EXPECT_TRUE(w.Edit1->isEnabled());
    EXPECT_TRUE(w.Edit1->hasFocus());

    // The match is exact, including case and trailing blanks, and a stored setting replaces the
    // default instead of adding to it. The nullptr cases must stay first, because a written
    // setting remains in force for the cases after it.
    const struct {
        const char* setting;  // nullptr: the default
        const char* typed;
        bool accepted;
    } cases[] = {
        {nullptr, "", false},      {nullptr, "QUOMB", false}, {nullptr, "quomb ", false},
        {nullptr, "quomb", true},  {"Kx-7", "quomb", false},  {"Kx-7", "kx-7", false},
        {"Kx-7", "Kx-7", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.setting ? c.setting : "default") << " typed '" << c.typed << "'");
        if (c.setting) {
            ASSERT_TRUE(regWriteString("globalModePassword", c.setting));
        }
        peer->state()->lastCalibration.reset();
        clearSent();
        w.Edit1->setText(QString::fromLatin1(c.typed));
        calibrate({YES}, {"7.5"});
        // The password is checked before anything is sent, so a refusal leaves no frame behind.
        if (!c.accepted) {
            EXPECT_EQ(texts(), std::vector<std::string>{"Invalid password"});
            EXPECT_EQ(sentCodes(), std::vector<int>{});
            continue;
        }
        EXPECT_EQ(texts(), (std::vector<std::string>{succeeded, saved}));
        expectRequest(sentCalibration(), 1, {1, 0, 0}, {7.5f, 0, 0});
    }

    // Back to proportional: no password asked, none sent.
    w.RadioButton1->click();
    EXPECT_FALSE(w.Edit1->isEnabled());
    w.Edit1->setText(QStringLiteral("wrong"));
    clearSent();
    calibrate({YES}, {"2"});
    EXPECT_EQ(texts(), (std::vector<std::string>{succeeded, saved}));
    expectRequest(sentCalibration(), 0, {1, 0, 0}, {2, 0, 0});
}

// Each case breaks one step and lists the boxes and frames up to that point. A failed calibration
// or first save ends the sequence, whereas a failed time request or info frame does not stop the
// frames after it.
TEST_F(CalibrationWindow, RefusalsAndFailuresEndTheStepWhereTheyHappen)
{
    const std::string uploadFailed = "Could not upload calibration parameters.\nTransmission failed.";
    struct Case {
        // A status of 1 is the analyser's own refusal and gets its own message. A status of -3 is
        // reported like a missing answer, as a failed transmission.
        const char* name;
        std::function<void(AnalyserPeer&)> misbehave;
        std::vector<int> choices;
        std::vector<std::string> boxes;
        std::vector<int> codes;
        // True also for "info refused": the signature is put in the image before the frame is sent
        // and is not taken back when the analyser turns it down.
        bool infoSigned;   // the image's signature changed
        std::uint32_t sentTime;  // calTime of the info frame; 0: none sent
    };
    const auto none = [](AnalyserPeer&) {};
    const std::vector<int> allCodes = {CMD_CALIBRATE, CMD_SAVE, CMD_GET_TIME, CMD_INFO, CMD_SAVE};
    const Case cases[] = {
        {"all No", none, {NO, NO, NO}, {"Invalid calibration parameters"}, {}, false, 0},
        {"refused", [](AnalyserPeer& p) { p.setFault(CMD_CALIBRATE, AnalyserPeer::Fault::Status, 1); },
         {YES, NO, NO}, {"Calibration failed.\nToo weak signal or bad parameters."}, {CMD_CALIBRATE}, false, 0},
        {"negative status", [](AnalyserPeer& p) { p.setFault(CMD_CALIBRATE, AnalyserPeer::Fault::Status, -3); },
         {YES, NO, NO}, {uploadFailed}, {CMD_CALIBRATE}, false, 0},
        {"no answer", [](AnalyserPeer& p) { p.setFault(CMD_CALIBRATE, AnalyserPeer::Fault::Drop); },
         {YES, NO, NO}, {uploadFailed}, {CMD_CALIBRATE}, false, 0},
        {"save unanswered", [](AnalyserPeer& p) { p.setSaveStatus(std::nullopt); },
         {YES, NO, NO}, {succeeded, "Could not save new calibration"}, {CMD_CALIBRATE, CMD_SAVE}, false, 0},
        // The signature goes out with the old time.
        {"no time", [](AnalyserPeer& p) { p.setFault(CMD_GET_TIME, AnalyserPeer::Fault::Drop); },
         {YES, NO, NO}, {succeeded, saved, "Could not get instrument time.\nTransmission failed."}, allCodes, true,
         OLD_CAL_TIME},
        {"info refused", [](AnalyserPeer& p) { p.setFault(CMD_INFO, AnalyserPeer::Fault::Status, -3); },
         {YES, NO, NO}, {succeeded, saved, "Could not send info variables.\nTransmission failed."}, allCodes, true,
         CLOCK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setImage(3);
        // Faults and the save status stay on the peer until changed, so they are put back before
        // each case.
        peer->clearFaults();
        peer->setSaveStatus(0);
        TfrmCalibrateInstrument& w = open();
        w.Edit2->setText(QStringLiteral("new sign"));
        // Set after open(), so that the fault meets the calibration's frames and not the show.
        c.misbehave(*peer);
        calibrate(c.choices, {"5", "", ""});
        EXPECT_EQ(texts(), c.boxes);
        EXPECT_EQ(sentCodes(), c.codes);
        EXPECT_EQ(fieldText(instrumentVars.info.calSign), c.infoSigned ? "new sign" : "JS");
        const std::optional<InfoVars> info = sentInfo();
        // Zero can stand for "no frame" because both times that may be sent are non-zero.
        EXPECT_EQ(info ? info->calTime : 0u, c.sentTime);
    }
}

TEST_F(CalibrationWindow, AdjustWithoutAYesIsRefusedAndTheListReturnsToNo)
{
    struct Case {
        int mainMode;
        std::vector<int> before;  // the lists set first
        int list;                 // 0-based, moved to Adjust by the user
        bool allowed;
    };
    const Case cases[] = {
        {3, {NO, NO, NO}, 1, false},
        {3, {YES, NO, NO}, 1, true},
        {4, {YES, NO, NO}, 2, false},
        {7, {NO, NO, YES}, 0, false},  // the temperature line's Yes scales no gas
        {7, {NO, YES, NO}, 0, true},
        {5, {NO, YES}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mainMode << " list " << c.list + 1);
        setImage(c.mainMode);
        TfrmCalibrateInstrument& w = open();
        QComboBox* const lists[] = {w.ComboBox1, w.ComboBox2, w.ComboBox3};
        for (std::size_t i = 0; i < c.before.size(); ++i)
            lists[i]->setCurrentIndex(c.before[i]);
        // The choice is made by a key so that the list reacts as to a user. End moves to the last
        // of the three items, index 2, which is ADJUST; a refusal puts the list back to index 0.
        pressKey(lists[c.list], Qt::Key_End);  // the user picks the last item
        EXPECT_EQ(lists[c.list]->currentIndex(), c.allowed ? ADJUST : NO);
        EXPECT_EQ(texts(), c.allowed ? std::vector<std::string>{}
                                     : std::vector<std::string>{"This combination can not be selected"});
    }
}

TEST_F(CalibrationWindow, AWholeCalibrationIsMadeByKeyboardAlone)
{
    setImage(3);
    TfrmCalibrateInstrument& w = open();
    // The user types into the active window, once its activation has settled.
    QApplication::setActiveWindow(&w);
    pump(50);
    // Each key as the user presses it, and what it sets going.
    const auto type = [&w](Qt::Key key) {
        pressKey(w.focusWidget(), key);
        pump();
    };
    // Into the grid, along row 1 to its true value, typed over and entered.
    ASSERT_TRUE(tabTo(w.SG));
    // A current column of -1 means no current cell; the loop then ends and the ASSERTs below
    // report it.
    while (w.SG->currentColumn() < 3 && w.SG->currentColumn() >= 0)
        type(Qt::Key_Right);
    ASSERT_EQ(w.SG->currentRow(), 0);
    ASSERT_EQ(w.SG->currentColumn(), 3);
    // The first digit opens the cell's editor and replaces the "0" there, so the result is "12,5"
    // and not "012,5".
    for (Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_Comma, Qt::Key_5})
        type(key);
    type(Qt::Key_Return);
    EXPECT_EQ(cell(w.SG, 1, 3), "12,5");
    // Row 2 typed and left with Tab, which takes the first list next.
    type(Qt::Key_Down);
    type(Qt::Key_3);
    // Tab has to do two things: store the open editor's text in the cell and leave the grid,
    // instead of moving to the next cell.
    type(Qt::Key_Tab);
    EXPECT_EQ(cell(w.SG, 2, 3), "3");
    EXPECT_EQ(w.focusWidget(), w.ComboBox1);
    type(Qt::Key_Down);  // Yes
    ASSERT_TRUE(tabTo(w.ButtonCalibrate));
    type(Qt::Key_Return);
    // Row 2 is at "No", yet its typed 3 is sent. The choice decides what is calibrated, not which
    // true values are filled in.
    expectRequest(sentCalibration(), 0, {YES, NO, NO}, {12.5f, 3, 0});
}

TEST_F(CalibrationWindow, TableFollowsTheLiveReadings)
{
    logSettings.updatePeriod = 1;
    regWriteInt("UPDATE_TIME", 1);  // the scheduler's period, read at its first tick
    TfrmCalibrateInstrument& w = open();
    // Changed in the peer alone, so 11.75 can reach the table only by being read over the link.
    peer->state()->vars.readings.gasConcAvg[0] = 11.75f;
    setTrueValue(1, "8");
    frmSelCon->EnableTimer1();
    EXPECT_TRUE(waitFor([&] { return cell(w.SG, 1, 2) == "11.75"; })) << cell(w.SG, 1, 2);
    {
        const auto state = peer->state();
        state->vars.readings.gasConcAvg[1] = 0.25f;
        state->vars.readings.gasPressure = 2.25f;
    }
    EXPECT_TRUE(waitFor([&] { return cell(w.SG, 2, 2) == "0.25" && cell(w.SG1, 1, 0) == "   2.25"; }))
        << cell(w.SG, 2, 2) << " " << cell(w.SG1, 1, 0);
    // A refresh rewrites the measured column and must leave the true values alone, or a user's
    // entry would vanish with the next reading.
    EXPECT_EQ(cell(w.SG, 1, 3), "8");  // left as typed
    EXPECT_FALSE(w.LabelNoConnection->isVisible());

    // Hidden, the scheduler's call leaves it alone.
    w.hide();
    // Written straight to the image and followed by a direct call, so the unchanged 11.75 shows
    // that the refresh does nothing while the window is hidden.
    instrumentVars.readings.gasConcAvg[0] = 99.5f;
    forms::calls.refreshCalibrationTable();
    EXPECT_EQ(cell(w.SG, 1, 2), "11.75");
}

TEST_F(CalibrationWindow, FailingReadingsAtTheShowAreReportedUntilTheyComeBack)
{
    TfrmCalibrateInstrument& w = open();
    // Fills calibrationRequest with non-zero choices and values first. Without that, the zeros
    // checked after the next show would prove nothing.
    calibrate({YES, YES, NO}, {"5", "6", ""});
    setTrueValue(1, "9");
    // A non-zero count is what the show takes as failing readings. It is set before the show,
    // since the box appears on showing.
    frmSelCon->ReadingsThread->FailCount.store(2);
    w.hide();
    sink.clear();
    w.show();
    EXPECT_EQ(texts(), std::vector<std::string>{"Could not get readings.\nTransmission failed."});
    EXPECT_TRUE(w.LabelNoConnection->isVisible());
    EXPECT_EQ(cell(w.SG, 1, 3), "0");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.calibrationRequest.choice[i], 0);
        EXPECT_FLOAT_EQ(w.calibrationRequest.trueValue[i], 0);
    }

    // Once the count is back at 0 a plain refresh removes the label; the window need not be shown
    // again.
    frmSelCon->ReadingsThread->FailCount.store(0);
    w.RefreshTable();
    EXPECT_FALSE(w.LabelNoConnection->isVisible());
}

// An open editor with changes could otherwise write its older gas-line values over the result of
// the calibration. The calibration therefore depends on the editor having closed.
TEST_F(CalibrationWindow, GasLineEditorIsClosedWithItsQuestionBeforeTheCalibrationGoesOut)
{
    const std::string question = "Upload changes to Gas-1 parameters to instrument?";
    struct Case {
        const char* name;
        int answer;
        bool uploadFails;
        bool editorOpen;  // afterwards
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"answered No", platform::BOX_NO, false, false, {CMD_CALIBRATE, CMD_SAVE, CMD_GET_TIME, CMD_INFO, CMD_SAVE}},
        // Its values reach the analyser before the calibration, never after it.
        {"answered Yes", platform::BOX_YES, false, false,
         {CMD_GASLINE0, CMD_SAVE, CMD_CALIBRATE, CMD_SAVE, CMD_GET_TIME, CMD_INFO, CMD_SAVE}},
        // The editor stays: nothing is sent.
        {"upload failed", platform::BOX_YES, true, true, {CMD_GASLINE0, CMD_SAVE}},
    };
    // Counts on across the cases, giving 11, 12 and 13, so that each text differs from the one
    // before. Setting the same text again would not register as a change.
    int alarm = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer->clearFaults();
        peer->state()->lastCalibration.reset();
        // Cleared before hiding, so that edits left by the previous case do not carry over or
        // raise the question here.
        frmLineParam->changed = false;
        frmLineParam->hide();
        forms::openGasLineEditor(0);
        ASSERT_TRUE(frmLineParam->isVisible());
        frmLineParam->EditAlarm1->setText(QString::number(++alarm));  // a change of the editor
        ASSERT_TRUE(frmLineParam->changed);
        open();
        if (c.uploadFails)
            peer->setFault(CMD_GASLINE0, AnalyserPeer::Fault::Status, -3);
        sink.answer(c.answer);
        calibrate({YES, NO, NO}, {"5"});
        // Must stop the test if no box came up, since front() on an empty vector is undefined.
        ASSERT_FALSE(texts().empty());
        EXPECT_EQ(texts().front(), question);
        EXPECT_EQ(frmLineParam->isVisible(), c.editorOpen);
        EXPECT_EQ(sentCodes(), c.codes);
        // A refused close must hold back the calibration altogether, so a request exists exactly
        // when the editor has gone.
        EXPECT_EQ(sentCalibration().has_value(), !c.editorOpen);
        if (!c.editorOpen) {
            EXPECT_EQ(texts().back(), saved);
        }
    }
}

// The first calibration fills all three slots with non-zero values, so that anything left over
// shows once the mode has fewer lines.
TEST_F(CalibrationWindow, LinesTheMainModeDoesNotUseAreSentAsZero)
{
    open();
    calibrate({YES, YES, YES}, {"1", "2", "3"});
    expectRequest(sentCalibration(), 0, {1, 1, 1}, {1, 2, 3});

    // The main mode drops to two lines and then to one.
    setImage(2);
    open();
    // The empty true value is sent as 0, and the third slot must be 0 rather than the 3 from the
    // calibration before.
    calibrate({NO, YES}, {"", "4"});
    expectRequest(sentCalibration(), 0, {0, 1, 0}, {0, 4, 0});
    setImage(0);
    open();
    calibrate({YES}, {"6"});
    expectRequest(sentCalibration(), 0, {1, 0, 0}, {6, 0, 0});
}

TEST_F(CalibrationWindow, EscapeClosesAndTheConditionsButtonOpensTheConfiguration)
{
    TfrmCalibrateInstrument& w = open();
    w.Button3->click();
    EXPECT_TRUE(frmMeasureConf->isVisible());
    frmMeasureConf->hide();
    // Sent to the grid and not to the window, to show that Escape closes the window from there too
    // when no cell is being edited.
    pressKey(w.SG, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    open();
    w.ButtonExit->click();
    EXPECT_FALSE(w.isVisible());
}
