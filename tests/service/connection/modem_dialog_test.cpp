// The modem road against a fake modem on a pseudo-terminal, with the fake
// analyser behind it: init, dial, "CONNECT", "Start communication" and the
// hang-up on every way out of the dialog.
#include "tests/support/startup_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/instrument_vars.h"
#include "data/messages.h"
#include "link/serial.h"
#include "platform/registry.h"
#include "service/connection/kx6ModemConnect.h"
#include "service/connection/kx6ModemConnect_rules.h"
#include "service/connection/kx6Password.h"
#include "service/connection/kx6mainf.h"
#include "tests/support/analyser_peer.h"
#include "tests/support/fake_modem.h"
#include "tests/support/short_timings.h"

namespace {

using Lines = std::vector<std::string>;

const std::string RESET = MODEM_RESET_COMMAND;

class ModemRoad : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        freshModem();
        fakeModemLines({.cts = true, .dsr = true, .rlsd = false});
        recreateForms();
        modemTimings.answerMs = 200;
        modemTimings.settleMs = 10;
        modemTimings.quietMs = 30;
        modemTimings.callReadMs = 100;
        modemTimings.callMisses = 5;
        modemTimings.hangUpPauseMs = 20;
    }

    void TearDown() override
    {
        StartupTest::TearDown();
        platform::setSerialOpener({});
        modemTimings = savedTimings;
        peer.reset();
        modem.reset();
    }

    // A modem just switched on, with the analyser behind it.
    void freshModem()
    {
        peer.reset();
        modem = std::make_unique<FakeModem>();
        modem->line().assignTo(3);
        peer = std::make_unique<AnalyserPeer>(modem->analyserLine());
        fillPlausibleImage(peer->state()->vars);
    }

    // The connection window's modem button opens the port and the dialog.
    void openDialog()
    {
        frmSelCon->Button2->click();
        ASSERT_TRUE(frmModemCon->isVisible());
        ASSERT_EQ(linkState.modemLink, 1);
    }

    std::string dialCaption() const { return fromQ(frmModemCon->ButtonDial->text()); }

    // Dials and waits for the call's report.
    void dial(const char* number)
    {
        openDialog();
        frmModemCon->EditPhoneNo->setText(QString::fromLatin1(number));
        frmModemCon->ButtonDial->click();
        waitFor([] { return modemRoad.modemCallThread == nullptr; }, 5000);
    }

    void expectIdleControls() const
    {
        EXPECT_EQ(dialCaption(), "&Dial connection");
        EXPECT_EQ(tag(frmModemCon->ButtonDial), 0);
        EXPECT_TRUE(frmModemCon->ButtonDial->isEnabled());
        EXPECT_TRUE(frmModemCon->EditPhoneNo->isEnabled());
        EXPECT_TRUE(frmModemCon->ButtonCfg->isEnabled());
        EXPECT_TRUE(frmModemCon->LabeledEditModemInit->isEnabled());
    }

    // The call is hung up and the road is back at the connection window.
    void expectDroppedCall()
    {
        EXPECT_TRUE(modem->waitForCommand("ATH", 2000));
        EXPECT_FALSE(modem->online());
        EXPECT_EQ(modemRoad.modemOnline, 0);
        EXPECT_FALSE(comHandleOpen());
        EXPECT_EQ(linkState.modemLink, 0);
        EXPECT_FALSE(frmModemCon->isVisible());
        EXPECT_TRUE(frmSelCon->isEnabled());
        EXPECT_TRUE(frmSelCon->isVisible());
        EXPECT_FALSE(frmPassword->isVisible());
        expectIdleControls();
    }

    ShortLinkTimings linkTimingsForTest;
    ModemTimings savedTimings = modemTimings;
    std::unique_ptr<FakeModem> modem;
    std::unique_ptr<AnalyserPeer> peer;
};

}  // namespace

TEST_F(ModemRoad, StartsInDefaultConfigurationWithTheStoredNumberAndInitString)
{
    const struct {
        const char* storedInit;  // nullptr: no value
        const char* shownInit;
    } cases[] = {
        {nullptr, MODEM_DEFAULT_INIT_STRING},
        {"", MODEM_DEFAULT_INIT_STRING},
        {"ATZ E1", "ATZ E1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedInit ? c.storedInit : "(none)");
        regWriteString("DIALUP", "0711 555");
        if (c.storedInit)
            regWriteString("MODEM_INIT", c.storedInit);
        recreateForms();
        EXPECT_EQ(frmModemCon->caption(), "Modem connection");
        EXPECT_EQ(fromQ(frmModemCon->EditPhoneNo->text()), "0711 555");
        EXPECT_EQ(fromQ(frmModemCon->LabeledEditModemInit->text()), c.shownInit);
        EXPECT_FALSE(frmModemCon->expertConfig);
    }

    openDialog();
    EXPECT_EQ(fromQ(frmModemCon->ButtonCfg->text()), "&Expert configuration");
    EXPECT_FALSE(frmModemCon->LabeledEditModemInit->isVisible());
    EXPECT_GE(frmModemCon->width(), 254);
    EXPECT_GE(frmModemCon->height(), 182);
    const int defaultHeight = frmModemCon->height();

    frmModemCon->ButtonCfg->click();
    EXPECT_TRUE(frmModemCon->expertConfig);
    EXPECT_EQ(fromQ(frmModemCon->ButtonCfg->text()), "D&efault configuration");
    EXPECT_TRUE(frmModemCon->LabeledEditModemInit->isVisible());
    EXPECT_EQ(fromQ(frmModemCon->LabeledEditModemInitLabel->text()), "&Modem init string (AT commands):");
    EXPECT_GE(frmModemCon->height(), 238);

    frmModemCon->ButtonCfg->click();
    EXPECT_FALSE(frmModemCon->expertConfig);
    EXPECT_FALSE(frmModemCon->LabeledEditModemInit->isVisible());
    EXPECT_EQ(frmModemCon->height(), defaultHeight);
}

TEST_F(ModemRoad, DialsReportsTheConnectAndStartCommunicationHandsOverToThePassword)
{
    openDialog();
    frmModemCon->EditPhoneNo->setText(QStringLiteral("0 711-555"));
    modem->setDialDelayMs(300);
    pressKey(frmModemCon->EditPhoneNo, Qt::Key_Return);  // Enter dials

    // Initialised on the window thread; the call thread waits for the answer.
    EXPECT_EQ(modem->commands(), (Lines{RESET, "AT +MS=V32,1", "ATDT 0,711555"}));
    EXPECT_EQ(dialCaption(), "Connecting...");
    EXPECT_FALSE(frmModemCon->ButtonDial->isEnabled());
    EXPECT_NE(modemRoad.modemCallThread, nullptr);
    EXPECT_EQ(modemRoad.modemOnline, 1);
    std::string stored;
    EXPECT_TRUE(regReadString("DIALUP", stored));
    EXPECT_EQ(stored, "0 711-555");
    EXPECT_TRUE(regReadString("MODEM_INIT", stored));
    EXPECT_EQ(stored, MODEM_DEFAULT_INIT_STRING);

    ASSERT_TRUE(waitFor([] { return modemRoad.modemCallThread == nullptr; }, 5000));
    EXPECT_EQ(texts(), (Lines{"ATDT 0,711555\r\r\nCONNECT 115200\r\n"}));
    EXPECT_EQ(dialCaption(), "Start communication");
    EXPECT_EQ(tag(frmModemCon->ButtonDial), 1);
    EXPECT_TRUE(frmModemCon->ButtonDial->isEnabled());
    EXPECT_TRUE(frmModemCon->ButtonDial->hasFocus() || !frmModemCon->isActiveWindow());
    EXPECT_FALSE(frmModemCon->EditPhoneNo->isEnabled());
    EXPECT_FALSE(frmModemCon->ButtonCfg->isEnabled());
    EXPECT_FALSE(frmModemCon->LabeledEditModemInit->isEnabled());

    // The second press reads the whole set through the call.
    sink.clear();
    frmModemCon->ButtonDial->click();
    EXPECT_TRUE(texts().empty());
    const std::vector<int> codes = peer->codes();
    for (int code : {28, 34, 24, 36, 40, 42})
        EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
    EXPECT_EQ(instrumentVars.info.instSerNo, 12345u);
    EXPECT_TRUE(frmPassword->isVisible());
    EXPECT_FALSE(frmSelCon->isVisible());
    EXPECT_FALSE(frmModemCon->isVisible());
    EXPECT_EQ(ApplicationTitle, AppCaption + "12345");
    EXPECT_TRUE(comHandleOpen());
    EXPECT_EQ(linkState.modemLink, 1);
    EXPECT_TRUE(modem->online());
    const Lines commands = modem->commands();
    EXPECT_EQ(std::find(commands.begin(), commands.end(), "ATH"), commands.end());

    // The program's exit hangs up.
    EXPECT_TRUE(frmSelCon->Close());
    EXPECT_TRUE(modem->waitForCommand("ATH", 2000));
    EXPECT_FALSE(modem->online());
    EXPECT_FALSE(comHandleOpen());
}

TEST_F(ModemRoad, EveryWayOutOfAConnectedCallHangsUpAndClosesThePort)
{
    const struct {
        const char* road;
        std::function<void(AnalyserPeer&)> leave;
        const char* box;  // nullptr: none
    } roads[] = {
        {"Cancel", [](AnalyserPeer&) { frmModemCon->ButtonCancel->click(); }, nullptr},
        {"Esc", [](AnalyserPeer&) { pressKey(frmModemCon->ButtonDial, Qt::Key_Escape); }, nullptr},
        {"title bar", [](AnalyserPeer&) { frmModemCon->close(); }, nullptr},
        {"silent analyser",
         [](AnalyserPeer& p) {
             p.setFault(28, AnalyserPeer::Fault::Drop);
             frmModemCon->ButtonDial->click();
         },
         "Error reading instrument!\nEcode=0x"},
        {"firmware not served",
         [](AnalyserPeer& p) {
             std::snprintf(p.state()->vars.info.progVer, sizeof(InfoVars::progVer), "%s", "KX6 firmware #5.9");
             frmModemCon->ButtonDial->click();
         },
         "Eprom KX6 firmware #5.9 is incompatible with service program."},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        dial("555");
        ASSERT_EQ(dialCaption(), "Start communication");
        ASSERT_TRUE(modem->online());
        sink.clear();
        r.leave(*peer);
        expectDroppedCall();
        if (r.box) {
            ASSERT_EQ(texts().size(), 1u);
            EXPECT_EQ(texts()[0].rfind(r.box, 0), 0u) << texts()[0];
        } else {
            EXPECT_TRUE(texts().empty());
        }
        peer->clearFaults();
        fillPlausibleImage(peer->state()->vars);
        recreateForms();
    }

    // The port is free again, and the flag no longer asks for a modem.
    platform::setSerialOpener({});
    EXPECT_EQ(openComPort(2, 9600), 1);
    EXPECT_EQ(linkState.comBaud, 9600);
}

TEST_F(ModemRoad, AModemThatRefusesOrStaysSilentIsReportedAndTheDialogStaysForAnotherTry)
{
    const std::vector<std::string> refusedLinks = {"AT +MS", "AT N0", "AT %B6", "AT *I4", "AT &U6", "AT B8"};
    const struct {
        const char* name;
        std::function<void(FakeModem&)> arrange;
        Lines commands;
        std::string box;
    } cases[] = {
        {"silent", [](FakeModem& m) { m.setSilent(true); }, {}, "Failed to initialise modem\n"},
        {"reset refused", [](FakeModem& m) { m.refuse(RESET); }, {RESET},
         "Failed to initialise modem\n" + RESET + "\r\r\nERROR\r\n"},
        {"every link command refused",
         [&](FakeModem& m) {
             for (const auto& prefix : refusedLinks)
                 m.refuse(prefix);
         },
         {RESET, "AT +MS=V32,1", "AT +MS=9,1", "AT +MS=32,1", "AT N0 S37=9", "AT %B6", "AT *I4", "AT &U6", "AT B8"},
         "Failed to initialise modem\nAT B8\r\r\nERROR\r\n"},
        {"third link command taken",
         [](FakeModem& m) {
             m.refuse("AT +MS=V");
             m.refuse("AT +MS=9");
         },
         {RESET, "AT +MS=V32,1", "AT +MS=9,1", "AT +MS=32,1", "ATDT 1", "+++", "ATH"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshModem();
        modem->setAnswers(false);
        c.arrange(*modem);
        recreateForms();
        sink.clear();
        dial("1");
        if (c.box.empty()) {
            // Dialled, but nobody answers the call: it is hung up.
            EXPECT_TRUE(modem->waitForCommand("ATH", 2000));
            EXPECT_EQ(texts(), (Lines{"Could not make connection"}));
        } else {
            EXPECT_EQ(texts(), (Lines{c.box}));
        }
        EXPECT_EQ(modem->commands(), c.commands);
        EXPECT_EQ(modemRoad.modemOnline, 0);
        expectIdleControls();
        EXPECT_TRUE(frmModemCon->isVisible());
        EXPECT_TRUE(comHandleOpen());
        EXPECT_EQ(linkState.modemLink, 1);
        frmModemCon->ButtonCancel->click();
    }
}

TEST_F(ModemRoad, ExpertConfigurationSendsItsOwnInitStringAsOneLineWhateverItsLength)
{
    const struct {
        std::string typed;
        std::string sent;
        bool refused;
        std::string box;
    } cases[] = {
        // The echo alone is longer than 32 bytes: the "OK" after it still counts.
        {"AT &F S7=60 S10=20 S11=60 X4 &K0 &Q0 &D2 &C1 E1 Q0 V1 M1 L2",
         "AT &F S7=60 S10=20 S11=60 X4 &K0 &Q0 &D2 &C1 E1 Q0 V1 M1 L2", false, ""},
        {"ATZ\r\nATDT 999", "ATZATDT 999", false, ""},
        // The modem's answer is shown as it came, never used as a format.
        {"AT %s%n", "AT %s%n", true, "Failed to initialise modem\nAT %s%n\r\r\nERROR\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        freshModem();
        if (c.refused)
            modem->refuse(c.sent);
        recreateForms();
        sink.clear();
        openDialog();
        frmModemCon->ButtonCfg->click();
        frmModemCon->LabeledEditModemInit->setText(toQ(c.typed));
        frmModemCon->EditPhoneNo->setText(QStringLiteral("42"));
        frmModemCon->ButtonDial->click();
        waitFor([] { return modemRoad.modemCallThread == nullptr; }, 5000);
        if (c.refused) {
            EXPECT_EQ(modem->commands(), (Lines{c.sent}));
            EXPECT_EQ(texts(), (Lines{c.box}));
        } else {
            EXPECT_EQ(modem->commands(), (Lines{c.sent, "ATDT 42"}));
            EXPECT_EQ(dialCaption(), "Start communication");
        }
        std::string stored;
        EXPECT_TRUE(regReadString("MODEM_INIT", stored));
        EXPECT_EQ(stored, c.typed);
        frmModemCon->ButtonCancel->click();
    }
}

TEST_F(ModemRoad, CancelWhileDiallingClosesThePortAtOnceAndTheCallReportsTerminated)
{
    for (const auto key : {Qt::Key_unknown, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Escape ? "Esc" : "Cancel");
        freshModem();
        modem->setDialDelayMs(2000);
        sink.clear();
        openDialog();
        frmModemCon->EditPhoneNo->setText(QStringLiteral("7"));
        frmModemCon->ButtonDial->click();
        ASSERT_NE(modemRoad.modemCallThread, nullptr);
        if (key == Qt::Key_Escape)
            pressKey(frmModemCon->EditPhoneNo, Qt::Key_Escape);
        else
            frmModemCon->ButtonCancel->click();
        EXPECT_FALSE(comHandleOpen());
        EXPECT_EQ(linkState.modemLink, 0);
        EXPECT_EQ(modemRoad.modemOnline, 0);
        EXPECT_FALSE(frmModemCon->isVisible());
        EXPECT_TRUE(frmSelCon->isEnabled());
        expectIdleControls();
        ASSERT_TRUE(waitFor([] { return modemRoad.modemCallThread == nullptr; }, 3000));
        EXPECT_EQ(texts(), (Lines{"Terminated"}));
        recreateForms();
    }
}

TEST_F(ModemRoad, EnterInTheNumberWhileTheCallWaitsLeavesTheLinkToTheCall)
{
    modem->setDialDelayMs(400);  // well inside the call's own wait
    openDialog();
    frmModemCon->EditPhoneNo->setText(QStringLiteral("555"));
    frmModemCon->ButtonDial->click();
    ASSERT_NE(modemRoad.modemCallThread, nullptr);
    const Lines dialled = modem->commands();

    // The call thread owns the port until its report: no second init or dial.
    pressKey(frmModemCon->EditPhoneNo, Qt::Key_Return);
    EXPECT_EQ(modem->commands(), dialled);
    EXPECT_EQ(dialCaption(), "Connecting...");

    ASSERT_TRUE(waitFor([] { return modemRoad.modemCallThread == nullptr; }, 5000));
    EXPECT_EQ(dialCaption(), "Start communication");
    EXPECT_EQ(modem->commands(), dialled);
    frmModemCon->ButtonCancel->click();
}

TEST_F(ModemRoad, APortWithoutAReadyModemIsRefused)
{
    const platform::ModemLines lines[] = {
        {.cts = false, .dsr = true, .rlsd = false},
        {.cts = true, .dsr = false, .rlsd = false},
        {.cts = false, .dsr = false, .rlsd = false},
        {.cts = true, .dsr = true, .rlsd = true},  // a call is still up
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(testing::Message() << l.cts << l.dsr << l.rlsd);
        fakeModemLines(l);
        sink.clear();
        frmSelCon->Button2->click();
        EXPECT_EQ(texts(), (Lines{"Modem is not found on COM3"}));
        EXPECT_FALSE(frmModemCon->isVisible());
        EXPECT_FALSE(comHandleOpen());
        EXPECT_EQ(linkState.modemLink, 0);
        EXPECT_TRUE(modem->commands().empty());
    }
}

TEST_F(ModemRoad, AConnectThatComesWhileCancelEndsTheCallIsReportedAsTerminated)
{
    openDialog();
    TModemCallThread late;
    late.Connected = true;
    late.Terminate();
    late.ReportResult();
    EXPECT_EQ(texts(), (Lines{"Terminated"}));
    expectIdleControls();
}

TEST_F(ModemRoad, DialStringsGoOutWholeOrAreRefusedWithAMessageAndNothingSent)
{
    const std::string initTooLong = "AT &F " + std::string(89, 'S');
    const struct {
        const char* name;
        bool expert;
        std::string init;
        std::string number;
        Lines commands;
        std::string box;
    } cases[] = {
        {"modifiers and plus", false, "", "+49 (711) W555-12", {RESET, "AT +MS=V32,1", "ATDT +49711W55512"}, ""},
        {"pauses and waits", true, "ATZ", "0P,9T@!12;", {"ATZ", "ATDT 0,P,9T@!12"}, ""},
        {"40 digits", false, "", std::string(40, '4'), {},
         "Phone number too long: at most 33 characters can be dialled (one fewer after a leading 0)"},
        {"not a dial character", false, "", "555 X 12", {}, "Phone number holds 'X', which a modem does not dial"},
        {"empty", false, "", "", {}, "Phone number holds nothing to dial"},
        {"grouping only", true, "ATZ", "( ) -", {}, "Phone number holds nothing to dial"},
        {"init string of 95", true, initTooLong, "42", {},
         "Modem init string too long: 95 characters, at most 78 can be sent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshModem();
        recreateForms();
        sink.clear();
        openDialog();
        if (c.expert) {
            frmModemCon->ButtonCfg->click();
            frmModemCon->LabeledEditModemInit->setText(toQ(c.init));
        }
        frmModemCon->EditPhoneNo->setText(toQ(c.number));
        frmModemCon->ButtonDial->click();
        waitFor([] { return modemRoad.modemCallThread == nullptr; }, 5000);
        EXPECT_EQ(modem->commands(), c.commands);
        if (c.box.empty()) {
            EXPECT_EQ(dialCaption(), "Start communication");
        } else {
            EXPECT_EQ(texts(), (Lines{c.box}));
            EXPECT_EQ(modemRoad.modemOnline, 0);
            EXPECT_EQ(dialCaption(), "&Dial remote instrument");
            EXPECT_TRUE(frmModemCon->ButtonDial->isEnabled());
            EXPECT_TRUE(frmModemCon->isVisible());
        }
        // The options keep what was typed, refused or not.
        std::string stored;
        EXPECT_TRUE(regReadString("DIALUP", stored));
        EXPECT_EQ(stored, c.number);
        frmModemCon->ButtonCancel->click();
    }
}

TEST_F(ModemRoad, AltDAndAltEStillWorkAfterTheirCaptionsChangedAndCameBack)
{
    openDialog();
    frmModemCon->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmModemCon));
    frmModemCon->EditPhoneNo->setText(QStringLiteral("1"));
    modem->refuse(RESET);
    for (int use = 1; use <= 2; ++use) {
        SCOPED_TRACE(use);
        frmModemCon->EditPhoneNo->setFocus();
        sink.clear();
        pressKey(frmModemCon->EditPhoneNo, Qt::Key_D, Qt::AltModifier);
        pump(200);  // a button clicks by its key after a short press animation
        EXPECT_EQ(fromQ(frmModemCon->EditPhoneNo->text()), "1");
        EXPECT_EQ(texts(), (Lines{"Failed to initialise modem\n" + RESET + "\r\r\nERROR\r\n"}));
        EXPECT_EQ(dialCaption(), "&Dial connection");
    }
    EXPECT_EQ(modem->commands(), (Lines{RESET, RESET}));

    for (bool expert : {true, false, true, false}) {
        SCOPED_TRACE(expert);
        frmModemCon->EditPhoneNo->setFocus();
        pressKey(frmModemCon->EditPhoneNo, Qt::Key_E, Qt::AltModifier);
        pump(200);  // a button clicks by its key after a short press animation
        EXPECT_EQ(frmModemCon->expertConfig, expert);
        EXPECT_EQ(fromQ(frmModemCon->EditPhoneNo->text()), "1");
    }
}
