// The connection roads against the fake analyser: LAN over loopback TCP, the
// serial port over a pseudo-terminal, the resume of a lost TCP connection and
// the exit while a worker thread is inside a transaction.
#include "tests/support/startup_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

#include "data/instrument_vars.h"
#include "data/messages.h"
#include "link/requests.h"
#include "link/serial.h"
#include "platform/registry.h"
#include "platform/serial_port.h"
#include "platform/tcp_socket.h"
#include "readings/kx6InstReadText.h"
#include "readings/kx6ReadThread.h"
#include "service/connection/kx6ModemConnect.h"
#include "service/connection/kx6Password.h"
#include "service/connection/kx6TCPconnect.h"
#include "service/connection/kx6mainf.h"
#include "service/connection/kx6servicemenu.h"
#include "tests/support/fake_analyser.h"
#include "tests/support/fake_frames.h"
#include "tests/support/fake_modem.h"
#include "tests/support/pending_listener.h"
#include "tests/support/pty.h"
#include "tests/support/short_timings.h"

namespace {

// The analyser's side of the conversation: its own variable image, answered
// frame by frame.
struct AnalyserImage {
    InstrumentVars vars{};
    std::atomic<bool> silent{false};  // set by the test while the fake's thread answers

    AnalyserImage()
    {
        vars.info.instSerNo = 4711;
        std::strcpy(vars.info.passw, "Secret");
        std::strcpy(vars.info.progVer, "KX6 #6.1f1-6");
        vars.settings.mainMode = 2;  // two gas lines
        for (int i = 0; i < MAX_GAS_LINES; ++i)
            vars.gasline[i].lineNr = i;
    }

    std::string respond(const std::string& raw) const
    {
        using namespace fakeframes;
        if (silent)
            return {};
        const auto request = split(raw);
        if (!request)
            return {};
        switch (request->code) {
        case 28: return frame(29, encode(vars.info));
        case 34: return frame(35, encode(vars.settings));
        case 24: return frame(25, encode(vars.guard));
        case 36: return frame(37, encode(vars.config));
        case 40: return frame(41, encodeBackground(vars.readings.spectrum));
        case 42:
        case 44:
        case 46: return frame(request->code + 1, encode(vars.gasline[(request->code - 42) / 2]));
        case 38: return frame(39, encodeTime(485784400u));
        case 30: return frame(31, encodeReadings(vars.readings, false));
        case 72: return frame(254, {"99"});  // speed change not implemented
        default: return {};
        }
    }

    FakeAnalyser::Responder responder() const
    {
        return [this](const std::string& raw) { return respond(raw); };
    }
};

int frameCode(const std::string& raw)
{
    const auto f = fakeframes::split(raw);
    return f ? f->code : -1;
}

class LanRoad : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        fake.setResponder(image.responder());
    }

    void TearDown() override
    {
        stopConnectThread();
        CS().connectTimeoutMs = connectTimeout;
        StartupTest::TearDown();
    }

    void connectTo(int port)
    {
        frmSelCon->Button3->click();
        frmTCPCon->Edit1->setText(QStringLiteral("127.0.0.1"));
        frmTCPCon->Edit2->setText(QString::number(port));
        frmTCPCon->ButtonConnect->click();
    }

    bool waitForConnectEnd(int timeoutMs = 20000)
    {
        return waitFor([] { return linkState.tcpConnecting == 0 && tcpRoad.connectTcpThread && tcpRoad.connectTcpThread->Finished(); },
                       timeoutMs);
    }

    ShortLinkTimings timings;
    AnalyserImage image;
    FakeAnalyser fake;
    const int connectTimeout = CS().connectTimeoutMs;
};

}  // namespace

TEST_F(LanRoad, DefaultAddressFieldsThenConnectReadsTheAnalyserAndOpensThePasswordWindow)
{
    frmSelCon->Button3->click();
    EXPECT_EQ(frmTCPCon->Edit1->text(), "0.0.0.0");
    EXPECT_EQ(frmTCPCon->Edit2->text(), "5001");
    frmTCPCon->Edit1->setText(QStringLiteral("127.0.0.1"));
    frmTCPCon->Edit2->setText(QString::number(fake.port()));
    frmTCPCon->ButtonConnect->click();
    EXPECT_EQ(frmTCPCon->ButtonConnect->text(), "Connecting...");
    EXPECT_FALSE(frmTCPCon->ButtonConnect->isEnabled());
    ASSERT_TRUE(waitForConnectEnd());

    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(ApplicationTitle, AppCaption + "4711");
    EXPECT_FALSE(frmSelCon->isVisible());
    EXPECT_FALSE(frmTCPCon->isVisible());
    EXPECT_TRUE(frmPassword->isVisible());
    EXPECT_EQ(frmPassword->caption(), AppCaption + "4711");
    EXPECT_EQ(instrumentVars.info.instSerNo, 4711u);
    EXPECT_EQ(tcpRoad.tcpFirstConnect, 0);
    EXPECT_EQ(frmTCPCon->ButtonConnect->text(), "&Connect");
    EXPECT_TRUE(frmTCPCon->ButtonCancel->isEnabled());

    std::string address;
    int port = 0;
    EXPECT_TRUE(regReadString("REMOTE_IP", address));
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_TRUE(regReadInt("REMOTE_PORT", port));
    EXPECT_EQ(port, fake.port());

    // The right password: the service menu in service mode.
    frmPassword->EditPassword->setText(QStringLiteral("Secret"));
    frmPassword->ButtonAdvanced->click();
    EXPECT_TRUE(frmServiceMenu->isVisible());
    EXPECT_EQ(frmSelCon->AccessMode, Access::Service);

    // Its exit road leaves no link and no thread.
    frmServiceMenu->Button10->click();
    EXPECT_TRUE(programEnded());
    EXPECT_EQ(linkState.linkMode, LinkMode::None);
    EXPECT_FALSE(CS().active());
    EXPECT_TRUE(tcpRoad.connectTcpThread->Finished());
}

TEST_F(LanRoad, UserModeAndAWrongPasswordAfterConnecting)
{
    connectTo(fake.port());
    ASSERT_TRUE(waitForConnectEnd());
    ASSERT_TRUE(frmPassword->isVisible());

    frmPassword->EditPassword->setText(QStringLiteral("secret"));
    frmPassword->ButtonAdvanced->click();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Invalid password"}));
    EXPECT_TRUE(frmPassword->isVisible());
    EXPECT_EQ(frmSelCon->AccessMode, Access::Choosing);

    frmPassword->ButtonUserMode->click();
    EXPECT_TRUE(frmInstReadText->isVisible());
    EXPECT_FALSE(frmServiceMenu->isVisible());
    EXPECT_EQ(frmSelCon->AccessMode, Access::User);

    // In user mode the measurement window is the main window: closing it ends the program.
    EXPECT_TRUE(frmInstReadText->Close());
    EXPECT_TRUE(programEnded());
    EXPECT_EQ(linkState.linkMode, LinkMode::None);
    EXPECT_FALSE(CS().active());
}

TEST_F(LanRoad, IncompatibleFirmwareLeavesTheDialogIdleWithTheLinkClosed)
{
    std::strcpy(image.vars.info.progVer, "KX6 #6.0c2");
    connectTo(fake.port());
    ASSERT_TRUE(waitForConnectEnd());
    EXPECT_EQ(texts(), (std::vector<std::string>{"Eprom KX6 #6.0c2 is incompatible with service program."}));
    EXPECT_TRUE(frmTCPCon->isVisible());
    EXPECT_FALSE(frmPassword->isVisible());
    EXPECT_EQ(tcpRoad.tcpFirstConnect, 1);
    EXPECT_EQ(frmTCPCon->ButtonConnect->text(), "&Connect");
    EXPECT_TRUE(frmTCPCon->ButtonConnect->isEnabled());
    EXPECT_TRUE(frmTCPCon->ButtonCancel->isEnabled());
    EXPECT_FALSE(CS().active());
}

TEST_F(LanRoad, SilentAnalyserAndRefusedConnection)
{
    image.silent = true;
    connectTo(fake.port());
    ASSERT_TRUE(waitForConnectEnd(60000));
    EXPECT_EQ(texts(), (std::vector<std::string>{"Could not find instrument at TCP 127.0.0.1"}));
    EXPECT_TRUE(frmTCPCon->isVisible());
    EXPECT_TRUE(frmTCPCon->ButtonCancel->isEnabled());
    EXPECT_FALSE(CS().active());

    // Nobody listens on a port that was just closed.
    int closedPort;
    {
        FakeAnalyser gone;
        closedPort = gone.port();
    }
    sink.clear();
    connectTo(closedPort);
    ASSERT_TRUE(waitForConnectEnd());
    const auto shown = texts();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Could not make connection");
    bool failedToConnect = false;
    for (const auto& t : shown)
        failedToConnect |= t.find("\nFailed to connect!") != std::string::npos;
    EXPECT_TRUE(failedToConnect);
    // The socket's own box comes first: a plain one with the system's code.
    const auto boxes = sink.boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().text, "WinSock error " + std::to_string(ECONNREFUSED));
    EXPECT_EQ(boxes.front().icon, platform::BoxIcon::None);
    EXPECT_EQ(frmTCPCon->ButtonConnect->text(), "&Connect");
    EXPECT_TRUE(frmTCPCon->ButtonConnect->isEnabled());
    EXPECT_TRUE(frmTCPCon->Edit1->isEnabled());
    EXPECT_FALSE(frmPassword->isVisible());
}

TEST_F(LanRoad, AltCStillConnectsAfterEachFailedConnect)
{
    int closedPort;
    {
        FakeAnalyser gone;
        closedPort = gone.port();
    }
    connectTo(closedPort);
    ASSERT_TRUE(waitForConnectEnd());
    for (int use = 1; use <= 2; ++use) {
        SCOPED_TRACE(use);
        frmTCPCon->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frmTCPCon));
        frmTCPCon->Edit1->setFocus();
        const QString address = frmTCPCon->Edit1->text();
        sink.clear();
        pressKey(frmTCPCon->Edit1, Qt::Key_C, Qt::AltModifier);
        pump(200);  // a button clicks by its key after a short press animation
        EXPECT_EQ(frmTCPCon->Edit1->text(), address);
        ASSERT_TRUE(waitForConnectEnd());
        ASSERT_FALSE(texts().empty()) << "Alt+C started no connect";
        EXPECT_EQ(texts().back(), "Could not make connection");
        EXPECT_EQ(frmTCPCon->ButtonConnect->text(), "&Connect");
    }
}

TEST_F(LanRoad, ALostConnectionIsResumedWithoutReadingTheVariablesAgain)
{
    connectTo(fake.port());
    ASSERT_TRUE(waitForConnectEnd());
    ASSERT_TRUE(frmPassword->isVisible());
    const int firstConnectFrames = static_cast<int>(fake.frames().size());
    EXPECT_GT(firstConnectFrames, 0);

    // The link breaks; the dialog is used again.
    fake.resetClient();
    closeLink();
    fake.clearRecords();
    frmTCPCon->show();
    EXPECT_TRUE(frmTCPCon->ButtonConnect->isEnabled());
    frmTCPCon->ButtonConnect->click();
    ASSERT_TRUE(waitForConnectEnd());

    EXPECT_EQ(texts(), (std::vector<std::string>{"Connection resumed!"}));
    EXPECT_FALSE(frmTCPCon->isVisible());
    EXPECT_TRUE(CS().active());
    EXPECT_TRUE(fake.waitForConnections(2, 2000));
    EXPECT_TRUE(fake.frames().empty());  // no variable read
    EXPECT_EQ(frmTCPCon->ButtonConnect->text(), "&Connect");

    // The resumed link carries requests again.
    InstrumentVars copy{};
    EXPECT_EQ(readAllVariables(copy), 0);
    EXPECT_EQ(copy.info.instSerNo, 4711u);
}

TEST_F(LanRoad, CancelWhileConnectingTerminatesAndAnyKeyCancels)
{
    PendingListener pending;
    CS().connectTimeoutMs = 1500;
    connectTo(pending.port());
    ASSERT_TRUE(waitFor([] { return linkState.tcpConnecting == 1; }, 2000));

    frmTCPCon->Edit1->setFocus();
    frmTCPCon->Edit1->end(false);
    const QString before = frmTCPCon->Edit1->text();
    pressKey(frmTCPCon->Edit1, Qt::Key_A);
    EXPECT_EQ(frmTCPCon->ButtonConnect->text(), "Terminating...");
    EXPECT_FALSE(frmTCPCon->ButtonConnect->isEnabled());
    EXPECT_FALSE(frmTCPCon->ButtonCancel->isEnabled());
    EXPECT_EQ(frmTCPCon->Edit1->text(), before + "a");  // the key still reached the edit

    ASSERT_TRUE(waitForConnectEnd(30000));
    const auto shown = texts();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Terminated");
    EXPECT_EQ(frmTCPCon->ButtonConnect->text(), "&Connect");
    EXPECT_TRUE(frmTCPCon->ButtonConnect->isEnabled());
    EXPECT_TRUE(frmTCPCon->ButtonCancel->isEnabled());
    EXPECT_FALSE(CS().active());
}

TEST_F(LanRoad, CancelEndsAConnectAtOnceAndSaysTerminatedAlone)
{
    PendingListener pending;
    ASSERT_GT(CS().connectTimeoutMs, 5000);  // the connect would run for seconds
    connectTo(pending.port());
    ASSERT_TRUE(waitFor([] { return linkState.tcpConnecting == 1; }, 2000));

    frmTCPCon->ButtonCancel->click();
    EXPECT_TRUE(waitForConnectEnd(500));
    pump();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Terminated"}));
    EXPECT_FALSE(CS().active());
}

TEST_F(LanRoad, AReopenAgainstAClosedPortShowsOneSocketBox)
{
    int closedPort;
    {
        FakeAnalyser gone;
        closedPort = gone.port();
    }
    CS().host = "127.0.0.1";
    CS().port = closedPort;
    linkState.linkMode = LinkMode::Tcp;
    EXPECT_THROW(tcpOpen(1), platform::SocketError);  // some twenty attempts
    pump();
    const auto boxes = sink.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "WinSock error " + std::to_string(ECONNREFUSED));
    EXPECT_NE(boxes[1].text.find("\nFailed to connect!"), std::string::npos) << boxes[1].text;
}

TEST_F(LanRoad, ClosingTheConnectionWindowStopsARunningConnect)
{
    PendingListener pending;
    CS().connectTimeoutMs = 1500;
    connectTo(pending.port());
    ASSERT_TRUE(waitFor([] { return linkState.tcpConnecting == 1; }, 2000));

    EXPECT_TRUE(frmSelCon->Close());
    EXPECT_TRUE(programEnded());
    EXPECT_TRUE(tcpRoad.connectTcpThread->Finished());
    EXPECT_EQ(linkState.tcpConnecting, 0);
    EXPECT_EQ(linkState.linkMode, LinkMode::None);
    EXPECT_FALSE(CS().active());
}

TEST_F(LanRoad, ExitWhileTheReadingsThreadIsInsideATransaction)
{
    connectTo(fake.port());
    ASSERT_TRUE(waitForConnectEnd());
    frmPassword->EditPassword->setText(QStringLiteral("Secret"));
    frmPassword->ButtonAdvanced->click();
    ASSERT_TRUE(frmServiceMenu->isVisible());

    TReadingsThread& reader = *frmSelCon->ReadingsThread;
    fake.setReplyDelay(300);
    fake.clearRecords();
    if (!reader.Busy)
        reader.Start();
    ASSERT_TRUE(waitFor([&] { return reader.Busy && !fake.frames().empty(); }, 5000));

    sink.answer(platform::BOX_YES);
    EXPECT_TRUE(frmServiceMenu->Close());
    EXPECT_TRUE(programEnded());
    EXPECT_TRUE(reader.Finished());
    EXPECT_FALSE(reader.Busy);
    EXPECT_EQ(linkState.linkMode, LinkMode::None);
    EXPECT_FALSE(CS().active());
    EXPECT_FALSE(frmSelCon->Timer1->isActive());
}

namespace {

class SerialRoad : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        pty = std::make_unique<Pty>();
        pty->assignTo(3);
        recreateForms();
        fake = std::make_unique<FakeAnalyser>(*pty);
        fake->setResponder(image.responder());
    }

    void TearDown() override
    {
        platform::setSerialOpener({});
        StartupTest::TearDown();
        fake.reset();
        pty.reset();
    }

    int timeRequests() const
    {
        int n = 0;
        for (const auto& f : fake->frames())
            n += frameCode(f) == 38;
        return n;
    }

    ShortLinkTimings timings;
    AnalyserImage image;
    std::unique_ptr<Pty> pty;
    std::unique_ptr<FakeAnalyser> fake;
};

}  // namespace

TEST_F(SerialRoad, PortListShowsOnlyPortsUpToCom11)
{
    Pty eleven;
    Pty twelve;
    eleven.assignTo(11);
    twelve.assignTo(12);
    recreateForms();
    QStringList items;
    for (int i = 0; i < frmSelCon->ComboBoxPortSelect->count(); ++i)
        items << frmSelCon->ComboBoxPortSelect->itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("COM3"), QStringLiteral("COM11")}));
    EXPECT_EQ(tag(frmSelCon->ComboBoxPortSelect), 2);
    EXPECT_EQ(frmSelCon->ComboBoxPortSelect->currentText(), "COM3");
    frmSelCon->ComboBoxPortSelect->setCurrentIndex(1);
    EXPECT_EQ(frmSelCon->SelectedComPort(), 11);
}

TEST_F(SerialRoad, DetectsTheSpeedReadsTheAnalyserAndOpensThePasswordWindow)
{
    frmSelCon->Button1->click();
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(linkState.linkMode, LinkMode::Serial);
    EXPECT_EQ(linkState.comIndex, 2);
    EXPECT_GT(linkState.comBaud, 0);
    EXPECT_GE(timeRequests(), 1);
    EXPECT_EQ(instrumentVars.info.instSerNo, 4711u);
    EXPECT_EQ(ApplicationTitle, AppCaption + "4711");
    EXPECT_FALSE(frmSelCon->isVisible());
    EXPECT_TRUE(frmPassword->isVisible());

    // Closing the password window ends the program and closes the port.
    EXPECT_TRUE(frmPassword->Close());  // the recording sink answers Yes
    EXPECT_TRUE(programEnded());
    EXPECT_EQ(linkState.linkMode, LinkMode::None);
    EXPECT_FALSE(comHandleOpen());
}

TEST_F(SerialRoad, IncompatibleFirmwareStaysInTheConnectionWindow)
{
    std::strcpy(image.vars.info.progVer, "KX6 #5.9");
    frmSelCon->Button1->click();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Eprom KX6 #5.9 is incompatible with service program."}));
    EXPECT_TRUE(frmSelCon->isVisible());
    EXPECT_FALSE(frmPassword->isVisible());
    EXPECT_FALSE(comHandleOpen());
    EXPECT_EQ(linkState.linkMode, LinkMode::None);
}

TEST_F(SerialRoad, NothingAnswersAndAFailedCtrlGLeavesNoKnownRate)
{
    image.silent = true;
    pressKey(frmSelCon->Button1, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Error detecting COM speed!"}));
    EXPECT_EQ(timeRequests(), 2);  // 9600 and 57600
    EXPECT_TRUE(comHandleOpen());  // the port stays open at the last rate tried

    // The serial button detects again instead of trusting that rate.
    sink.clear();
    fake->clearRecords();
    frmSelCon->Button1->click();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Could not detect speed on COM3"}));
    EXPECT_EQ(timeRequests(), 2);
    EXPECT_FALSE(comHandleOpen());
    EXPECT_TRUE(frmSelCon->isVisible());
}

TEST_F(SerialRoad, AfterCtrlGFoundTheRateTheSerialButtonDoesNotDetectAgain)
{
    pressKey(frmSelCon->Button1, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(texts(), (std::vector<std::string>{"COM speed is 9600bps!"}));
    EXPECT_EQ(timeRequests(), 1);

    sink.clear();
    fake->clearRecords();
    frmSelCon->Button1->click();
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(timeRequests(), 0);
    EXPECT_TRUE(frmPassword->isVisible());
}

TEST_F(SerialRoad, ServiceMenuSpeedKeysOnASerialLink)
{
    frmSelCon->Button1->click();
    ASSERT_TRUE(frmPassword->isVisible());
    frmPassword->EditPassword->setText(QStringLiteral("Secret"));
    frmPassword->ButtonAdvanced->click();
    ASSERT_TRUE(frmServiceMenu->isVisible());

    sink.clear();
    fake->clearRecords();
    pressKey(frmServiceMenu->Button1, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(texts(), (std::vector<std::string>{"COM speed is 9600bps!"}));

    // The fake answers no speed command: the analyser gives no status.
    sink.clear();
    pressKey(frmServiceMenu->Button1, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Not implemented!", "COM speed is 9600bps!"}));
    bool asked57600 = false;
    for (const auto& f : fake->frames()) {
        const auto split = fakeframes::split(f);
        if (split && split->code == 72)
            asked57600 = split->fields == fakeframes::Lines{"0", "6", "0"};
    }
    EXPECT_TRUE(asked57600);
}

TEST_F(SerialRoad, ModemButtonReportsThePortOrOpensTheModemDialog)
{
    // A pseudo-terminal reports no CTS and DSR: no modem there.
    frmSelCon->Button2->click();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Modem is not found on COM3"}));
    EXPECT_EQ(linkState.modemLink, 0);
    EXPECT_FALSE(comHandleOpen());
    EXPECT_TRUE(frmSelCon->isEnabled());

    // A name whose device is no terminal cannot be opened.
    pointComAt(4, "/dev/null");
    recreateForms();
    frmSelCon->ComboBoxPortSelect->setCurrentText(QStringLiteral("COM4"));
    sink.clear();
    frmSelCon->Button2->click();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Could not open COM4"}));
    EXPECT_EQ(linkState.modemLink, 0);

    // A ready modem: the dialog takes over and the connection window waits.
    fakeModemLines({.cts = true, .dsr = true, .rlsd = false});
    frmSelCon->ComboBoxPortSelect->setCurrentText(QStringLiteral("COM3"));
    sink.clear();
    frmSelCon->Button2->click();
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(linkState.modemLink, 1);
    EXPECT_EQ(linkState.comBaud, 115200);
    EXPECT_TRUE(frmModemCon->isVisible());
    EXPECT_FALSE(frmSelCon->isEnabled());

    // Ctrl+G would reopen the port and drop the call.
    EXPECT_TRUE(frmSelCon->FormShortCut(Qt::Key_G, Qt::ControlModifier));
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(linkState.comBaud, 115200);

    EXPECT_TRUE(frmModemCon->Close());
    EXPECT_TRUE(frmSelCon->isEnabled());
    platform::setSerialOpener({});

    EXPECT_TRUE(frmSelCon->Close());
    EXPECT_FALSE(comHandleOpen());
    EXPECT_EQ(linkState.linkMode, LinkMode::None);
}
