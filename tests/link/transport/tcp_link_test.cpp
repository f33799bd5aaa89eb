// The TCP link against the fake analyser on loopback: whole frames, the waits
// of readLink, and the reports and reopening after socket errors.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "link/input_ring.h"
#include "link/requests.h"
#include "link/serial.h"
#include "link_fixture.h"
#include "platform/tcp_socket.h"
#include "tests/support/fake_analyser.h"
#include "tests/support/pending_listener.h"
#include "tests/support/recording_sink.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Exactly what sendRequestFrame produces: three lines, each closed by CR LF, 21 bytes in all. A
// change to one has to be made in the other.
const std::string REQUEST = "<<CC>\r\n34\r\n2611<E>>\r\n";
const std::string STATUS = "<<CC>\r\n254\r\n0\r\n10d6<E>>\r\n";

// The text must be longer than the tail, not equal to it, so a message made of the closing line
// alone, without the error in front, does not pass. The size test also keeps the subtraction from
// wrapping below zero.
bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class TcpLink : public LinkTest {
protected:
    // The base SetUp runs first, since it clears onError. The fake analyser is a member and
    // already has its port by now. The callback holds this, and the reset in TearDown drops it
    // while the fixture still exists.
    void SetUp() override
    {
        LinkTest::SetUp();
        CS().host = "127.0.0.1";
        CS().port = fake.port();
        CS().onError = [this](int code) { errorCodes.push_back(code); };
    }

    void sendRequestFrame()
    {
        outputFrameBegin();
        putLine("<<CC>");
        putLine("34");
        putLine("2611<E>>");
        outputFrameEnd();
    }

    // Everything that arrives within the time, through readLink (timeoutMs).
    std::string readAll(int timeoutMs, std::size_t expected)
    {
        // Stops at the expected length or at the deadline, so a missing reply yields a short text
        // that fails the comparison instead of a hang. A negative result only means that no
        // character came within 100 ms; the last such wait may run past the deadline.
        std::string got;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (got.size() < expected && Clock::now() < deadline) {
            const int c = getInputChar(100);
            if (c >= 0)
                got += static_cast<char>(c);
        }
        return got;
    }

    FakeAnalyser fake;
    RecordingSink sink;
    std::vector<int> errorCodes;
};

TEST_F(TcpLink, OpensTheSocketAndSendsAFrameInOneWrite)
{
    openTcpLink();
    EXPECT_EQ(linkState.linkMode, LinkMode::Tcp);
    EXPECT_TRUE(CS().active());
    ASSERT_TRUE(fake.waitForConnections(1, 2000));

    outputFrameBegin();
    putLine("<<CC>");
    putLine("34");
    // Gives a line sent too early the time to arrive; without the pause the check below could pass
    // merely because the bytes were still on their way.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(fake.received(), "");  // nothing leaves before the frame ends
    putLine("2611<E>>");
    outputFrameEnd();
    ASSERT_TRUE(fake.waitForFrames(1, 2000));
    EXPECT_EQ(fake.frames()[0], REQUEST);
    ASSERT_FALSE(fake.chunks().empty());
    // The first chunk already holds the entire frame, which shows that its lines were not sent one
    // by one.
    EXPECT_EQ(fake.chunks()[0], REQUEST);
    EXPECT_TRUE(sink.boxes().empty());
}

TEST_F(TcpLink, ReplyComesBackIntoTheRing)
{
    // Only the exact request is answered with the status, so a damaged frame shows up as a reply
    // that never comes.
    fake.setResponder([](const std::string& frame) { return frame == REQUEST ? STATUS : std::string(); });
    openTcpLink();
    sendRequestFrame();
    EXPECT_EQ(readAll(3000, STATUS.size()), STATUS);
}

TEST_F(TcpLink, LongTimeOutWaitsForDataThatComesLate)
{
    fake.setResponder([](const std::string&) { return STATUS; });
    fake.setReplyDelay(1500);
    openTcpLink();
    sendRequestFrame();
    const auto start = Clock::now();
    const int n = readLink(3000);
    EXPECT_GT(n, 0);
    // The reply is delayed by 1500 ms, but that delay is already running when the clock starts, so
    // the test asks for only 1000 ms. The count is merely checked to be positive because TCP may
    // deliver the reply in pieces.
    EXPECT_GE(Clock::now() - start, 1000ms);
}

TEST_F(TcpLink, EveryWaitEndsAfterItsOwnTime)
{
    // A silent analyser: each wait lasts what it asked for, not the socket's 10 s.
    openTcpLink();
    struct Case {
        const char* name;
        std::function<void()> wait;
        std::chrono::milliseconds length;
    };
    const Case cases[] = {
        {"read of 100 ms", [] { readLink(100); }, 100ms},
        {"wait after a save", [] { waitForReply(1000); }, 1000ms},
    };
    for (const Case& c : cases) {
        const auto start = Clock::now();
        c.wait();
        const auto took = Clock::now() - start;
        // Allows 10 ms too early for timer rounding and 500 ms too late for a busy machine: the
        // 100 ms read may take from 90 to just under 600 ms.
        EXPECT_GE(took, c.length - 10ms) << c.name;
        EXPECT_LT(took, c.length + 500ms) << c.name;
    }
}

TEST_F(TcpLink, ShortTimeOutWaitsOnlyFiveMilliseconds)
{
    fake.setResponder([](const std::string&) { return STATUS; });
    fake.setReplyDelay(800);
    openTcpLink();
    sendRequestFrame();
    // Both rounds together stay below 800 ms if each keeps its limit of 400 ms, so neither can
    // meet the delayed reply and the result of 0 is certain.
    for (const int timeout : {0, 5}) {
        const auto start = Clock::now();
        EXPECT_EQ(readLink(timeout), 0);
        EXPECT_LT(Clock::now() - start, 400ms);
        EXPECT_TRUE(getInputStatus() & INPUT_NO_DATA);
    }
}

TEST_F(TcpLink, SocketErrorOnReadIsReportedAndTheNextReadReopens)
{
    openTcpLink();
    ASSERT_TRUE(fake.waitForConnections(1, 2000));
    fake.resetClient();

    // A lost connection gives 0, as if no data had come, and the mode stays Tcp. That remembered
    // mode is what lets the next read open the socket again.
    EXPECT_EQ(readLink(100), 0);
    EXPECT_FALSE(CS().active());
    EXPECT_EQ(linkState.linkMode, LinkMode::Tcp);
    // One box: the link's own, with the error's text; the socket's error
    // event is for failed connects.
    const auto texts = sink.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(endsWith(texts[0], "\nTrying to reconnect...")) << texts[0];
    EXPECT_NE(texts[0].find("(" + std::to_string(ECONNRESET) + ")"), std::string::npos) << texts[0];
    EXPECT_TRUE(errorCodes.empty());

    fake.setResponder([](const std::string&) { return STATUS; });
    EXPECT_EQ(readLink(0), 0);  // reopens; nothing was asked yet
    EXPECT_TRUE(CS().active());
    // The fake counts connections from its start, so 2 means the first one and the reopened one.
    EXPECT_TRUE(fake.waitForConnections(2, 2000));
    sendRequestFrame();
    EXPECT_EQ(readAll(3000, STATUS.size()), STATUS);
    // Still the box from the reset: a reopening that succeeds shows nothing to the user.
    EXPECT_EQ(sink.texts().size(), 1u);
}

TEST_F(TcpLink, SocketErrorOnWriteIsReportedAndTheNextWriteReopens)
{
    openTcpLink();
    ASSERT_TRUE(fake.waitForConnections(1, 2000));
    fake.resetClient();
    // Lets the reset reach this side before the first write.
    std::this_thread::sleep_for(50ms);

    // The reset may only show on the second send of the closed connection.
    for (int i = 0; i < 3 && CS().active(); ++i) {
        const int written = putOutput(linkState.outputBuffer, "ping\r\n", 0);
        // active() is asked after the write. While the socket lives, all 6 bytes of the text count
        // as sent; the write that meets the error closes it and returns 0.
        EXPECT_EQ(written, CS().active() ? 6 : 0);
    }
    EXPECT_FALSE(CS().active());
    ASSERT_EQ(sink.texts().size(), 1u);
    EXPECT_TRUE(endsWith(sink.texts()[0], "\nTrying to reconnect..."));
    // The text of the failed write is dropped, not saved for the new connection. The frame below
    // is a new one, and sending it is what reopens the socket.
    EXPECT_EQ(linkState.outputBuffer.length, 0);

    sendRequestFrame();
    EXPECT_TRUE(fake.waitForConnections(2, 2000));
    ASSERT_TRUE(fake.waitForFrames(1, 2000));
    EXPECT_EQ(fake.frames().back(), REQUEST);
}

TEST_F(TcpLink, PeerClosingTheLinkCountsAsASocketError)
{
    openTcpLink();
    ASSERT_TRUE(fake.waitForConnections(1, 2000));
    CS().onError = nullptr;
    {
        // A new connection replaces the old one on the fake's side, which
        // closes ours politely.
        platform::TcpClientSocket other;
        other.host = "127.0.0.1";
        other.port = fake.port();
        other.open();
        ASSERT_TRUE(fake.waitForConnections(2, 2000));
    }
    // An orderly close carries no error number; it appears as the end of the stream. It must still
    // take the same way as a reset: the socket is closed, one box is shown and the link is left to
    // be reopened.
    EXPECT_EQ(readLink(100), 0);
    EXPECT_FALSE(CS().active());
    ASSERT_EQ(sink.texts().size(), 1u);
    EXPECT_TRUE(endsWith(sink.texts()[0], "\nTrying to reconnect..."));
}

// A port with nothing listening on it, for refused connections.
int closedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0 here, so the system picks a free one, and getsockname tells which. Once
    // the socket is closed, nothing listens there.
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t size = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    ::close(fd);
    return ntohs(a.sin_port);
}

// A first open that fails is treated differently from a connection lost later: the box has another
// closing line, onError gets the code, and the exception reaches the caller. The mode is Tcp all
// the same.
TEST_F(TcpLink, RefusedOpenShowsFailedToConnectAndPassesTheErrorOn)
{
    CS().port = closedPort();
    EXPECT_THROW(openTcpLink(), platform::SocketError);
    EXPECT_EQ(linkState.linkMode, LinkMode::Tcp);
    EXPECT_FALSE(CS().active());
    const auto texts = sink.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(endsWith(texts[0], "\nFailed to connect!")) << texts[0];
    ASSERT_EQ(errorCodes.size(), 1u);
    EXPECT_EQ(errorCodes[0], ECONNREFUSED);
}

TEST_F(TcpLink, OpenRetriesEverySecondUntilTheAnalyserListens)
{
    // Bound but not yet listening: connections are refused until it listens.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t size = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    CS().port = ntohs(a.sin_port);
    // Listening starts after 1.2 s, so the attempts at the start and after one second are refused
    // and the one after about two seconds succeeds, well within the 5 s allowed. The thread uses
    // fd, so it has to be joined before fd is closed.
    std::thread later([fd] {
        std::this_thread::sleep_for(1200ms);
        listen(fd, 1);
    });
    EXPECT_TRUE(tcpOpen(5));
    EXPECT_TRUE(CS().active());
    EXPECT_TRUE(sink.texts().empty());
    EXPECT_EQ(errorCodes.size(), 1u);  // further attempts that fail alike go to the trace only
    later.join();
    CS().close();
    ::close(fd);
}

TEST_F(TcpLink, ReopenAgainstAnAddressThatNeverAnswersKeepsToItsTime)
{
    PendingListener silent;
    CS().port = silent.port();
    ASSERT_GT(CS().connectTimeoutMs, 3000);  // one attempt alone would outlast the reopen
    const auto start = Clock::now();
    EXPECT_THROW(tcpOpen(1), platform::SocketError);
    // One second for the reopen and one of slack. As a single attempt may last more than 3 s by
    // its own setting, the bound holds only if tcpOpen shortens the attempt to the time it has
    // left.
    EXPECT_LT(Clock::now() - start, 1000ms + 1000ms);
    EXPECT_FALSE(CS().active());
}

TEST_F(TcpLink, CloseLinkClosesTheSocket)
{
    openTcpLink();
    EXPECT_EQ(closeLink(), 0);
    EXPECT_EQ(linkState.linkMode, LinkMode::None);
    EXPECT_FALSE(CS().active());
    // After closeLink the mode is None, so the read returns -1 and does not reopen the socket as
    // it would after an error.
    EXPECT_EQ(readLink(100), -1);
}

}  // namespace
