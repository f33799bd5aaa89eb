// Replies later than the head wait, an analyser that goes away and comes
// back, a serial device that is pulled out and plugged in again: only its own
// reply reaches a request, and the link comes back by itself.
#include "request_fixture.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

#include "link/protocol.h"
#include "link/serial.h"
#include "platform/tcp_socket.h"
#include <QTemporaryDir>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class LateReplies : public RequestTest {};

TEST_P(LateReplies, NeverReachTheNextRequest)
{
    peer->state()->numberReadings = true;
    // Past the head wait and the quiet gap of the drain that follows it.
    const int lateMs = headWaitMs(GetParam()) + linkTimings.interFrameGapMs + 60;
    peer->setReplyDelay(lateMs);
    int asked = 0;
    for (int n = 0; n < 5; ++n) {
        const auto start = Clock::now();
        ReadingsRecord readings{};
        ++asked;
        if (getReadings(readings)) {
            EXPECT_EQ(readings.rawCount, asked) << "a fresh record answers another request";
        }
        // The next request leaves once this one's late reply has come.
        std::this_thread::sleep_until(start + milliseconds(lateMs + 60));
    }
    peer->setReplyDelay(0);
    ReadingsRecord readings{};
    ++asked;
    ASSERT_TRUE(getReadings(readings));
    EXPECT_EQ(readings.rawCount, asked);
}

INSTANTIATE_TEST_SUITE_P(Link, LateReplies, testing::Values(LinkKind::Tcp, LinkKind::Serial), linkName);

// The analyser away for 2 s and its 1 s between connect attempts, at the
// scale of the short timings.
int outageMs()
{
    return 2 * linkTimings.tcpRetryPauseMs;
}

class ReturningAnalyser : public testing::Test, protected PeerLink {
protected:
    void SetUp() override { open(LinkKind::Tcp); }
    void TearDown() override { close(); }

    void waitUntilBack() const
    {
        std::this_thread::sleep_until(peer->link().backAt() + milliseconds(20));
    }
};

TEST_F(ReturningAnalyser, AnswersTheFirstRequestAfterItIsBack)
{
    for (int outage = 0; outage < 10; ++outage) {
        SCOPED_TRACE("outage " + std::to_string(outage));
        peer->link().vanishFor(outageMs());
        waitUntilBack();
        ReadingsRecord readings{};
        EXPECT_TRUE(getReadings(readings));
    }
    EXPECT_EQ(peer->link().connections(), 11);
}

TEST_F(ReturningAnalyser, IsReadAgainWithinAPeriodOfListeningAgain)
{
    // A read period of 5 s and a goal of readings again within the period
    // plus 2 s, at the scale of the short timings.
    const int periodMs = 5 * linkTimings.tcpRetryPauseMs / 2;
    const auto goal = milliseconds(periodMs + 2 * linkTimings.tcpRetryPauseMs);
    for (int outage = 0; outage < 10; ++outage) {
        SCOPED_TRACE("outage " + std::to_string(outage));
        peer->link().vanishFor(outageMs());
        const auto back = peer->link().backAt();
        for (;;) {
            const auto start = Clock::now();
            ReadingsRecord readings{};
            const bool ok = getReadings(readings);
            if (ok && Clock::now() > back) {
                EXPECT_LT(Clock::now() - back, goal);
                break;
            }
            ASSERT_LT(Clock::now() - back, milliseconds(2000)) << "no readings after the analyser came back";
            std::this_thread::sleep_until(start + milliseconds(periodMs));
        }
    }
}

// The device path that a USB adapter keeps while it is plugged in: a link
// that the test points at a new pseudo-terminal each time it comes back.
class ReturningSerialDevice : public testing::Test {
protected:
    void SetUp() override
    {
        linkState.reset();
        codecState.reset();
        plugIn();
        ASSERT_EQ(openComPort(COM_NUMBER - 1, RATE), 1);
    }

    void TearDown() override
    {
        linkState.reset();
        peer.reset();
        pty.reset();
        pointComAt(COM_NUMBER, "");
    }

    void plugIn()
    {
        pty = std::make_unique<Pty>();
        std::filesystem::remove(device);
        std::filesystem::create_symlink(pty->slavePath(), device);
        pointComAt(COM_NUMBER, device);
        peer = std::make_unique<AnalyserPeer>(*pty);
    }

    void pullOut()
    {
        peer.reset();
        pty.reset();
        std::filesystem::remove(device);
    }

    static constexpr int COM_NUMBER = 7;
    static constexpr int RATE = 19200;

    RecordingSink sink;
    ShortLinkTimings timings;
    QTemporaryDir dir;
    std::string device = dir.filePath(QStringLiteral("ttyUSB-analyser")).toStdString();
    std::unique_ptr<Pty> pty;
    std::unique_ptr<AnalyserPeer> peer;
};

TEST_F(ReturningSerialDevice, IsOpenedAgainQuietlyAtTheRateInUse)
{
    ReadingsRecord readings{};
    ASSERT_TRUE(getReadings(readings));
    for (int outage = 0; outage < 3; ++outage) {
        SCOPED_TRACE("outage " + std::to_string(outage));
        pullOut();
        EXPECT_FALSE(getReadings(readings));
        EXPECT_FALSE(comHandleOpen());
        // Away: each transaction tries the path and gives up at once.
        const auto start = Clock::now();
        EXPECT_FALSE(getReadings(readings));
        EXPECT_LT(Clock::now() - start, milliseconds(linkTimings.frameHeadMs));

        plugIn();
        EXPECT_TRUE(getReadings(readings));
        EXPECT_TRUE(comHandleOpen());
        EXPECT_EQ(peer->frameRates(), std::vector<int>{RATE});
    }
    EXPECT_EQ(linkState.linkMode, LinkMode::Serial);
    EXPECT_TRUE(sink.boxes().empty());
}

}  // namespace
