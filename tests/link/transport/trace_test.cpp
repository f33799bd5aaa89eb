// The link trace "MSGLOG.txt": when it exists, what it holds, who may read it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "link/serial.h"
#include "link_fixture.h"
#include "platform/tcp_socket.h"
#include "tests/support/fake_analyser.h"
#include "tests/support/full_disk.h"
#include "tests/support/pty.h"

namespace {

// The trace goes to the current folder. The folder member changes into a new temporary one before
// SetUp runs, so each test begins without a MSGLOG.txt and leaves none behind in the source tree.
class Trace : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        pty.assignTo(6);
    }

    std::string content() const
    {
        // A missing file reads as empty text, so a test that cares about the difference has to ask
        // exists() too. Binary mode keeps each CR LF as written.
        std::ifstream in(folder.path("MSGLOG.txt"), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    bool exists() const
    {
        struct stat st;
        return stat(folder.path("MSGLOG.txt").c_str(), &st) == 0;
    }

    unsigned mode() const
    {
        struct stat st;
        // 0 for a missing file, which can never match the expected 0600.
        return stat(folder.path("MSGLOG.txt").c_str(), &st) == 0 ? (st.st_mode & 0777u) : 0u;
    }

    static void sendFrame(const char* code, const char* trailer)
    {
        outputFrameBegin();
        putLine("<<CC>");
        putLine(code);
        putLine(trailer);
        outputFrameEnd();
    }

    InTempFolder folder;
    Pty pty;
};

// The option is off after the reset. Neither the sent frame nor a direct traceLink call may create
// the file.
TEST_F(Trace, OptionOffWritesNothingAndCreatesNoFile)
{
    ASSERT_EQ(openComPort(5, 9600), 1);
    sendFrame("34", "2611<E>>");
    traceLink("COM: Construct %d\n", 34);
    EXPECT_FALSE(exists());
    EXPECT_EQ(linkState.msgLog, nullptr);
}

TEST_F(Trace, AnEntryTheDiskTakesOnlyInPartLeavesNoPieceAndTheNextStartsWhole)
{
    linkState.msgLogOn = 1;
    ASSERT_EQ(openComPort(5, 9600), 1);
    traceLink("COM: Construct %d\n", 34);
    const std::string before = content();
    // 101 bytes with the newline. The room of 207 bytes takes two entries, 202 bytes, and 5 bytes
    // of the third, which must be removed again. The traced form of ATZ, with indent and quotes,
    // needs 11 bytes and does not fit either.
    const std::string entry = std::string(100, 'x') + "\n";
    // Room for two entries and 5 bytes: the third is cut back, what follows takes nothing.
    const int traced = withRoomFor(folder.path("MSGLOG.txt"), 2 * 101 + 5, [&] {
        for (int i = 0; i < 4; ++i)
            traceLink("%s", entry.c_str());
        sendText("ATZ");
        roomBack();
        // Once there is room again, tracing resumes by itself, and this entry begins right after
        // the last whole one.
        traceLink("COM: Destruct %d\n", 34);
        sendText("ATZ");
        return 0;
    });
    EXPECT_EQ(traced, 0);
    EXPECT_EQ(content(), before + entry + entry + "COM: Destruct 34\n      'ATZ'");
}

TEST_F(Trace, HoldsTheSentLinesAndTheQueueLines)
{
    linkState.msgLogOn = 1;
    ASSERT_EQ(openComPort(5, 9600), 1);
    traceLink("COM: Construct %d\n", 34);
    sendFrame("34", "2611<E>>");
    sendText("ATZ");
    traceLink("COM: Destruct %d\n", 34);
    // Only the first line of a frame is marked SEND; the others are indented by the same six
    // characters. The line end is traced as six spaces and a real CR LF. sendText adds no line
    // end, so the next entry follows on the same line.
    EXPECT_EQ(content(),
              "COM: Construct 34\n"
              "SEND: '<<CC>'      \r\n"
              "      '34'      \r\n"
              "      '2611<E>>'      \r\n"
              "      'ATZ'"
              "COM: Destruct 34\n");
}

TEST_F(Trace, IsCreatedAnewForOwnerOnlyAtEveryOpen)
{
    {
        std::ofstream old(folder.path("MSGLOG.txt"));
        old << "from an earlier run\n";
    }
    // Emptying an existing file does not change its permissions. Starting from 0644 shows that the
    // trace becomes private even when an older, readable file is in the way.
    chmod(folder.path("MSGLOG.txt").c_str(), 0644);
    linkState.msgLogOn = 1;
    ASSERT_EQ(openComPort(5, 9600), 1);
    EXPECT_EQ(content(), "");
    EXPECT_EQ(mode(), 0600u);

    sendFrame("34", "2611<E>>");
    // Speed detection opens the port once per rate: only the last rate's lines stay.
    ASSERT_EQ(openComPort(5, 57600), 1);
    sendFrame("38", "abcd<E>>");
    EXPECT_EQ(content(), "SEND: '<<CC>'      \r\n      '38'      \r\n      'abcd<E>>'      \r\n");
    EXPECT_EQ(mode(), 0600u);
}

TEST_F(Trace, FreshFileIsOwnerOnlyWhateverTheUmask)
{
    // With a umask of 0, no permission bits are taken away, so the 0600 must come from the trace
    // itself. The umask is restored before the first assertion, which could leave the test early.
    const mode_t previous = umask(0);
    linkState.msgLogOn = 1;
    const int opened = openComPort(5, 9600);
    umask(previous);
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(mode(), 0600u);
}

TEST_F(Trace, PasswordLineIsMasked)
{
    linkState.msgLogOn = 1;
    ASSERT_EQ(openComPort(5, 9600), 1);
    FakeAnalyser fake(pty);
    outputFrameBegin();
    putLine("<<CC>");
    putLine("29");
    putLine("12345");
    // Masking is a switch around the one line, not a property of the text: it has to be set before
    // the putLine and cleared after it. The 7 characters become 7 asterisks, and the percent sign
    // must reach the analyser unchanged.
    setTraceMasked(true);
    putLine("s3cr%t!");
    setTraceMasked(false);
    putLine("laser");
    putLine("beef<E>>");
    outputFrameEnd();
    EXPECT_EQ(content(),
              "SEND: '<<CC>'      \r\n"
              "      '29'      \r\n"
              "      '12345'      \r\n"
              "      '*******'      \r\n"
              "      'laser'      \r\n"
              "      'beef<E>>'      \r\n");
    // The analyser itself still gets the password.
    ASSERT_TRUE(fake.waitForFrames(1, 2000));
    EXPECT_NE(fake.frames()[0].find("\r\ns3cr%t!\r\n"), std::string::npos);
}

TEST_F(Trace, TcpLinkKeepsAnOpenTraceAndCreatesAMissingOne)
{
    FakeAnalyser fake;
    CS().host = "127.0.0.1";
    CS().port = fake.port();
    linkState.msgLogOn = 1;
    openTcpLink();
    ASSERT_TRUE(exists());
    EXPECT_EQ(mode(), 0600u);
    traceLink("COM: Start %d\n", 1);
    closeLink();  // the trace stays open
    // Unlike openComPort, which starts the file afresh, openTcpLink carries on with an open trace.
    // A reconnect would otherwise wipe the lines that led up to it.
    openTcpLink();
    traceLink("COM: Start %d\n", 2);
    EXPECT_EQ(content(), "COM: Start 1\nCOM: Start 2\n");
}

TEST_F(Trace, OptionSwitchedOffEndsTheTraceAtTheNextOpen)
{
    linkState.msgLogOn = 1;
    ASSERT_EQ(openComPort(5, 9600), 1);
    traceLink("before\n");
    // The option is read when a link is opened, so clearing it has no effect until the next open.
    // That open ends the trace but leaves the earlier lines in the file.
    linkState.msgLogOn = 0;
    ASSERT_EQ(openComPort(5, 9600), 1);
    traceLink("after\n");
    sendText("x");
    EXPECT_EQ(linkState.msgLog, nullptr);
    EXPECT_EQ(content(), "before\n");
}

}  // namespace
