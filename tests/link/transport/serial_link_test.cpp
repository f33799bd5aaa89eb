// Opening the serial link, its line settings and modem checks, and the output
// buffer that hands a whole frame to the link in one write.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "link/input_ring.h"
#include "link/serial.h"
#include "link_fixture.h"
#include "platform/serial_port.h"
#include "tests/support/fake_analyser.h"
#include "tests/support/pty.h"

namespace {

// All are whole multiples of 9600: 28800 is 3 times, 48000 is 5 times. 14400, at 1.5 times, is the
// refused rate of a later test. 115200 stands last, so it is the rate still set when a loop over
// this list ends.
constexpr int RATES[] = {9600, 57600, 19200, 38400, 28800, 48000, 115200};

// The port index counts from zero, so index 3 opens COM4, the name given to the pty. The link is
// not closed between rounds: each open has to replace the previous one by itself, although an open
// port is exclusive.
TEST_F(LinkTest, OpensAPtyAsAComPortAtEveryProbeRate)
{
    Pty pty;
    pty.assignTo(4);
    for (const int rate : RATES) {
        SCOPED_TRACE(rate);
        ASSERT_EQ(openComPort(3, rate), 1);
        EXPECT_EQ(linkState.linkMode, LinkMode::Serial);
        EXPECT_EQ(linkState.comIndex, 3);
        EXPECT_EQ(linkState.comBaud, rate);
        EXPECT_TRUE(comHandleOpen());
        int in = 0, out = 0;
        // Reading the rate back from the slave side shows that it reached the device and was not
        // merely noted in linkState.
        ASSERT_TRUE(platform::serialRate(pty.slave(), in, out));
        EXPECT_EQ(in, rate);
        EXPECT_EQ(out, rate);
    }
    // These are the settings left by the last round: 8 data bits, no parity, one stop bit and no
    // processing by the terminal driver. With ICRNL the CR of each CR LF would arrive as LF, with
    // IXON the flow control characters would vanish from the data, and with ECHO input would be
    // sent back to the peer.
    struct termios t;
    ASSERT_EQ(tcgetattr(pty.slave(), &t), 0);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(t.c_cflag & (PARENB | CSTOPB));
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(t.c_iflag & (ICRNL | IXON));
    EXPECT_FALSE(t.c_oflag & OPOST);
}

// Covers a port name with two digits. The count of 2 from readLink shows that the bytes of this
// very pty arrive, so index 9 really led to COM10.
TEST_F(LinkTest, PortIndexNineOpensCom10)
{
    Pty pty;
    pty.assignTo(10);
    ASSERT_EQ(openComPort(9, 9600), 1);
    pty.writeMaster("ok");
    EXPECT_EQ(readLink(200), 2);
}

TEST_F(LinkTest, RateThatIsNoMultipleOf9600OpensNothing)
{
    Pty pty;
    pty.assignTo(4);
    // The modem link is refused as well, although it runs at 115200 whatever rate is asked for:
    // the requested rate is checked in both modes. Mode and port index are already recorded when
    // the open gives up, while comBaud stays 0.
    for (const std::uint8_t modem : {0, 1}) {
        linkState.modemLink = modem;
        EXPECT_EQ(openComPort(3, 14400), -2);
        EXPECT_FALSE(comHandleOpen());
        EXPECT_EQ(linkState.linkMode, LinkMode::Serial);
        EXPECT_EQ(linkState.comIndex, 3);
        EXPECT_EQ(linkState.comBaud, 0);
    }
}

TEST_F(LinkTest, MissingOrBusyDeviceFailsWithZero)
{
    pointComAt(7, "/dev/nonexistent-kx-port");
    EXPECT_EQ(openComPort(6, 9600), 0);
    EXPECT_FALSE(comHandleOpen());
    EXPECT_EQ(linkState.comBaud, 0);

    Pty pty;
    pty.assignTo(7);
    ASSERT_EQ(openComPort(6, 9600), 1);
    // The open port is exclusive.
    EXPECT_EQ(platform::openSerialDevice("COM7"), nullptr);
    // Closing has to release the exclusive hold; otherwise the next open of the same name would
    // fail just as the one above does.
    closeLink();
    EXPECT_NE(platform::openSerialDevice("COM7"), nullptr);
}

TEST_F(LinkTest, ReopeningReplacesTheOpenPortAndForgetsTheOldRate)
{
    Pty first, second;
    first.assignTo(4);
    second.assignTo(5);
    ASSERT_EQ(openComPort(3, 9600), 1);
    ASSERT_EQ(openComPort(4, 38400), 1);
    EXPECT_EQ(linkState.comIndex, 4);
    // The first port was closed, so it can be opened exclusively again.
    EXPECT_NE(platform::openSerialDevice("COM4"), nullptr);
    // COM4 had opened at 9600 and COM5 at 38400 before this. When the device is gone, the failed
    // open must leave 0 in comBaud, not a rate from one of the earlier successes.
    pointComAt(4, "/dev/nonexistent-kx-port");
    EXPECT_EQ(openComPort(3, 9600), 0);
    EXPECT_EQ(linkState.comBaud, 0);
}

// One row of the modem table: what the scripted port reports, and what openComPort has to make of
// it. The name becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores.
struct ModemCase {
    const char* name;
    bool cts, dsr, rlsd;
    bool statusFails, configureFails;
    // Return value of openComPort: 1 for an open link, -1 for modem lines in the wrong state, 0
    // when the status cannot be read or the settings are refused.
    int expected;
    int configuredRate;  // 0: not configured
};

class ModemLink : public LinkTest, public ::testing::WithParamInterface<ModemCase> {};

TEST_P(ModemLink, NeedsCtsAndDsrWithoutCarrierAndRunsAt115200)
{
    const ModemCase& c = GetParam();
    Pty pty;
    pty.assignTo(2);
    PortScript script;
    script.lines = {c.cts, c.dsr, c.rlsd};
    script.statusFails = c.statusFails;
    script.configureFails = c.configureFails;
    installScriptedOpener(script);
    // Must be set before the open, because it decides whether the modem lines are looked at and
    // which rate is used.
    linkState.modemLink = 1;

    EXPECT_EQ(openComPort(1, 9600), c.expected);
    // The recorded rate tells how far the open got. It is 0 when the line check stopped it, since
    // that check comes before configuring. For SettingsRefused it is 115200, because ScriptedPort
    // notes the rate before it refuses. The 9600 asked for never shows up.
    EXPECT_EQ(script.configuredRate, c.configuredRate);
    // On these failures after the open the port stays open for the caller to close.
    EXPECT_TRUE(comHandleOpen());
    EXPECT_EQ(linkState.comBaud, c.expected == 1 ? 115200 : 0);
    if (c.expected == 1) {
        int in = 0, out = 0;
        ASSERT_TRUE(platform::serialRate(pty.slave(), in, out));
        EXPECT_EQ(out, 115200);
    }
}

// Each failing row differs from ReadyModem in a single flag, so a wrong result points to one
// condition. Keep that when adding rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModemLink,
    ::testing::Values(ModemCase{"ReadyModem", true, true, false, false, false, 1, 115200},
                      ModemCase{"CarrierStillUp", true, true, true, false, false, -1, 0},
                      ModemCase{"NoCts", false, true, false, false, false, -1, 0},
                      ModemCase{"NoDsr", true, false, false, false, false, -1, 0},
                      ModemCase{"StatusUnreadable", true, true, false, true, false, 0, 0},
                      ModemCase{"SettingsRefused", true, true, false, false, true, 0, 115200}),
    [](const ::testing::TestParamInfo<ModemCase>& info) { return std::string(info.param.name); });

// The scripted lines are wrong in all three respects for a modem link, yet with modemLink left at
// its reset value the open succeeds and keeps the requested 57600.
TEST_F(LinkTest, DirectLinkIgnoresTheModemLines)
{
    Pty pty;
    pty.assignTo(2);
    PortScript script;
    script.lines = {false, false, true};
    installScriptedOpener(script);
    EXPECT_EQ(openComPort(1, 57600), 1);
    EXPECT_EQ(linkState.comBaud, 57600);
    // Without a script, a pty reports no modem lines at all: a modem link is refused.
    platform::setSerialOpener({});
    linkState.modemLink = 1;
    EXPECT_EQ(openComPort(1, 57600), -1);
}

TEST_F(LinkTest, OpeningEmptiesTheRingAndTheDriverQueue)
{
    Pty pty;
    pty.assignTo(4);
    // Written before the open, so the bytes wait in the pty's queue. If the open did not discard
    // them, the next read would take them for the start of a reply.
    pty.writeMaster("stale bytes");
    ASSERT_EQ(openComPort(3, 9600), 1);
    EXPECT_EQ(readLink(0), 0);
    pty.writeMaster("new");
    EXPECT_EQ(readLink(200), 3);
    // readLink only fills the ring and returns a count; the bytes stay at the ring's read position
    // until someone takes them, so the text can be checked there.
    EXPECT_EQ(std::string(linkState.com.read, 3), "new");
}

TEST_F(LinkTest, SerialPortListFollowsTheDeviceMap)
{
    Pty pty;
    pty.assignTo(11);
    EXPECT_TRUE(platform::serialPortExists(11));
    pointComAt(11, "/dev/nonexistent-kx-port");
    EXPECT_FALSE(platform::serialPortExists(11));
    // With the test's own mapping withdrawn, the built-in names answer again. They cover several
    // device families: COM1 is an on-board port, COM5 a USB adapter and COM11 an ACM device.
    pointComAt(11, "");
    EXPECT_EQ(platform::serialDevicePath("COM11"), "/dev/ttyACM2");
    EXPECT_EQ(platform::serialDevicePath("COM1"), "/dev/ttyS0");
    EXPECT_EQ(platform::serialDevicePath("COM5"), "/dev/ttyUSB0");
    EXPECT_EQ(platform::serialDevicePath("COM12"), "");
}

// ---------------------------------------------------------------------------
// Output buffer

class OutputLink : public LinkTest {
protected:
    // The order matters. The base SetUp clears the port names and the opener, so it has to run
    // first, and the scripted opener must be in place before the open or the writes would not be
    // counted. Index 2 is COM3.
    void SetUp() override
    {
        LinkTest::SetUp();
        pty.assignTo(3);
        installScriptedOpener(script);
        ASSERT_EQ(openComPort(2, 9600), 1);
    }
    Pty pty;
    // A fixture member, so it still exists while TearDown removes the opener that refers to it.
    PortScript script;
};

// putLine adds CR LF to each line and, inside a frame, only collects. The write count stays 0 even
// after the line with the trailer; it is outputFrameEnd that hands everything over, as one write.
TEST_F(OutputLink, FrameLeavesInOneWriteWhenItEnds)
{
    FakeAnalyser fake(pty);
    outputFrameBegin();
    putLine("<<CC>");
    putLine("34");
    EXPECT_EQ(script.writes, 0);
    putLine("2611<E>>");
    EXPECT_EQ(script.writes, 0);
    outputFrameEnd();
    EXPECT_EQ(script.writes, 1);
    ASSERT_TRUE(fake.waitForFrames(1, 2000));
    EXPECT_EQ(fake.frames()[0], "<<CC>\r\n34\r\n2611<E>>\r\n");
    EXPECT_EQ(linkState.outputBuffer.length, 0);
}

// Only outputFrameBegin and outputFrameEnd move the depth; the text itself is not searched for
// markers. A field typed by a user may therefore look like a head or a trailer without sending
// half a frame.
TEST_F(OutputLink, FieldTextCannotOpenCloseOrSplitAFrame)
{
    FakeAnalyser fake(pty);
    outputFrameBegin();
    putLine("<<CC>");
    putLine("35");
    putLine("<E>>");         // a field that looks like a trailer
    putLine("x<<CC>y");      // and one that looks like a head
    EXPECT_EQ(script.writes, 0);
    EXPECT_EQ(linkState.outputBuffer.depth, 1);
    putLine("abcd<E>>");
    outputFrameEnd();
    EXPECT_EQ(script.writes, 1);
    EXPECT_EQ(linkState.outputBuffer.depth, 0);
    const std::string sent = "<<CC>\r\n35\r\n<E>>\r\nx<<CC>y\r\nabcd<E>>\r\n";
    ASSERT_TRUE(fake.waitForBytes(sent.size(), 2000));
    EXPECT_EQ(fake.received(), sent);
}

TEST_F(OutputLink, TextOutsideAFrameGoesOutAtOnce)
{
    // Length 0 stands for the whole text, here 4 characters. Outside a frame the result is the
    // number of bytes written, inside a frame it is 0 because the text is only stored.
    EXPECT_EQ(putOutput(linkState.outputBuffer, "ATZ\r", 0), 4);
    EXPECT_EQ(script.writes, 1);
    EXPECT_EQ(pty.readMaster(1000), "ATZ\r");
    // An explicit length takes only that much of the text.
    EXPECT_EQ(putOutput(linkState.outputBuffer, "ATH0\r", 3), 3);
    EXPECT_EQ(pty.readMaster(1000), "ATH");
    EXPECT_EQ(putOutput(linkState.outputBuffer, "", 0), 0);
    EXPECT_EQ(script.writes, 2);
}

// Two begins make depth 2, so the first end leaves 1 and writes nothing, and the second reaches 0
// and writes once. The surplus third end must stay at 0: at -1 the next begin would only come back
// to 0, and its frame would leave in pieces.
TEST_F(OutputLink, FrameDepthNestsAndNeverGoesBelowZero)
{
    outputFrameBegin();
    outputFrameBegin();
    EXPECT_EQ(putOutput(linkState.outputBuffer, "a", 0), 0);
    outputFrameEnd();
    EXPECT_EQ(script.writes, 0);
    outputFrameEnd();
    EXPECT_EQ(script.writes, 1);
    outputFrameEnd();
    EXPECT_EQ(linkState.outputBuffer.depth, 0);
    EXPECT_EQ(putOutput(linkState.outputBuffer, "b", 0), 1);
}

// 6400 bytes plus 98 fill the buffer to its last usable place, with the terminator right behind
// them. One more byte returns -1 and discards all that was collected, not just the new text. The
// depth stays 1, so "tail" is still held back until the frame ends, and it is all the port gets.
TEST_F(OutputLink, OverflowDropsTheTextWithTheBuffer)
{
    outputFrameBegin();
    const std::string big(6400, 'x');
    EXPECT_EQ(putOutput(linkState.outputBuffer, big.c_str(), 0), 0);
    const std::string fits(OUTPUT_BUFFER_SIZE - 2 - 6400, 'y');  // 6498 bytes in all
    EXPECT_EQ(putOutput(linkState.outputBuffer, fits.c_str(), 0), 0);
    EXPECT_EQ(linkState.outputBuffer.length, OUTPUT_BUFFER_SIZE - 2);
    EXPECT_EQ(linkState.outputBuffer.data[linkState.outputBuffer.length], '\0');
    EXPECT_EQ(putOutput(linkState.outputBuffer, "z", 0), -1);
    EXPECT_EQ(linkState.outputBuffer.length, 0);
    EXPECT_EQ(linkState.outputBuffer.depth, 1);
    EXPECT_EQ(putOutput(linkState.outputBuffer, "tail", 0), 0);
    outputFrameEnd();
    EXPECT_EQ(pty.readMaster(1000), "tail");
}

// Text sent without a link is dropped rather than kept, so it cannot turn up in front of the first
// frame of a link opened later. flushOutput returns 1 here although nothing went out.
TEST_F(LinkTest, WritingWithNoLinkWritesNothingAndEmptiesTheBuffer)
{
    EXPECT_EQ(putOutput(linkState.outputBuffer, "lost", 0), 0);
    EXPECT_EQ(linkState.outputBuffer.length, 0);
    sendText("also lost");
    EXPECT_EQ(flushOutput(), 1);
    EXPECT_EQ(linkState.outputBuffer.length, 0);
}

TEST_F(LinkTest, StalledPortGivesUpTheWriteWithinItsBound)
{
    // The other side never reads: once the pty's queue is full, a write waits.
    Pty pty;
    pty.assignTo(4);
    ASSERT_EQ(openComPort(3, 115200), 1);
    // O_NONBLOCK makes a write to the full queue return at once instead of hanging the test, and
    // O_NOCTTY keeps the pty from becoming the controlling terminal.
    const int filler = ::open(pty.slavePath().c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
    ASSERT_GE(filler, 0);
    // The driver moves bytes on in the background: full means full for a while.
    const std::string block(1024, 'x');
    // Ends only after 300 ms in a row without an accepted write; each block that still fits starts
    // the count anew.
    for (auto quietSince = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - quietSince < std::chrono::milliseconds(300);) {
        if (::write(filler, block.data(), block.size()) > 0)
            quietSince = std::chrono::steady_clock::now();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(filler);

    const std::string text(2000, 'y');
    const auto start = std::chrono::steady_clock::now();
    const int written = putOutput(linkState.outputBuffer, text.c_str(), 0);
    const auto took = std::chrono::steady_clock::now() - start;
    // The frame's time at the line rate, a margin, and slack for a loaded machine.
    const auto bound = std::chrono::milliseconds(2000 * 10 * 1000 / 115200 + 1000 + 1000);
    EXPECT_LT(took, bound);
    // A partial write is allowed, a complete one is not. What could not be written is thrown away,
    // so the buffer is empty either way.
    EXPECT_LT(written, static_cast<int>(text.size()));
    EXPECT_EQ(linkState.outputBuffer.length, 0);
}

TEST_F(OutputLink, CloseLinkEndsTheSerialLink)
{
    EXPECT_EQ(closeLink(), 0);
    EXPECT_EQ(linkState.linkMode, LinkMode::None);
    EXPECT_FALSE(comHandleOpen());
    // -1 means that there is no link, unlike the 0 of an open link on which nothing has arrived.
    EXPECT_EQ(readLink(0), -1);
    EXPECT_NE(platform::openSerialDevice("COM3"), nullptr);
}

}  // namespace
