// The info editor: fill, upload, failures, and the rules every editor shares
// (keys and the close question), shown on it.
#include "tests/support/editor_fixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTest>

#include <cstring>

#include "data/instrument_vars.h"
#include "kit/forms.h"
#include "link/requests.h"
#include "readings/kx6InstReadSecHarm.h"
#include "service/connection/kx6mainf.h"
#include "service/connection/kx6servicemenu.h"
#include "service/editors/kx6InfoVar.h"
#include "service/editors/kx6SettingsVar.h"

namespace {

// Drives the info editor window against the fake analyser, and uses it to check the key and
// closing behaviour the editors share. SetUp writes an info group with awkward values to the
// analyser and copies that group to instrumentVars. The tests then load it into the window, edit
// it, and compare the window, the image and the group sent. The calibration time gets extra care:
// one count of seconds is split over a date and a time picker and joined again on upload.
// showEditor clears the record after loading, so later checks see only the traffic that follows.
class InfoEditor : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        const auto state = peer->state();
        InfoVars& info = state->vars.info;
        info.instSerNo = 4000000000u;  // beyond int32: printed and read as unsigned 32-bit
        std::strcpy(info.passw, "s3cret");
        // The "%s" must appear as typed. It would come out garbled if the text were ever used as a
        // format string.
        std::strcpy(info.laserID, "LD 1578nm %s");
        std::strcpy(info.calSign, "AB");
        // 1980 is a leap year, so 366 whole days lead to the first day of 1981, and 3661 seconds
        // are one hour, one minute and one second.
        info.calTime = 86400u * 366 + 3661;  // 1981-01-01 01:01:01
        std::strcpy(info.modemStr, "ATZ");
        info.IP.useDHCP = 1;
        info.IP.AOportNo = 5002;
        instrumentVars.info = info;
    }

    void showEditor()
    {
        frmServiceMenu->Button6Click();
        clearSent();
    }

    static bool sameInfo(const InfoVars& a, const InfoVars& b) { return sameFields(a, b); }
};

}  // namespace

TEST_F(InfoEditor, ShowingGetsTheGroupAndFillsEveryField)
{
    frmServiceMenu->Button6Click();
    TfrmInfoVar& f = *frmInfoVar;
    EXPECT_EQ(sentCodes(), std::vector<int>{CMD_GET_INFO});
    // As a signed 32-bit number the serial would read -294967296, so this also checks the unsigned
    // printing in the caption.
    EXPECT_EQ(f.caption(), "4000000000 Info");
    EXPECT_EQ(f.Edit1->text(), "4000000000");
    EXPECT_EQ(f.Edit2->text(), "s3cret");
    // Only the display is masked; text() still returns the real characters, which is why the line
    // above can compare them.
    EXPECT_EQ(f.Edit2->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.Edit3->text(), "LD 1578nm %s");
    EXPECT_EQ(f.Edit4->text(), "HW 3.2");
    EXPECT_EQ(f.Edit5->text(), "KX6 firmware #6.1f1-6");
    EXPECT_EQ(f.Edit6->text(), "AB");
    EXPECT_EQ(f.DateTimePicker1->date(), QDate(1981, 1, 1));
    EXPECT_EQ(f.DateTimePicker2->time(), QTime(1, 1, 1));
    EXPECT_EQ(f.Edit7->text(), "ATZ");
    EXPECT_EQ(f.Edit8->text(), "10.0.0.17");
    EXPECT_EQ(f.Edit9->text(), "255.255.255.0");
    EXPECT_EQ(f.Edit10->text(), "5002");
    EXPECT_EQ(f.Edit11->text(), "10.0.0.1");
    EXPECT_EQ(f.Edit12->text(), "0.0.0.0");
    EXPECT_TRUE(f.CheckBox1->isChecked());
    EXPECT_EQ(f.CheckBox1->text(), "Yes");
    EXPECT_FALSE(f.changed);
    EXPECT_TRUE(texts().empty());
}

TEST_F(InfoEditor, CalibrationTimeCountsWholeDaysFrom1980WithoutZoneShift)
{
    const struct {
        // The middle case is the first second of the second day and the last one the final second
        // of the first day, so an error of one second or any zone shift would move the date.
        std::uint32_t calTime;
        QDate date;
        QTime time;
    } cases[] = {
        {0, QDate(1980, 1, 1), QTime(0, 0, 0)},
        {86400, QDate(1980, 1, 2), QTime(0, 0, 0)},
        {86399, QDate(1980, 1, 1), QTime(23, 59, 59)},
    };
    for (const auto& c : cases) {
        // Changed in the analyser alone, so the pickers can only show it if the reload really
        // fetched the group.
        peer->state()->vars.info.calTime = c.calTime;
        frmInfoVar->ButtonReloadClick();
        EXPECT_EQ(frmInfoVar->DateTimePicker1->date(), c.date) << c.calTime;
        EXPECT_EQ(frmInfoVar->DateTimePicker2->time(), c.time) << c.calTime;
        clearSent();
        // Sent without any edit, which checks the way back: the two pickers must join to the same
        // number of seconds.
        frmInfoVar->ButtonUpdateClick();
        ASSERT_TRUE(sentInfo()) << c.calTime;
        EXPECT_EQ(sentInfo()->calTime, c.calTime);
    }
}

TEST_F(InfoEditor, UpdateSendsTheEditedGroupAndNotifies)
{
    showEditor();
    TfrmInfoVar& f = *frmInfoVar;
    f.Edit3->setText("LD-2");
    // Two days after the start of the count. With five seconds on the time picker this makes 2 *
    // 86400 + 5 = 172805.
    f.DateTimePicker1->setDate(QDate(1980, 1, 3));
    f.DateTimePicker2->setTime(QTime(0, 0, 5));
    // The box was filled in as checked, so one click clears it and its text must turn to "No".
    f.CheckBox1->click();
    f.ButtonModemDefault->click();
    // The leading digits count and the rest is dropped, giving 12. The emptied serial number below
    // becomes 0.
    f.Edit10->setText("12abc");
    f.Edit1->setText("");
    EXPECT_TRUE(f.changed);
    EXPECT_EQ(f.CheckBox1->text(), "No");

    InfoVars expected = peer->state()->vars.info;
    std::strcpy(expected.laserID, "LD-2");
    expected.calTime = 2 * 86400 + 5;
    expected.IP.useDHCP = 0;
    std::strcpy(expected.modemStr, "AT &F0 S0=1 &W0 &Y0 O0");
    expected.IP.AOportNo = 12;
    expected.instSerNo = 0;

    f.ButtonUpdate->click();
    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_INFO, CMD_SAVE}));
    ASSERT_TRUE(sentInfo());
    EXPECT_TRUE(sameInfo(*sentInfo(), expected));
    // The image has to match what was sent, or the next fill from it after a failed fetch would
    // show old values.
    EXPECT_TRUE(sameInfo(instrumentVars.info, expected));
    EXPECT_EQ(texts(), std::vector<std::string>{"Info variables updated successfully"});
    EXPECT_FALSE(f.changed);
}

TEST_F(InfoEditor, TheLimitsHoldBackTypingButNeverCutWhatTheAnalyserHolds)
{
    InfoVars info = peer->state()->vars.info;
    std::strcpy(info.progVer, "KX6 firmware #6.1e4");  // 19 characters, limit 16
    std::strcpy(info.laserID, "LD 1578nm batch 0042");
    info.instSerNo = 123456;  // six digits, limit 5
    info.IP.AOportNo = -1000000000;  // eleven characters, limit 10
    peer->state()->vars.info = info;
    // The image gets the same long values, so both sides agree before the window is shown.
    instrumentVars.info = info;
    showEditor();
    TfrmInfoVar& f = *frmInfoVar;
    EXPECT_EQ(f.Edit5->text(), "KX6 firmware #6.1e4");
    EXPECT_EQ(f.Edit3->text(), "LD 1578nm batch 0042");
    EXPECT_EQ(f.Edit1->text(), "123456");
    EXPECT_EQ(f.Edit10->text(), "-1000000000");

    f.ButtonUpdateClick();
    ASSERT_TRUE(sentInfo());
    // Nothing was typed, so the whole group must come back unchanged even though four of its texts
    // are longer than their limits. A text cut while filling would be lost in the analyser here.
    EXPECT_TRUE(sameInfo(*sentInfo(), info));
    EXPECT_STREQ(instrumentVars.info.progVer, "KX6 firmware #6.1e4");

    // Typing stops at the limit; a longer text only shrinks until it fits.
    f.Edit6->setFocus();
    // Puts the cursor at the end without selecting, so the keys add to the text and do not replace
    // it.
    f.Edit6->end(false);
    QTest::keyClicks(f.Edit6, "ABCDEFGHIJKLMNOPQRST");
    // "AB" leaves room for 14 of the 20 typed letters under the limit of 16, so the last one taken
    // is N.
    EXPECT_EQ(f.Edit6->text(), "ABABCDEFGHIJKLMN");
    f.Edit3->setFocus();
    f.Edit3->end(false);
    QTest::keyClicks(f.Edit3, "x");
    // The text already has 20 characters, over the limit of 16, so the key is refused but nothing
    // is cut.
    EXPECT_EQ(f.Edit3->text(), "LD 1578nm batch 0042");
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(f.Edit3, Qt::Key_Backspace);
    QTest::keyClicks(f.Edit3, "xyz");
    // Six backspaces leave 14 characters. The x and the y fill the two free places, and the z is
    // refused.
    EXPECT_EQ(f.Edit3->text(), "LD 1578nm batcxy");
}

TEST_F(InfoEditor, FailedTransfersAlertAndTheWindowStaysUsable)
{
    peer->setFault(CMD_GET_INFO, AnalyserPeer::Fault::Status, -5);
    // Differs from the analyser's text, so seeing it proves that the window was filled from the
    // image after the failed fetch.
    std::strcpy(instrumentVars.info.laserID, "from the image");
    frmInfoVar->changed = true;
    frmServiceMenu->Button6Click();
    EXPECT_EQ(frmInfoVar->Edit3->text(), "from the image");
    EXPECT_FALSE(frmInfoVar->changed);
    EXPECT_EQ(texts(), std::vector<std::string>{"Could not get info variables. Transmission failed."});

    peer->clearFaults();
    peer->setCommandStatus(-3);
    clearSent();
    frmInfoVar->Edit6->setText("XY");
    frmInfoVar->ButtonUpdateClick();
    EXPECT_EQ(texts(), std::vector<std::string>{"Could not upload info variables. Upload failed."});
    // The edit is kept in the image although the upload failed, and the flag below is cleared too,
    // as in the guard editor.
    EXPECT_STREQ(instrumentVars.info.calSign, "XY");
    EXPECT_FALSE(frmInfoVar->changed);
}

TEST_F(InfoEditor, EnterUploadsOnlyWhenAskedForAndNotOnTheExitOrReloadButton)
{
    showEditor();
    TfrmInfoVar& f = *frmInfoVar;

    frmSelCon->UploadOnEnter = 0;
    f.Edit3->setFocus();
    pressKey(f.Edit3, Qt::Key_Return);
    EXPECT_TRUE(sentCodes().empty());

    frmSelCon->UploadOnEnter = 1;
    // The keypad's Enter is used here and the main Return key above, so with the option on both
    // kinds get tested in this test.
    pressKey(f.Edit3, Qt::Key_Enter);
    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_INFO, CMD_SAVE}));

    clearSent();
    f.ButtonReload->setFocus();
    // The option is still on. The focused button must take the key, or it would upload instead of
    // reload.
    pressKey(f.ButtonReload, Qt::Key_Return);
    EXPECT_EQ(sentCodes(), std::vector<int>{CMD_GET_INFO});  // the focused button reloads
    EXPECT_TRUE(f.isVisible());

    clearSent();
    f.ButtonExit->setFocus();
    pressKey(f.ButtonExit, Qt::Key_Return);
    EXPECT_TRUE(sentCodes().empty());
    EXPECT_FALSE(f.isVisible());
}

TEST_F(InfoEditor, F1UploadsAndEscClosesAskingOnlyAfterAChange)
{
    showEditor();
    TfrmInfoVar& f = *frmInfoVar;
    // F1 needs no prior change; the group is sent as it stands.
    pressKey(f.Edit2, Qt::Key_F1);
    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_INFO, CMD_SAVE}));

    clearSent();
    pressKey(f.Edit2, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(sink.boxes().empty());

    // Changed and answered No: closes without sending; the next show discards the edit.
    showEditor();
    f.Edit6->setText("ZZ");
    sink.answer(platform::BOX_NO);
    pressKey(f.Edit6, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    ASSERT_EQ(sink.boxes().size(), 1u);
    EXPECT_EQ(sink.boxes()[0].text, "Upload changes to instrument?");
    EXPECT_EQ(sink.boxes()[0].caption, AppCaption);
    EXPECT_EQ(sink.boxes()[0].buttons, platform::BoxButtons::YesNo);
    EXPECT_TRUE(sentCodes().empty());
    showEditor();
    // The analyser never received "ZZ", so the reload on showing brings back its own "AB".
    EXPECT_EQ(f.Edit6->text(), "AB");

    // Answered Yes: uploads and closes even when the upload fails.
    f.Edit6->setText("ZZ");
    peer->setCommandStatus(-3);
    sink.answer(platform::BOX_YES);
    // The failed upload must not hold the window open, so Close still reports success.
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(sentCodes().front(), CMD_INFO);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(InfoEditor, F2AndF5ReloadTheVisibleSpectrumWindowFromTheSettingsEditorOnly)
{
    std::vector<TForm*> senders;
    // Replaces the application's hook with a recorder, so the test sees which window asked for the
    // reload without running it.
    forms::calls.reloadSpectrum = [&](TForm* sender) { senders.push_back(sender); };
    frmServiceMenu->Button2Click();
    showEditor();

    // The keys act only while the spectrum window is visible, so this first press must record
    // nothing.
    pressKey(frmSettingsVar->Edit1, Qt::Key_F2);  // spectrum window hidden
    EXPECT_TRUE(senders.empty());
    frmInstReadSecHarm->firstShowing = false;  // its own first read is not the editors' doing
    frmInstReadSecHarm->show();
    pressKey(frmSettingsVar->Edit1, Qt::Key_F2);
    pressKey(frmSettingsVar->Edit1, Qt::Key_F5);
    pressKey(frmInfoVar->Edit1, Qt::Key_F2);
    // Two entries for F2 and F5 in the settings editor; the press in the info editor adds none,
    // though the spectrum window is visible.
    EXPECT_EQ(senders, (std::vector<TForm*>{frmSettingsVar, frmSettingsVar}));
    EXPECT_TRUE(sentCodes().empty());
}

TEST_F(InfoEditor, CalibrationPickersOfferOnlyWhatTheAnalyserTimeHolds)
{
    showEditor();
    TfrmInfoVar& f = *frmInfoVar;
    EXPECT_EQ(f.DateTimePicker1->minimumDate(), QDate(1980, 1, 1));
    // The largest 32-bit count is 4294967295 seconds, which is 49710 days and 23295 seconds after
    // the first day. That falls on this date at 06:28:15.
    EXPECT_EQ(f.DateTimePicker1->maximumDate(), QDate(2116, 2, 7));
    // The cases sit at both ends of the range. On the last day a later time is held at 06:28:15,
    // and a later date is held at that day. The final case is the last second of the day before,
    // 23296 seconds below the maximum.
    const struct {
        QDate date;
        QTime time;
        std::uint32_t sent;
    } cases[] = {
        {QDate(1966, 6, 15), QTime(10, 0, 0), 36000},  // the date is held at the first day
        {QDate(1980, 1, 1), QTime(0, 0, 0), 0},
        {QDate(2116, 2, 7), QTime(6, 28, 15), UINT32_MAX},
        {QDate(2116, 2, 7), QTime(23, 59, 59), UINT32_MAX},
        {QDate(2117, 1, 1), QTime(12, 0, 0), UINT32_MAX},
        {QDate(2116, 2, 6), QTime(23, 59, 59), UINT32_MAX - 23296},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString() + " " + c.time.toString().toStdString());
        // The date has to be set first, because the range of the time depends on it. In the other
        // order, 23:59:59 could be cut by the limit left over from the case before.
        f.DateTimePicker1->setDate(c.date);
        f.DateTimePicker2->setTime(c.time);
        clearSent();
        f.ButtonUpdateClick();
        ASSERT_TRUE(sentInfo());
        EXPECT_EQ(sentInfo()->calTime, c.sent);
    }
    // Leaving the last day gives the time its whole range back.
    f.DateTimePicker1->setDate(QDate(2116, 2, 6));
    f.DateTimePicker2->setTime(QTime(23, 0, 0));
    EXPECT_EQ(f.DateTimePicker2->time(), QTime(23, 0, 0));
}
