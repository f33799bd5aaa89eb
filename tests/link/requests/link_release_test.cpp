// How a transaction gives the link back after a socket fault: no box is shown
// while the queue's lock is held, and the drain never reopens a closed socket.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "link/com_queue.h"
#include "link/requests.h"
#include "link/serial.h"
#include "platform/clock.h"
#include "platform/tcp_socket.h"
#include "tests/support/analyser_peer.h"
#include "tests/support/recording_sink.h"
#include "tests/support/short_timings.h"

namespace {

// Notes, for every box, whether another thread could take ComLock meanwhile.
class LockCheckingSink : public RecordingSink {
public:
    int show(const platform::MessageBoxRequest& request) override
    {
        const bool free = std::async(std::launch::async, [] {
                              if (!ComLock.try_lock())
                                  return false;
                              ComLock.unlock();
                              return true;
                          }).get();
        lockFree.push_back(free);
        return RecordingSink::show(request);
    }
    std::vector<bool> lockFree;
};

class LinkRelease : public testing::Test {
protected:
    void SetUp() override
    {
        openTcpLinkTo(peer);
        ASSERT_TRUE(peer.link().waitForConnections(1, 2000));
    }
    void TearDown() override { closeLink(); }

    ShortLinkTimings timings;
    LockCheckingSink sink;
    AnalyserPeer peer;
};

TEST_F(LinkRelease, DrainLeavesAClosedSocketClosed)
{
    const std::int64_t start = platform::tickMs();
    {
        TcomIO transaction(30);
        ASSERT_FALSE(transaction.Wait(10000));
        CS().close();  // as a socket error in the transaction leaves it
    }
    EXPECT_LT(platform::tickMs() - start, 1000);
    EXPECT_FALSE(CS().active());
    EXPECT_EQ(peer.link().connections(), 1);

    // The next transaction's own read opens it again.
    ReadingsRecord readings{};
    EXPECT_TRUE(getReadings(readings));
    EXPECT_EQ(peer.link().connections(), 2);
}

TEST_F(LinkRelease, ASocketErrorIsReportedOutsideTheQueueLock)
{
    peer.setFault(CMD_GET_READINGS, AnalyserPeer::Fault::Drop);
    std::thread reset([&] {
        peer.link().waitForFrames(1, 5000);
        platform::sleepMs(100);
        peer.link().resetClient();
    });
    ReadingsRecord readings{};
    EXPECT_FALSE(getReadings(readings));
    reset.join();

    const auto texts = sink.texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts[0].find("\nTrying to reconnect..."), std::string::npos) << texts[0];
    for (bool free : sink.lockFree)
        EXPECT_TRUE(free);

    peer.clearFaults();
    EXPECT_TRUE(getReadings(readings));
}

}  // namespace
