// The network settings editor against the fake analyser: fill, byte-exact
// round trips, typed octets, the refusals that send nothing, and the update
// held back after a failed reload.
#include "tests/support/editor_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <string>
#include <vector>

#include "data/instrument_vars.h"
#include "link/requests.h"
#include "service/editors/kx6TCPConfig.h"
#include "tests/support/clipped_texts.h"
#include "tests/support/font_scale.h"

namespace {

// Drives the network settings window against a simulated analyser and checks the frames sent, the
// fields stored and the messages shown. Two copies of the info group matter throughout: the
// analyser's own, reached through peer, and the image in instrumentVars, which an update writes
// even if the upload then fails. SetUp gives both the same values; after a test changes the
// analyser's copy, the window must reload before its edits can show the change. The usual path is
// to show the window, clear the record of that reload, type or click, and compare frames and
// messages exactly.
class TcpConfigEditor : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        const auto state = peer->state();
        InfoVars& info = state->vars.info;
        // Above 2147483647, so the caption check fails if the serial number is formatted as a
        // signed 32-bit value.
        info.instSerNo = 4000000000u;
        std::strcpy(info.modemStr, "ATZ");
        std::strcpy(info.IP.address, "192.168.1.5");
        std::strcpy(info.IP.netmask, "255.255.0.0");
        std::strcpy(info.IP.gateway, "192.168.1.254");
        std::strcpy(info.IP.DHCPaddr, "10.20.30.40");
        info.IP.AOportNo = 5002;
        info.IP.useDHCP = 1;
        // The image starts out equal to the analyser, so a test about a window that has read
        // nothing must wipe the image itself.
        instrumentVars.info = info;
    }

    void setAnalyserInfo(const InfoVars& info) { peer->state()->vars.info = info; }
    InfoVars analyserInfo() { return peer->state()->vars.info; }

    // Shown as the measurement window shows it; the reload's frames cleared.
    void showEditor()
    {
        // Hidden first so that the next call really shows the window, which is what starts a
        // reload; a window left open by an earlier step might only get the focus.
        frmTCPConfig->hide();
        showOrFocusForm(frmTCPConfig);
        clearSent();
    }

    static std::vector<std::string> octetTexts(const std::vector<QLineEdit*>& edits)
    {
        std::vector<std::string> out;
        for (QLineEdit* e : edits)
            out.push_back(e->text().toStdString());
        return out;
    }

    static void typeInto(QLineEdit* edit, const char* keys)
    {
        // Selecting everything makes the first key replace the old text. Single key clicks are
        // used instead of setText so that the length limit, the clamp and the focus moves act as
        // they do for a user.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, keys);
    }

    // Compared with the whole list of sent codes, so a missing save, a swapped order or an extra
    // frame fails the test.
    const std::vector<int> upload{CMD_INFO, CMD_SAVE};
};

}  // namespace

TEST_F(TcpConfigEditor, ShowingGetsTheInfoGroupAndFillsEveryField)
{
    frmTCPConfig->hide();
    showOrFocusForm(frmTCPConfig);
    TfrmTCPConfig& f = *frmTCPConfig;
    EXPECT_EQ(sentCodes(), std::vector<int>{CMD_GET_INFO});
    EXPECT_EQ(f.caption(), "4000000000 TCP/IP");
    EXPECT_EQ(f.Edit0->text(), "ATZ");
    EXPECT_EQ(octetTexts({f.Edit1, f.Edit2, f.Edit3, f.Edit4}), (std::vector<std::string>{"192", "168", "1", "5"}));
    EXPECT_EQ(octetTexts({f.Edit5, f.Edit6, f.Edit7, f.Edit8}), (std::vector<std::string>{"255", "255", "0", "0"}));
    EXPECT_EQ(f.Edit9->text(), "5002");
    EXPECT_EQ(octetTexts({f.Edit10, f.Edit11, f.Edit12, f.Edit13}),
              (std::vector<std::string>{"192", "168", "1", "254"}));
    EXPECT_EQ(octetTexts({f.Edit14, f.Edit15, f.Edit16, f.Edit17}), (std::vector<std::string>{"10", "20", "30", "40"}));
    EXPECT_TRUE(f.CheckBox1->isChecked());
    EXPECT_EQ(f.CheckBox1->text(), "Yes");
    // The DHCP row is shown but disabled, while the check on Edit1 below proves that the window as
    // a whole is not.
    for (QWidget* w : {static_cast<QWidget*>(f.Label13), f.Panel6, static_cast<QWidget*>(f.Edit14),
                       static_cast<QWidget*>(f.Label14), static_cast<QWidget*>(f.CheckBox1)})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_TRUE(f.Edit1->isEnabled());
    EXPECT_EQ(f.Edit0->maxLength(), 30);
    // Sixteen characters leave room for numbers far above 65535, so the length limit does not
    // replace the range check made at the update.
    EXPECT_EQ(f.Edit9->maxLength(), 16);
    EXPECT_EQ(f.Edit1->maxLength(), 3);
    EXPECT_EQ(f.ButtonReload->text(), "&Reload variables");
    EXPECT_FALSE(f.changed);
    EXPECT_TRUE(texts().empty());
}

TEST_F(TcpConfigEditor, AnUnchangedUpdateSendsTheAnalysersFieldsBackByteForByte)
{
    struct Case {
        const char* name;
        const char* address;
        const char* netmask;
        const char* gateway;
        const char* dhcp;
        int port;
        byte useDHCP;
        const char* modem;
        std::vector<std::string> alerts;
    };
    const Case cases[] = {
        {"usual", "10.0.0.17", "255.255.255.0", "10.0.0.1", "0.0.0.0", 5001, 0, "AT&F", {}},
        {"full fields", "255.255.255.255", "255.255.255.255", "100.100.100.100", "200.200.200.200", 65535, 1,
         "AT &F0 S0=1 &W0 &Y0 O0 +++ATH0", {}},
        {"unset optional addresses", "192.168.1.5", "255.255.255.0", "", "", 1, 2, "", {}},
        // The edits show "10", "0", "0", "17"; untouched, the texts go back as read.
        {"leading zeros", "010.000.000.017", "255.255.255.000", "010.0.0.1", "0.0.0.0", 5001, 0, "ATZ", {}},
        {"addresses that do not split", "10.0.0", "255.255.255.0.0", "1.2.3", "abc", 5001, 255, "ATZ",
         {"Invalid IP adress", "Invalid netmask IP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InfoVars info = analyserInfo();
        std::strcpy(info.IP.address, c.address);
        std::strcpy(info.IP.netmask, c.netmask);
        std::strcpy(info.IP.gateway, c.gateway);
        std::strcpy(info.IP.DHCPaddr, c.dhcp);
        info.IP.AOportNo = c.port;
        info.IP.useDHCP = c.useDHCP;
        std::strcpy(info.modemStr, c.modem);
        setAnalyserInfo(info);
        frmTCPConfig->hide();
        showOrFocusForm(frmTCPConfig);
        EXPECT_EQ(texts(), c.alerts);
        // Drops the reload's frame and the fill's alerts, so that the checks below see the update
        // alone.
        clearSent();
        frmTCPConfig->ButtonUpdateClick();
        EXPECT_EQ(sentCodes(), upload);
        ASSERT_TRUE(sentInfo());
        EXPECT_TRUE(sameFields(*sentInfo(), info));
        EXPECT_TRUE(sameFields(analyserInfo(), info));
        EXPECT_EQ(texts(), std::vector<std::string>{"TCP/IP variables updated successfully"});
        // The success message must go, or it would stand before the next round's fill alerts.
        sink.clear();
    }
}

TEST_F(TcpConfigEditor, TypedOctetsAreClampedAndTheThirdDigitMovesOn)
{
    showEditor();
    TfrmTCPConfig& f = *frmTCPConfig;
    const struct {
        QLineEdit* edit;
        const char* keys;
        const char* shown;
        QWidget* focus;
    } cases[] = {
        {f.Edit1, "300", "255", f.Edit2},  {f.Edit2, "x", "0", f.Edit2},     {f.Edit3, "007", "7", f.Edit3},
        {f.Edit4, "12", "12", f.Edit4},    {f.Edit4, "123", "123", f.Edit5}, {f.Edit8, "254", "254", f.Edit9},
        {f.Edit13, "999", "255", f.ButtonReload},  // the DHCP row and its box take no focus
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        typeInto(c.edit, c.keys);
        EXPECT_EQ(c.edit->text(), c.shown);
        EXPECT_EQ(f.focusWidget(), c.focus);
    }
    EXPECT_TRUE(f.changed);

    f.ButtonModemDefault->click();
    EXPECT_EQ(f.Edit0->text(), "AT &F0 S0=1 &W0 &Y0 O0");
    typeInto(f.Edit9, "8080");
    // Starting from the analyser's present record means that fields not typed here, the DHCP
    // address among them, must come back unchanged.
    InfoVars expected = analyserInfo();
    std::strcpy(expected.modemStr, "AT &F0 S0=1 &W0 &Y0 O0");
    std::strcpy(expected.IP.address, "255.0.7.123");
    std::strcpy(expected.IP.netmask, "255.255.0.254");
    std::strcpy(expected.IP.gateway, "192.168.1.255");
    expected.IP.AOportNo = 8080;
    // F1 pressed inside an edit has to run the same update as the button, including the port text
    // typed just before.
    pressKey(f.Edit9, Qt::Key_F1);
    EXPECT_EQ(sentCodes(), upload);
    ASSERT_TRUE(sentInfo());
    EXPECT_TRUE(sameFields(*sentInfo(), expected));
    EXPECT_TRUE(sameFields(analyserInfo(), expected));
    EXPECT_EQ(texts(), std::vector<std::string>{"TCP/IP variables updated successfully"});
    EXPECT_FALSE(f.changed);
}

TEST_F(TcpConfigEditor, AnAddressThatDidNotSplitIsSentAsReadUntilOneOfItsPartsIsTyped)
{
    TfrmTCPConfig& f = *frmTCPConfig;
    showEditor();
    InfoVars info = analyserInfo();
    std::strcpy(info.IP.address, "10.0.0");
    std::strcpy(info.IP.gateway, "");
    setAnalyserInfo(info);
    f.ButtonReloadClick();
    EXPECT_EQ(texts(), std::vector<std::string>{"Invalid IP adress"});  // the gateway has no message
    EXPECT_EQ(octetTexts({f.Edit1, f.Edit2, f.Edit3, f.Edit4}), (std::vector<std::string>{"192", "168", "1", "5"}));

    clearSent();
    typeInto(f.Edit11, "7");
    f.ButtonUpdateClick();
    ASSERT_TRUE(sentInfo());
    EXPECT_STREQ(sentInfo()->IP.address, "10.0.0");
    EXPECT_STREQ(sentInfo()->IP.gateway, "192.7.1.254");

    clearSent();
    // One typed part is enough to make the row count as edited: all four edits are now joined, the
    // three older ones included.
    typeInto(f.Edit4, "9");
    f.ButtonUpdateClick();
    ASSERT_TRUE(sentInfo());
    EXPECT_STREQ(sentInfo()->IP.address, "192.168.1.9");
}

// The flag is 3 because a checked box alone would give 1; getting 3 back shows that the byte
// itself is preserved.
TEST_F(TcpConfigEditor, TheDhcpAddressAndFlagGoBackAsReadWhateverItsEditsHold)
{
    InfoVars info = analyserInfo();
    std::strcpy(info.IP.DHCPaddr, "");
    info.IP.useDHCP = 3;
    setAnalyserInfo(info);
    showEditor();
    TfrmTCPConfig& f = *frmTCPConfig;
    f.Edit14->setText("99");  // not reachable by the user; shows that the edits are not read
    f.ButtonUpdateClick();
    ASSERT_TRUE(sentInfo());
    EXPECT_STREQ(sentInfo()->IP.DHCPaddr, "");
    EXPECT_EQ(sentInfo()->IP.useDHCP, 3);
}

// Covers empty, zero, both sides of the range, text without a number and a number too large for 32
// bits. The refusal comes before anything is stored, so the image keeps port 5002.
TEST_F(TcpConfigEditor, APortOutside1To65535IsRefusedAndNothingIsSent)
{
    showEditor();
    TfrmTCPConfig& f = *frmTCPConfig;
    for (const char* port : {"", "0", "65536", "-1", "abc", "99999999999"}) {
        SCOPED_TRACE(port);
        f.Edit9->setText(port);
        f.ButtonUpdateClick();
        EXPECT_TRUE(sentCodes().empty());
        EXPECT_EQ(texts(), std::vector<std::string>{"'Port number' must be in the range [1-65535]"});
        EXPECT_TRUE(f.changed);  // the edit is not lost: closing still asks
        EXPECT_EQ(instrumentVars.info.IP.AOportNo, 5002);
        clearSent();
    }
    // The upper limit itself is accepted, and the refusals before it do not block a later valid
    // update.
    f.Edit9->setText("65535");
    f.ButtonUpdateClick();
    ASSERT_TRUE(sentInfo());
    EXPECT_EQ(sentInfo()->IP.AOportNo, 65535);
}

// The typed string has 38 characters; the first 30 end right after "&C1", so " +MS=V34" is lost
// already in the edit and the update sends what is shown.
TEST_F(TcpConfigEditor, TheModemStringTakesAtMostThirtyCharacters)
{
    showEditor();
    TfrmTCPConfig& f = *frmTCPConfig;
    const std::string typed = "AT&F0 S0=1 E0 Q0 V1 X4 &D2 &C1 +MS=V34";
    typeInto(f.Edit0, typed.c_str());
    EXPECT_EQ(f.Edit0->text().toStdString(), typed.substr(0, 30));
    f.ButtonUpdateClick();
    ASSERT_TRUE(sentInfo());
    EXPECT_EQ(std::string(sentInfo()->modemStr), typed.substr(0, 30));
}

// An update sends the whole info group, so sending an image that was never read would overwrite
// fields the window does not show, such as passw. The button, F1 and the Yes on closing must
// therefore all be refused.
TEST_F(TcpConfigEditor, AfterAFailedReloadTheUpdateIsRefusedUntilAReloadSucceeds)
{
    peer->setFault(CMD_GET_INFO, AnalyserPeer::Fault::Status, -5);
    std::memset(&instrumentVars.info, 0, sizeof instrumentVars.info);  // nothing of the analyser in the image
    showEditor();
    TfrmTCPConfig& f = *frmTCPConfig;
    EXPECT_EQ(f.Edit9->text(), "0");
    sink.clear();

    // A valid port, so that the refusal cannot come from the range check.
    typeInto(f.Edit9, "5001");
    f.ButtonUpdateClick();
    pressKey(f.Edit9, Qt::Key_F1);
    // The answer is queued before Close because the question is asked inside that call. Close
    // still succeeds although the upload it asks for is refused.
    sink.answer(platform::BOX_YES);
    EXPECT_TRUE(f.Close());
    const std::string refused = "TCP/IP variables were not read from the instrument. Reload them before updating.";
    EXPECT_EQ(texts(), (std::vector<std::string>{refused, refused, "Upload changes to instrument?", refused}));
    EXPECT_TRUE(sentCodes().empty());
    EXPECT_STREQ(analyserInfo().passw, "service");

    // A second failed reload keeps it refused; a good one lets it through.
    showEditor();
    // The fault is still set, so showing the window again has failed to reload as well.
    f.ButtonUpdateClick();
    EXPECT_TRUE(sentCodes().empty());
    peer->clearFaults();
    f.ButtonReloadClick();
    clearSent();
    f.ButtonUpdateClick();
    EXPECT_EQ(sentCodes(), upload);
    EXPECT_EQ(texts(), std::vector<std::string>{"TCP/IP variables updated successfully"});
}

TEST_F(TcpConfigEditor, FailuresAlertAndTheCloseQuestionUploadsAndCloses)
{
    showEditor();
    TfrmTCPConfig& f = *frmTCPConfig;
    // Set only after the window is shown, so that its reload succeeds and the upload is what
    // fails. The edit then stays in the image and on screen, but no longer counts as a change.
    peer->setCommandStatus(-3);
    typeInto(f.Edit2, "7");
    f.ButtonUpdateClick();
    EXPECT_EQ(texts(), std::vector<std::string>{"Could not upload TCP/IP variables. Upload failed."});
    EXPECT_STREQ(instrumentVars.info.IP.address, "192.7.1.5");
    EXPECT_EQ(f.Edit2->text(), "7");
    EXPECT_FALSE(f.changed);

    peer->setCommandStatus(0);
    peer->setFault(CMD_GET_INFO, AnalyserPeer::Fault::Status, -5);
    clearSent();
    f.ButtonReloadClick();
    EXPECT_EQ(texts(), std::vector<std::string>{"Could not get TCP/IP variables. Transmission failed."});
    EXPECT_EQ(f.Edit2->text(), "7");  // filled from the image
    EXPECT_FALSE(f.changed);
    peer->clearFaults();
    // Puts the analyser's address back to a known value, whatever the failed upload left there.
    // The reload that follows must succeed, since updates are refused after the failed one.
    InfoVars info = analyserInfo();
    std::strcpy(info.IP.address, "192.168.1.5");
    setAnalyserInfo(info);
    f.ButtonReloadClick();

    // Closing without a change asks nothing; with one, Yes uploads and closes.
    clearSent();
    pressKey(f.Edit1, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(sink.boxes().empty());
    showEditor();
    typeInto(f.Edit3, "9");
    sink.answer(platform::BOX_YES);
    pressKey(f.Edit3, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(texts(), (std::vector<std::string>{"Upload changes to instrument?", "TCP/IP variables updated successfully"}));
    EXPECT_EQ(sentCodes(), upload);
    EXPECT_STREQ(analyserInfo().IP.address, "192.168.9.5");
}

TEST_F(TcpConfigEditor, NoTextIsCutAtTheUsualOrALargerFont)
{
    for (double scale : {1.0, 1.6}) {
        SCOPED_TRACE(scale);
        const ScaledFont font(scale);
        // The windows are made again under the scaled font, so frmTCPConfig is read anew in each
        // round rather than kept in a reference.
        recreateForms();
        showEditor();  // "Yes" in the DHCP box, wider than its design "No"
        EXPECT_EQ(clippedTexts(frmTCPConfig), QStringList{});
    }
}
