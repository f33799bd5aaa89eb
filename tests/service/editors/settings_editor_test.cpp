// The settings editor against the fake analyser: fill, upload, every check,
// the zero/span conversion, the main-mode change and the analyser commands.
#include "tests/support/editor_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>

#include "data/instrument_vars.h"
#include "link/requests.h"
#include "link/serial.h"
#include "platform/tcp_socket.h"
#include "readings/kx6InstReadText.h"
#include "readings/kx6ReadThread.h"
#include "service/connection/kx6mainf.h"
#include "service/connection/kx6servicemenu.h"
#include "service/editors/kx6LineParams.h"
#include "service/editors/kx6SettingsVar.h"
#include "service/tools/kx6CalibrateInstrument.h"
#include "tests/support/short_timings.h"

namespace {

// Starts the program and the analyser from one known record. Most values differ from one another,
// so a field filled from or stored to the wrong place shows up as a wrong number.
class SettingsEditor : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        const auto state = peer->state();
        SettingsVars& s = state->vars.settings;
        // The first two values respect the editor's own checks: 120 is below the guard's 150 and
        // the correction of 30 is below 120. An update without changes is therefore accepted.
        s.laserDC = 120;
        s.reductionDC = 30;
        s.darkDC = 7;
        s.servoNormal = 11;
        s.servoZero = 12;
        s.servoSpan = 13;
        s.dualPath = 1;
        s.rampSlope = 2048;
        s.rampStep = 3;
        // Larger than a signed 32-bit number can hold, so a conversion through a signed type on
        // the way to the text or back would be noticed.
        s.rampDelay = 4000000000u;
        s.darkDelay = 250;
        s.timerCount = 777;
        s.rawAvgs = 16;
        // The floats show rounded ("1.2500", "0.125", "2.25", "1.50", "12.5"),
        // so that an update reading back an untouched text would change them.
        s.laserTempSet = 1.25003f;
        s.serviceTempSet = 1.5f;
        s.tempSetSlope = 0.12512f;
        s.avLinePosCount = 8;
        s.peltPumpCorrect = 0.5f;
        s.Nhwhm = 2.2512f;
        s.foldFactor = 1.5012f;
        s.foldOrder = 4;
        s.dhSignCorrect = -1;
        s.mainMode = 3;
        s.gainMode = 2;
        s.zeroMode = 1;
        s.spanMode = 5;
        s.trackMode = 1;
        s.setPLC2 = 4;
        s.setPLC3 = 3;
        s.PLCoutLimit = 21.5f;
        s.ZURlinkFmt = 2;
        s.airPressSensor = 1;
        // Held in tenths of a milliampere: 36 shows as "3.6". Zero means that the output is off.
        s.PLCoutError_mA = 36;
        s.negativeConc = 0;
        s.backgrCorrect = 1;
        s.modulation = {2.5f, 12.5123f, 100, 200, 409.5f, 400.25f, 0.0625f};
        // Three things share this byte: a bit that must come back unchanged, the syslog level 2 in
        // its shifted position, and the flag that disables the piezo test.
        s.serviceFlags = 0x10 | (2 << SERVICE_SYSLOG_LEVEL_SHIFT) | SERVICE_FLAG_PIEZO_TEST_DISABLED;
        state->vars.guard.maxLaserDC = 150;
        // The guard's maximum is the smaller number, so the accepted window runs from 0.5 to 2.5.
        // In the cases below 0.5 and 2.0 pass and 3.0 is refused.
        state->vars.guard.maxLaserTemp = 0.5f;  // the lower voltage
        state->vars.guard.minLaserTemp = 2.5f;
        instrumentVars = state->vars;
        // The untouched copy serves restart() and as the base of expected records, since both live
        // images change during a test.
        original = state->vars;
        frmSelCon->AccessMode = Access::Service;
    }

    // Both images back to the analyser's first state, for the next case of a table.
    void restart()
    {
        // The peer and the program are reset together. With only one restored, the next case would
        // open with values left by the case before.
        peer->state()->vars = original;
        instrumentVars = original;
    }

    InstrumentVars original{};

    void showEditor()
    {
        frmServiceMenu->Button2Click();
        // Drops the request made by the opening itself, so that sentCodes() afterwards lists only
        // what the test's own steps caused.
        clearSent();
    }

    // The user's typing, which the laser set temperature tells from a fill.
    static void type(QLineEdit* edit, const char* text)
    {
        edit->setText(QString::fromLatin1(text));
        // QLineEdit::setText() emits textChanged but not textEdited, so the signal of real typing
        // is raised by hand. Without it the temperature field would count as filled and not typed.
        emit edit->textEdited(edit->text());
    }

    static void choose(QComboBox* list, int index)
    {
        list->setCurrentIndex(index);
        // Setting an index from code does not emit activated, which Qt keeps for a choice by the
        // user, so it is raised here.
        emit list->activated(index);
    }

    TfrmSettingsVar& f() { return *frmSettingsVar; }
};

}  // namespace

// Checks the whole way from record to screen: one request, each text in its own number format, the
// captions of the boxes, and no message.
TEST_F(SettingsEditor, ShowingGetsTheGroupAndFillsEveryField)
{
    frmServiceMenu->Button2Click();
    TfrmSettingsVar& w = f();
    EXPECT_EQ(sentCodes(), std::vector<int>{CMD_GET_SETTINGS});
    EXPECT_EQ(w.caption(), "12345 Settings");
    // The formats differ by field: 1.25003 shows four decimals as "1.2500", 0.12512 three as
    // "0.125", and 2.2512 two as "2.25". The stored values keep more digits than the texts.
    const std::pair<QLineEdit*, const char*> edits[] = {
        {w.Edit1, "120"},    {w.Edit2, "30"},   {w.Edit3, "7"},       {w.Edit4, "11"},     {w.Edit5, "12"},
        {w.Edit6, "13"},     {w.Edit8, "2048"}, {w.Edit9, "3"},       {w.Edit10, "4000000000"},
        {w.Edit11, "250"},   {w.Edit12, "777"}, {w.Edit13, "16"},     {w.Edit14, "1.2500"}, {w.Edit16, "0.125"},
        {w.Edit17, "8"},     {w.Edit18, "0.500"}, {w.Edit19, "2.25"}, {w.Edit20, "1.50"},  {w.Edit21, "4"},
        {w.Edit22, "3"},     {w.Edit23, "2"},   {w.Edit25, "1"},      {w.Edit7, "21.5"},   {w.Edit26, "2"},
        {w.EditPLCoutError_mA, "3.6"},           {w.Edit27, "2.500"},  {w.Edit28, "12.5"},  {w.Edit29, "100"},
        {w.Edit30, "200"},   {w.Edit31, "409.50"}, {w.Edit32, "400.25"}, {w.Edit33, "0.0625"},
    };
    for (const auto& [edit, text] : edits)
        EXPECT_EQ(edit->text().toStdString(), text);
    // The service temperature is only displayed, with the same four decimals as the laser set
    // temperature in Edit14.
    EXPECT_EQ(w.Label52->text(), "1.5000");
    EXPECT_EQ(w.ButtonSignToggle->text(), "-1");
    EXPECT_EQ(w.ComboBoxZeroMode->currentText(), "1: SUBTRACT_LAST");
    EXPECT_EQ(w.ComboBoxSpanMode->currentText(), "5: INLINE_CLOSEDCELL");
    EXPECT_EQ(w.ComboBox1->currentText(), "Transmission");
    EXPECT_EQ(w.ComboBox2->currentText(), "Gas 3");
    // A box's caption follows its state. The last one reads the other way round: it is checked
    // when the piezo test is disabled.
    const std::tuple<QCheckBox*, bool, const char*> boxes[] = {
        {w.CheckBox5, true, "On"},  {w.CheckBox1, true, "On"},  {w.CheckBox2, true, "On"},
        {w.CheckBox3, false, "Off"}, {w.CheckBox4, true, "On"}, {w.CheckBox6, false, "Off"},
        {w.CheckBox7, true, "Disabled"},
    };
    for (const auto& [box, checked, caption] : boxes) {
        EXPECT_EQ(box->isChecked(), checked) << caption;
        EXPECT_EQ(box->text().toStdString(), caption);
    }
    EXPECT_TRUE(w.EditPLCoutError_mA->isEnabled());
    EXPECT_EQ(w.ComboBoxSyslogLev->currentIndex(), 2);
    // Filling sets the texts of the same fields the user types in, yet it must not count as a
    // change, or every close would ask about an upload.
    EXPECT_FALSE(w.changed);
    EXPECT_TRUE(texts().empty());
}

TEST_F(SettingsEditor, UpdateSendsExactlyTheChangedRecordAndNotifies)
{
    showEditor();
    f().Edit1->setText("100");
    EXPECT_TRUE(f().changed);
    // Taken before the upload, from the analyser's record and not from the texts. The comparison
    // then demands 1.25003 for the untouched temperature, where reading back its text would give
    // 1.25.
    SettingsVars expected = peer->state()->vars.settings;
    expected.laserDC = 100;

    pressKey(f().Edit1, Qt::Key_F1);
    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_SETTINGS, CMD_SAVE}));
    ASSERT_TRUE(sentSettings());
    EXPECT_TRUE(sameFields(*sentSettings(), expected));
    EXPECT_EQ(texts(), std::vector<std::string>{"Settings variables updated successfully"});
    EXPECT_FALSE(f().changed);
}

// Each case makes one entry that has to be refused and expects exactly one box, so a refusal must
// end the update at once and not go on to further checks or questions.
TEST_F(SettingsEditor, ARefusedValueShowsItsMessageAndSendsNothing)
{
    const struct {
        const char* what;
        std::function<void(TfrmSettingsVar&)> enter;
        const char* message;
    } cases[] = {
        {"laser DC above the guard", [](TfrmSettingsVar& w) { w.Edit1->setText("200"); },
         "'Laser DC' cannot be larger than 'Max laser DC' (Guard)"},
        {"laser DC", [](TfrmSettingsVar& w) { w.Edit1->setText("256"); }, "'Laser DC' must be in the range [0-255]"},
        {"correction", [](TfrmSettingsVar& w) { w.Edit2->setText("-1"); },
         "'Laser correction' must be in the range [0-255]"},
        {"correction above DC", [](TfrmSettingsVar& w) { w.Edit2->setText("121"); },
         "'Laser correction' can not be larger than 'Laser DC'"},
        {"dark", [](TfrmSettingsVar& w) { w.Edit3->setText("999"); }, "'Laser dark' must be in the range [0-255]"},
        {"servo normal", [](TfrmSettingsVar& w) { w.Edit4->setText("256"); },
         "'Servo Normal' must be in the range [0-255]"},
        {"servo zero", [](TfrmSettingsVar& w) { w.Edit5->setText("-3"); },
         "'Servo Zero' must be in the range [0-255]"},
        {"servo span", [](TfrmSettingsVar& w) { w.Edit6->setText("300"); },
         "'Servo Span' must be in the range [0-255]"},
        {"ramp step", [](TfrmSettingsVar& w) { w.Edit9->setText("5"); }, "'Ramp step' must be in the range [0-4]"},
        {"laser temperature", [](TfrmSettingsVar& w) { type(w.Edit14, "3.0"); },
         "'Laser set temperature' is out of range (Guard)"},
        {"FF factor 1 with line width on",
         [](TfrmSettingsVar& w) {
             // Set in the image after the window is filled. Mode 3 has three gas lines, so index 2
             // is the last one in use, and the check must look that far. The entry "1,0" has to be
             // read as 1.0.
             instrumentVars.gasline[2].flags = GASLINE_FLAG_LWIDTH_CORRECT;
             w.Edit20->setText("1,0");
         },
         "For 'FF Factor'=1.0 (page 2) 'Linewidth measurements' (Gasline) should be OFF"},
        {"main mode", [](TfrmSettingsVar& w) { w.Edit22->setText("8"); },
         "'Main measure mode' must be in the range [0-7]"},
        {"negative main mode", [](TfrmSettingsVar& w) { w.Edit22->setText("-1"); },
         "'Main measure mode' must be in the range [0-7]"},
        {"error current beyond its byte", [](TfrmSettingsVar& w) { w.EditPLCoutError_mA->setText("25.6"); },
         "'PLC error output, fixed mA' must be in the range [0-25.5]"},
        {"no background, with a new main mode",
         [](TfrmSettingsVar& w) {
             // The background is emptied while its correction is switched on. The case expects
             // this one message only, so the refusal has to come before the question about the new
             // main mode.
             std::memset(instrumentVars.backgr, 0, sizeof instrumentVars.backgr);
             w.Edit22->setText("5");
         },
         "Background is not available"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have altered gas line flags or the background in the image, so both
        // sides are restored before the window is filled.
        restart();
        showEditor();
        c.enter(f());
        f().ButtonUpdateClick();
        EXPECT_EQ(texts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(sentCodes().empty());
        // Holds for the cases that typed another mode as well: a refused mode must not reach the
        // image.
        EXPECT_EQ(instrumentVars.settings.mainMode, 3);
        EXPECT_TRUE(f().changed);
        // A refusal leaves the change flag set. It is cleared by hand here, so that Close() does
        // not ask whether to upload.
        f().changed = false;
        f().Close();
    }
}

TEST_F(SettingsEditor, ARefusedUpdateStoresNothingAndKeepsTheTextsToBeCorrected)
{
    showEditor();
    const SettingsVars before = instrumentVars.settings;
    // Two good entries and one bad one, since 5 is outside 0 to 4. All checks have to run before
    // anything is stored, or 100 and 99 would already be in the image when the third is refused.
    f().Edit1->setText("100");
    f().Edit8->setText("99");
    f().Edit9->setText("5");
    f().ButtonUpdateClick();
    EXPECT_TRUE(sentCodes().empty());
    EXPECT_TRUE(sameFields(instrumentVars.settings, before)) << "a refusal stores nothing";
    EXPECT_EQ(f().Edit1->text(), "100");

    // Only the refused entry is corrected. The record that follows must still carry 100 and 99,
    // which shows that the refusal did not refill the fields.
    f().Edit9->setText("2");
    f().ButtonUpdateClick();
    ASSERT_TRUE(sentSettings());
    EXPECT_EQ(sentSettings()->laserDC, 100);
    EXPECT_EQ(sentSettings()->rampSlope, 99);
    EXPECT_EQ(sentSettings()->rampStep, 2);
}

// Each case pairs an entry with the fields it may alter. For the error current 3.64 is sent as 36
// and 25,5 as 255, while 2.0 and 0.0 both become 1. Among these cases 0 is sent only when the box
// is switched off.
TEST_F(SettingsEditor, AcceptedTextsAreSentAsTheirFields)
{
    const struct {
        const char* what;
        std::function<void(TfrmSettingsVar&)> enter;
        std::function<void(SettingsVars&)> expect;
    } cases[] = {
        {"ramp slope clamped", [](TfrmSettingsVar& w) { w.Edit8->setText("5000"); },
         [](SettingsVars& s) { s.rampSlope = 4095; }},
        {"offsets clamped",
         [](TfrmSettingsVar& w) {
             // Offsets outside the range are not refused but moved to its nearest end: -5 becomes
             // 0 and 99999 becomes 4095.
             w.Edit29->setText("-5");
             w.Edit30->setText("99999");
         },
         [](SettingsVars& s) {
             s.modulation.cos0offset = 0;
             s.modulation.sin0offset = 4095;
         }},
        {"error current 3.64", [](TfrmSettingsVar& w) { w.EditPLCoutError_mA->setText("3.64"); },
         [](SettingsVars& s) { s.PLCoutError_mA = 36; }},
        {"error current 2.0", [](TfrmSettingsVar& w) { w.EditPLCoutError_mA->setText("2.0"); },
         [](SettingsVars& s) { s.PLCoutError_mA = 1; }},
        {"error current 0.0", [](TfrmSettingsVar& w) { w.EditPLCoutError_mA->setText("0.0"); },
         [](SettingsVars& s) { s.PLCoutError_mA = 1; }},
        {"error current 25.5", [](TfrmSettingsVar& w) { w.EditPLCoutError_mA->setText("25,5"); },
         [](SettingsVars& s) { s.PLCoutError_mA = 255; }},
        {"error current off", [](TfrmSettingsVar& w) { w.CheckBox2->click(); },
         [](SettingsVars& s) { s.PLCoutError_mA = 0; }},
        {"FF factor just above 1 with line width on",
         [](TfrmSettingsVar& w) {
             // With two decimals 1.00001 would show as 1.00, which is refused while line width
             // measurement is on. The check therefore has to use the number as typed, not its
             // rounded display.
             instrumentVars.gasline[0].flags = GASLINE_FLAG_LWIDTH_CORRECT;
             w.Edit20->setText("1.00001");
         },
         [](SettingsVars& s) { s.foldFactor = 1.00001f; }},
        {"laser temperature in the guard window", [](TfrmSettingsVar& w) { type(w.Edit14, "0.5"); },
         [](SettingsVars& s) { s.laserTempSet = s.serviceTempSet = 0.5f; }},
        {"laser temperature outside the window in service mode",
         [](TfrmSettingsVar& w) {
             // Set in the image after the fill. It lifts the guard check for 3.0, yet the record
             // is expected with its original flags, because the service mode box itself was not
             // clicked.
             instrumentVars.settings.serviceFlags |= SERVICE_FLAG_INSTR_SERVICE_MODE;
             type(w.Edit14, "3.0");
         },
         [](SettingsVars& s) { s.laserTempSet = s.serviceTempSet = 3.0f; }},
        {"syslog level, other flag bits kept", [](TfrmSettingsVar& w) { choose(w.ComboBoxSyslogLev, 0); },
         [](SettingsVars& s) { s.serviceFlags = 0x10 | SERVICE_FLAG_PIEZO_TEST_DISABLED; }},
        {"service mode and piezo test",
         [](TfrmSettingsVar& w) {
             // The two boxes start in opposite states, so one click each sets the service mode
             // flag and removes the piezo flag. The level and the other bit have to survive both.
             w.CheckBox6->click();
             w.CheckBox7->click();
         },
         [](SettingsVars& s) { s.serviceFlags = 0x10 | (2 << SERVICE_SYSLOG_LEVEL_SHIFT) | SERVICE_FLAG_INSTR_SERVICE_MODE; }},
        {"sign toggle", [](TfrmSettingsVar& w) { w.ButtonSignToggle->click(); },
         [](SettingsVars& s) { s.dhSignCorrect = 1; }},
        {"empty and foreign numbers",
         [](TfrmSettingsVar& w) {
             // Text that does not start with a number counts as 0, and "12abc" gives the 12 in
             // front. Neither is refused with a message.
             w.Edit13->setText("");
             w.Edit23->setText("abc");
             w.Edit25->setText("12abc");
         },
         [](SettingsVars& s) {
             s.rawAvgs = 0;
             s.gainMode = 0;
             s.trackMode = 12;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        showEditor();
        c.enter(f());
        EXPECT_TRUE(f().changed);
        // Built from the original record with only the case's own fields altered, so the
        // comparison also catches an entry that disturbs a field it has nothing to do with.
        SettingsVars expected = original.settings;
        c.expect(expected);
        f().ButtonUpdateClick();
        ASSERT_TRUE(sentSettings());
        EXPECT_TRUE(sameFields(*sentSettings(), expected));
        EXPECT_EQ(texts(), std::vector<std::string>{"Settings variables updated successfully"});
        EXPECT_FALSE(f().changed);
        // No question is expected here, as the successful update has cleared the change flag.
        f().Close();
    }
}

TEST_F(SettingsEditor, ValuesTheListsDoNotOfferAreSentUnchanged)
{
    // None of these four numbers has an entry in its list. The window can show no choice for them
    // and still has to keep the bytes.
    peer->state()->vars.settings.setPLC2 = 9;
    peer->state()->vars.settings.setPLC3 = 200;
    peer->state()->vars.settings.zeroMode = 7;
    peer->state()->vars.settings.spanMode = 99;
    showEditor();
    // In Qt the index -1 means that nothing is selected. An update that stored the index itself
    // would send that in place of 9.
    EXPECT_EQ(f().ComboBox1->currentIndex(), -1);
    EXPECT_EQ(f().ComboBox2->currentIndex(), -1);
    EXPECT_EQ(f().ComboBoxZeroMode->currentIndex(), -1);
    EXPECT_EQ(f().ComboBoxSpanMode->currentIndex(), -1);
    const SettingsVars expected = peer->state()->vars.settings;
    // Pressed without any change. An update sends the whole record all the same, which makes the
    // preserved bytes visible in the frame.
    f().ButtonUpdateClick();
    ASSERT_TRUE(sentSettings());
    EXPECT_TRUE(sameFields(*sentSettings(), expected));
}

TEST_F(SettingsEditor, UntouchedBoxesAndSignSendTheAnalysersBytesAndClickedOnesTheirState)
{
    {
        const auto state = peer->state();
        // 2 and 3 both show as a checked box and a sign of 0 shows as "-1", so the display cannot
        // tell them from the usual values. Only an untouched control may pass the original byte
        // on.
        state->vars.settings.dualPath = 2;
        state->vars.settings.dhSignCorrect = 0;
        state->vars.settings.negativeConc = 3;
    }
    showEditor();
    EXPECT_TRUE(f().CheckBox5->isChecked());
    EXPECT_EQ(f().ButtonSignToggle->text(), "-1");
    SettingsVars expected = peer->state()->vars.settings;
    f().Edit13->setText("17");  // only the ramp accumulations
    expected.rawAvgs = 17;
    f().ButtonUpdateClick();
    ASSERT_TRUE(sentSettings());
    EXPECT_TRUE(sameFields(*sentSettings(), expected));

    clearSent();
    // Now the controls are clicked and their state counts: the two checked boxes go off and send
    // 0, and the sign turns from "-1" to 1.
    f().CheckBox5->click();
    f().ButtonSignToggle->click();
    f().CheckBox3->click();
    expected.dualPath = 0;
    expected.dhSignCorrect = 1;
    expected.negativeConc = 0;
    f().ButtonUpdateClick();
    ASSERT_TRUE(sentSettings());
    EXPECT_TRUE(sameFields(*sentSettings(), expected));
}

// A control whose change goes unnoticed would let the window close without a question and lose the
// entry, so each kind is tried on its own.
TEST_F(SettingsEditor, EveryControlKindSetsTheChangeFlag)
{
    const std::pair<const char*, std::function<void(TfrmSettingsVar&)>> changes[] = {
        {"edit", [](TfrmSettingsVar& w) { w.Edit13->setText("17"); }},
        {"mode list", [](TfrmSettingsVar& w) { choose(w.ComboBoxSpanMode, 0); }},
        {"output list", [](TfrmSettingsVar& w) { choose(w.ComboBox2, 0); }},
        {"syslog level", [](TfrmSettingsVar& w) { choose(w.ComboBoxSyslogLev, 1); }},
        {"check box",
         [](TfrmSettingsVar& w) {
             w.CheckBox3->click();
             EXPECT_EQ(w.CheckBox3->text(), "On");
         }},
        {"error current box", [](TfrmSettingsVar& w) { w.CheckBox2->click(); }},
        {"piezo box",
         [](TfrmSettingsVar& w) {
             w.CheckBox7->click();
             EXPECT_EQ(w.CheckBox7->text(), "Enabled");
         }},
        {"sign toggle", [](TfrmSettingsVar& w) { w.ButtonSignToggle->click(); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // Reloading refills the window and clears the flag, so every case starts unchanged without
        // closing the window in between.
        f().ButtonReloadClick();
        ASSERT_FALSE(f().changed);
        change(f());
        EXPECT_TRUE(f().changed);
    }
}

// Switching the output off and on again does not bring back the 3.6 that was read: the entry
// becomes "0.0" and is locked, then starts anew at "2.0".
TEST_F(SettingsEditor, TheErrorCurrentBoxSetsItsTextAndEntry)
{
    showEditor();
    f().CheckBox2->click();
    EXPECT_EQ(f().CheckBox2->text(), "Off");
    EXPECT_EQ(f().EditPLCoutError_mA->text(), "0.0");
    EXPECT_FALSE(f().EditPLCoutError_mA->isEnabled());
    f().CheckBox2->click();
    EXPECT_EQ(f().EditPLCoutError_mA->text(), "2.0");
    EXPECT_TRUE(f().EditPLCoutError_mA->isEnabled());
}

TEST_F(SettingsEditor, LeavingTheLaserTemperatureChecksItWithoutStoring)
{
    // Sends the focus event straight to the field, so the reason can be chosen freely and no real
    // change of focus between windows is needed.
    auto leave = [this](Qt::FocusReason reason) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(f().Edit14, &out);
    };
    showEditor();
    leave(Qt::TabFocusReason);  // not typed in: no check
    EXPECT_TRUE(texts().empty());
    type(f().Edit14, "3.0");
    leave(Qt::ActiveWindowFocusReason);  // a box or another window took the focus
    EXPECT_TRUE(texts().empty());
    leave(Qt::TabFocusReason);
    EXPECT_EQ(texts(), std::vector<std::string>{"'Laser set temperature' is out of range (Guard)"});
    clearSent();
    // Cleared so that the check further down proves that typing a valid temperature sets the flag
    // again.
    f().changed = false;
    type(f().Edit14, "2.0");
    leave(Qt::MouseFocusReason);
    EXPECT_TRUE(texts().empty());
    EXPECT_TRUE(f().changed);
    // The image still holds the value as read and not the typed 2.0. Leaving the field only checks
    // it, and storing is left to the update.
    EXPECT_EQ(instrumentVars.settings.laserTempSet, 1.25003f);

    // Update clicked from the field: the one box is the update's, and nothing is sent.
    f().activateWindow();
    // A real click moves the focus only in an active window, so the test waits for that first. The
    // events sent by hand above did not need it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f()));
    f().Edit14->setFocus();
    type(f().Edit14, "3.0");
    sink.clear();
    clearSent();
    // The press takes the focus from the field before the click starts the update, so two checks
    // could each show a box. Exactly one is expected.
    QTest::mouseClick(f().ButtonUpdate, Qt::LeftButton);
    EXPECT_EQ(texts(), std::vector<std::string>{"'Laser set temperature' is out of range (Guard)"});
    EXPECT_TRUE(sentCodes().empty());
}

TEST_F(SettingsEditor, AMainModeChangeClosesTheGasLineWindowsAndRereadsTheLines)
{
    // These windows are opened first, so that the checks below can tell that the mode change
    // closed them.
    frmLineParam->show();
    frmCalibrateInstrument->show();
    frmInstReadText->show();
    // Stopped so that nothing its ticks start can mix with the exact list of codes compared below.
    frmSelCon->Timer1->stop();
    showEditor();
    f().Edit22->setText("5");
    sink.answer(platform::BOX_YES);
    pressKey(f().Edit22, Qt::Key_F1);

    EXPECT_FALSE(frmLineParam->isVisible());
    EXPECT_FALSE(frmCalibrateInstrument->isVisible());
    EXPECT_FALSE(frmInstReadText->isVisible());
    ASSERT_GE(sink.boxes().size(), 1u);
    EXPECT_EQ(sink.boxes()[0].caption, AppCaption);
    // The order is part of the check: the question, the output the new mode does not permit, the
    // result of the upload with its request to wait, and the end of the gas line reading.
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "Change 'Main measure mode'?",
                           "This PLC-3 output cannot be selected",
                           "Settings variables updated successfully\nPress OK and wait until gasline variables are updated",
                           "Gasline variables updated successfully",
                       }));
    ASSERT_TRUE(sentSettings());
    EXPECT_EQ(sentSettings()->mainMode, 5);
    EXPECT_EQ(sentSettings()->setPLC2, 4);  // Transmission is allowed
    // Output 3 was set to "Gas 3", which mode 5 does not permit, so 0, shown as "None", is sent in
    // its place.
    EXPECT_EQ(sentSettings()->setPLC3, 0);
    // The lines are read again after the save. In mode 5 there are two, so the third is not
    // requested.
    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_SETTINGS, CMD_SAVE, CMD_GET_GASLINE0, CMD_GET_GASLINE1}));
    EXPECT_EQ(f().ComboBox2->currentText(), "None");
    EXPECT_EQ(instrumentVars.settings.mainMode, 5);
}

// A choice the new mode does not permit is replaced, not refused: output 2 falls back to 4 and
// output 3 to 0, each with its own alert. The last two rows show choices that stay without an
// alert.
TEST_F(SettingsEditor, TheNewModeDecidesWhichCurrentOutputsStay)
{
    const struct {
        int mode;
        int plc2, plc3;
        int sent2, sent3;
        std::vector<std::string> alerts;
    } cases[] = {
        {1, 2, 5, 4, 0, {"This PLC-2 output cannot be selected", "This PLC-3 output cannot be selected"}},
        {5, 5, 2, 5, 0, {"This PLC-3 output cannot be selected"}},
        {4, 3, 5, 3, 0, {"This PLC-3 output cannot be selected"}},
        {6, 2, 5, 2, 5, {}},
        {0, 1, 4, 1, 4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        restart();
        showEditor();
        f().Edit22->setText(QString::number(c.mode));
        // The outputs are chosen after the new mode is typed but before the update, so their check
        // has to use the mode in the field and not the one still stored.
        choose(f().ComboBox1, c.plc2);
        choose(f().ComboBox2, c.plc3);
        sink.answer(platform::BOX_YES);
        f().ButtonUpdateClick();
        std::vector<std::string> shown = texts();
        ASSERT_GE(shown.size(), 2u);
        // The first box is the mode question. The alerts must follow it directly, and the messages
        // about the upload come after them.
        EXPECT_EQ(std::vector<std::string>(shown.begin() + 1, shown.begin() + 1 + c.alerts.size()), c.alerts);
        ASSERT_TRUE(sentSettings());
        EXPECT_EQ(sentSettings()->setPLC2, c.sent2);
        EXPECT_EQ(sentSettings()->setPLC3, c.sent3);
    }
}

TEST_F(SettingsEditor, AMainModeChangeIsRefusedWhileALogRuns)
{
    frmLineParam->show();
    showEditor();
    // The two kinds of log are tried one after the other, each on its own, because either must be
    // enough to stop a mode change.
    logSettings.textLog.on = 1;
    f().Edit22->setText("0");
    sink.answer(platform::BOX_YES);
    f().ButtonUpdateClick();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Change 'Main measure mode'?", "Logging must be turned off"}));
    EXPECT_TRUE(sentCodes().empty());
    EXPECT_EQ(instrumentVars.settings.mainMode, 3);
    // The refusal has to come before any window is closed, otherwise the user would lose the gas
    // line editor for a change that never happens.
    EXPECT_TRUE(frmLineParam->isVisible());
    EXPECT_TRUE(f().changed);

    logSettings.textLog.on = 0;
    logSettings.recordLog.on = 1;
    clearSent();
    sink.answer(platform::BOX_YES);
    f().ButtonUpdateClick();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Change 'Main measure mode'?", "Logging must be turned off"}));

    logSettings.recordLog.on = 0;
    clearSent();
    sink.answer(platform::BOX_YES);
    f().ButtonUpdateClick();
    // Only the first box is compared. With logging off the change goes ahead, and further messages
    // follow the question.
    EXPECT_EQ(texts().front(), "Change 'Main measure mode'?");
    ASSERT_TRUE(sentSettings());
    EXPECT_EQ(sentSettings()->mainMode, 0);
    EXPECT_FALSE(frmLineParam->isVisible());
}

TEST_F(SettingsEditor, AMainModeNotConfirmedOrNotUploadedIsTakenBack)
{
    showEditor();
    f().Edit22->setText("2");
    f().Edit1->setText("100");
    // No ends the update before any upload. The new laser current of 100, accepted by itself, must
    // not be stored either, as the comparison of the whole record shows.
    sink.answer(platform::BOX_NO);
    f().ButtonUpdateClick();
    EXPECT_EQ(texts(), std::vector<std::string>{"Change 'Main measure mode'?"});
    EXPECT_TRUE(sentCodes().empty());
    EXPECT_TRUE(sameFields(instrumentVars.settings, original.settings)) << "a refused update stores nothing";

    clearSent();
    // From here on the peer answers commands with a failure status. The entries are still in the
    // fields, so the same update now runs past the question and fails in the upload.
    peer->setCommandStatus(-3);
    sink.answer(platform::BOX_YES);
    f().ButtonUpdateClick();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Change 'Main measure mode'?", "This PLC-3 output cannot be selected",
                                                 "Could not upload settings variables.\nUpload failed."}));
    EXPECT_EQ(instrumentVars.settings.mainMode, 3);
    // The number of gas lines follows from the mode, so it has to be back at three together with
    // it.
    EXPECT_EQ(lineCount(instrumentVars.settings), 3);
    // A failed upload clears the change flag, whereas a refused value or an answer of No to the
    // mode question happens before anything is sent.
    EXPECT_FALSE(f().changed);
}

TEST_F(SettingsEditor, YesToTheCloseQuestionWithARefusedValueKeepsTheWindowOnce)
{
    showEditor();
    f().Edit9->setText("5");
    sink.answer(platform::BOX_YES);
    // Yes starts an update, the update refuses 5 as a ramp step, and so Close() reports that the
    // window stays open for the correction.
    EXPECT_FALSE(f().Close());
    EXPECT_TRUE(f().isVisible());
    EXPECT_EQ(texts(), (std::vector<std::string>{"Upload changes to instrument?", "'Ramp step' must be in the range [0-4]"}));
    // The flag is cleared although the entry was refused. That is why the next attempt closes the
    // window without asking again, and the user is held up only once.
    EXPECT_FALSE(f().changed);
    clearSent();
    pressKey(f().Edit9, Qt::Key_Escape);
    EXPECT_FALSE(f().isVisible());
    EXPECT_TRUE(sink.boxes().empty());
}

TEST_F(SettingsEditor, ObsoleteModesAreOfferedForConversionFrom61c1)
{
    std::strcpy(peer->state()->vars.info.progVer, "KX6 #6.1c1");
    // With this firmware version the pair zero 0 and span 3 counts as obsolete. Both sides get it,
    // so the question is about the analyser's own modes.
    peer->state()->vars.settings.zeroMode = 0;
    peer->state()->vars.settings.spanMode = 3;
    instrumentVars = peer->state()->vars;
    const char* question =
        "Obsolete combination (ZERO,SPAN) mode = ( NO_ACTION , INLINE_OPENCELL_B )\nfor Eprom version KX6 #6.1c1.\n"
        "Convert to (ZERO,SPAN) mode = ( SUBTRACT_LAST , INLINE_OPENCELL_A )?\nAccept changes?";

    sink.answer(platform::BOX_NO);
    frmServiceMenu->Button2Click();
    ASSERT_EQ(sink.boxes().size(), 1u);
    EXPECT_EQ(sink.boxes()[0].caption, "Alert");
    EXPECT_EQ(sink.boxes()[0].text, question);
    EXPECT_EQ(sink.boxes()[0].icon, platform::BoxIcon::Warning);
    EXPECT_EQ(sink.boxes()[0].buttons, platform::BoxButtons::YesNo);
    // No leaves the modes as read, and the list needs an entry for the obsolete number so that the
    // window can still show it.
    EXPECT_EQ(instrumentVars.settings.zeroMode, 0);
    EXPECT_EQ(f().ComboBoxSpanMode->currentText(), "3: (Obsolete)");

    sink.clear();
    sink.answer(platform::BOX_YES);
    // The analyser still holds the old pair, so a reload brings the question again. This time Yes
    // turns zero 0 into 1 and span 3 into 2, in the image and in both lists.
    f().ButtonReloadClick();
    EXPECT_EQ(texts(), std::vector<std::string>{question});
    EXPECT_EQ(instrumentVars.settings.zeroMode, 1);
    EXPECT_EQ(instrumentVars.settings.spanMode, 2);
    EXPECT_EQ(f().ComboBoxZeroMode->currentText(), "1: SUBTRACT_LAST");
    EXPECT_EQ(f().ComboBoxSpanMode->currentText(), "2: INLINE_OPENCELL");
}

TEST_F(SettingsEditor, OlderFirmwareGetsItsModesConvertedAndSentOnlyByAnUpdate)
{
    std::strcpy(peer->state()->vars.info.progVer, "KX6 #6.1b2");
    instrumentVars = peer->state()->vars;  // zero 1, span 5
    frmServiceMenu->Button2Click();
    ASSERT_EQ(sink.boxes().size(), 1u);
    EXPECT_EQ(sink.boxes()[0].caption, "Alert");
    // The box has an OK button only: for this older version the pair cannot be kept, so the user
    // is told and not asked.
    EXPECT_EQ(sink.boxes()[0].buttons, platform::BoxButtons::Ok);
    EXPECT_EQ(sink.boxes()[0].text,
              "Invalid combination (ZERO,SPAN) mode = ( SUBTRACT_LAST , INLINE_CLOSEDCELL_A )\n"
              "for Eprom version KX6 #6.1b2.\nConverting to (ZERO,SPAN) mode = ( NO_ACTION , INLINE_CLOSEDCELL_B )\n");
    EXPECT_EQ(f().ComboBoxZeroMode->currentText(), "0: NO_ACTION");
    EXPECT_EQ(f().ComboBoxSpanMode->currentText(), "4: INLINE_CLOSEDCELL_B");
    // The conversion touches the window and the program. Apart from the read request nothing has
    // gone to the analyser yet.
    EXPECT_EQ(sentCodes(), std::vector<int>{CMD_GET_SETTINGS});

    clearSent();
    // No entry was made, yet the converted pair 0 and 4 goes out, because the update sends what
    // the window now holds.
    f().ButtonUpdateClick();
    ASSERT_TRUE(sentSettings());
    EXPECT_EQ(sentSettings()->zeroMode, 0);
    EXPECT_EQ(sentSettings()->spanMode, 4);
}

TEST_F(SettingsEditor, BackgroundCommandsNeedTheCorrectionOff)
{
    showEditor();
    // The correction is on in the starting record, so both commands stop at the same message
    // before asking their own question.
    f().ButtonClrBackgroundClick();
    f().ButtonRecBackgroundClick();
    EXPECT_EQ(texts(), (std::vector<std::string>{"'Background correction' should be OFF before this command",
                                                 "'Background correction' should be OFF before this command"}));
    EXPECT_TRUE(sentCodes().empty());

    f().CheckBox4->click();
    // Switching the correction off counted as a change. The flag is cleared so that the check
    // after the clearing can show that the command sets it by itself.
    f().changed = false;
    clearSent();
    sink.answer(platform::BOX_NO);
    f().ButtonClrBackgroundClick();
    EXPECT_EQ(texts(), std::vector<std::string>{"Clear background?"});
    EXPECT_TRUE(sentCodes().empty());

    clearSent();
    // No answer is queued this time and the command goes through, so the box's reply without a
    // queued answer lets it proceed.
    f().ButtonClrBackgroundClick();
    EXPECT_EQ(sentCodes(), std::vector<int>{CMD_CLEAR_BACKGR});
    EXPECT_EQ(texts(), (std::vector<std::string>{"Clear background?", "Background signal cleared"}));
    // The background is kept twice, as an array of its own and inside each point of the readings'
    // spectrum. Both have to be emptied, or the two would disagree.
    for (int i = 0; i < SPECTRUM_POINTS; ++i) {
        EXPECT_EQ(instrumentVars.backgr[i], 0.0f);
        EXPECT_EQ(instrumentVars.readings.spectrum[i].backgr, 0.0f);
    }
    EXPECT_TRUE(f().changed);

    frmCalibrateInstrument->show();
    clearSent();
    f().ButtonRecBackgroundClick();
    // Recording a background closes the calibration window, just as a change of the main mode
    // does.
    EXPECT_FALSE(frmCalibrateInstrument->isVisible());
    // After recording, the background is fetched from the analyser, and the loop below demands
    // that it also reaches the spectrum points.
    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_RECORD_BACKGR, CMD_GET_BACKGR}));
    EXPECT_EQ(texts(), (std::vector<std::string>{"Recorded background will be added to the existing one.\nProceed?",
                                                 "Background signal recorded"}));
    for (int i = 0; i < SPECTRUM_POINTS; ++i)
        EXPECT_EQ(instrumentVars.readings.spectrum[i].backgr, instrumentVars.backgr[i]);

    clearSent();
    // With a failing peer both commands still ask first, and each then ends with its own failure
    // text in place of its success message.
    peer->setCommandStatus(-3);
    f().ButtonClrBackgroundClick();
    f().ButtonRecBackgroundClick();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Clear background?", "Could not clear background.\nTransmission failed.",
                                                 "Recorded background will be added to the existing one.\nProceed?",
                                                 "Could not record background.\nTransmission failed."}));
}

TEST_F(SettingsEditor, ModulationCalibrationTakesOnlyTheModulationFields)
{
    showEditor();
    {
        // Changed behind the open window, as a calibration in the analyser would do. The laser
        // current is altered as well, to show that it is not taken over.
        const auto state = peer->state();
        state->vars.settings.modulation.phase = 45.0f;
        state->vars.settings.modulation.cos0offset = 321;
        state->vars.settings.laserDC = 99;
    }
    frmSelCon->NotifyOnOK = 0;  // the calibration's report shows all the same
    f().ButtonDoModCalClick();
    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_CAL_MODULATION, CMD_GET_SETTINGS}));
    EXPECT_EQ(texts(), std::vector<std::string>{"Modulation parameters calibrated"});
    EXPECT_FLOAT_EQ(instrumentVars.settings.modulation.phase, 45.0f);
    // The whole group was fetched, but the program keeps its 120 and ignores the 99. Otherwise a
    // calibration would silently replace other settings.
    EXPECT_EQ(instrumentVars.settings.laserDC, 120);
    EXPECT_EQ(f().Edit28->text(), "45.0");
    EXPECT_EQ(f().Edit29->text(), "321");
    EXPECT_EQ(f().Edit1->text(), "120");
    EXPECT_TRUE(f().changed);

    clearSent();
    // An entry of the user's own that the command has to drop: even after a failure the field
    // returns to 321, the value of the last successful calibration.
    f().Edit29->setText("7");
    peer->setCommandStatus(-3);
    f().ButtonDoModCalClick();
    EXPECT_EQ(texts(), std::vector<std::string>{"Could not execute command.\nTransmission failed."});
    EXPECT_EQ(f().Edit29->text(), "321");  // refilled from the image in every case
}

namespace {

// Moves on by one character after each hit, so overlapping hits count too: "aa" occurs twice in
// "aaa".
std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The settings editor with the link trace on, written into a folder of its own.
class SettingsEditorTraced : public SettingsEditor {
protected:
    void SetUp() override
    {
        SettingsEditor::SetUp();
        ASSERT_TRUE(folder.isValid());
        previous = std::filesystem::current_path();
        // The trace is opened below by its bare file name, so the working directory decides where
        // it is. The old path is saved first, because the whole process shares this setting.
        std::filesystem::current_path(folder.path().toStdString());
        // The link made by the base set-up is closed and opened again after tracing is switched
        // on, so that the trace covers the new link from its start.
        closeLink();
        linkState.msgLogOn = 1;
        openTcpLinkTo(*peer);
        ASSERT_TRUE(CS().active());
    }
    void TearDown() override
    {
        linkState.reset();
        // The process leaves the folder before the fixture's members are destroyed, as
        // QTemporaryDir then deletes it, and some systems refuse to delete a current directory.
        std::filesystem::current_path(previous);
        SettingsEditor::TearDown();
    }

    // A reopen against the vanished analyser lasts seconds, not half a minute.
    ShortLinkTimings shortTimings;

    static std::string trace()
    {
        // Read in binary mode, so the search below sees the bytes as they are in the file. If the
        // file is missing, the result is an empty text.
        std::ifstream in("MSGLOG.txt", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    QTemporaryDir folder;
    std::filesystem::path previous;
};

}  // namespace

// A message box runs its own event loop while the upload is still under way. The key's release
// arrives there and must not start a second upload.
TEST_F(SettingsEditorTraced, OneF1AgainstAVanishedAnalyserRunsOneUpload)
{
    showEditor();
    f().Edit1->setText("100");
    analyserGone();
    // The first box's event loop gets the key's release, as a real box does.
    bool released = false;
    sink.whileOpen([&](const platform::MessageBoxRequest&) {
        // std::exchange returns the old value and sets the flag, so the release is sent for the
        // first box only, however many follow.
        if (!std::exchange(released, true))
            QTest::keyRelease(f().Edit1, Qt::Key_F1);
    });
    // Only the press is sent here, because the release has to come from inside the box. This call
    // returns after the failed update is over.
    QTest::keyPress(f().Edit1, Qt::Key_F1);
    // The callback refers to a local variable of this test, so it is removed before anything else
    // can open a box.
    sink.whileOpen(nullptr);
    EXPECT_TRUE(released);
    // The line end belongs to the searched text, so that a longer number beginning with 35 is not
    // counted.
    EXPECT_EQ(occurrences(trace(), "COM: Construct 35\n"), 1u) << trace();

    // Back again: nothing of the failed upload arrives until F1 is pressed again.
    analyserBack();
    f().ButtonReloadClick();
    // Gives leftover events time to run. An upload still waiting from the failed attempt would
    // reach the peer now and be counted below.
    pump(200);
    std::vector<int> codes = sentCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CMD_SETTINGS), 0) << trace();
    // The reload has put the analyser's value back in the field, so the change is typed again. One
    // press must now give exactly one settings frame.
    f().Edit1->setText("100");
    pressKey(f().Edit1, Qt::Key_F1);
    codes = sentCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CMD_SETTINGS), 1);
}
