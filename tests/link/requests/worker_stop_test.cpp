// A worker asked to stop while it waits for the link, for an answer or for a
// reconnect ends at once, whatever the program's time-outs are.
#include "request_fixture.h"

#include <chrono>
#include <functional>
#include <thread>

#include "link/com_queue.h"
#include "link/serial.h"
#include "platform/tcp_socket.h"
#include "platform/worker_thread.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class RequestWorker : public WorkerThread {
public:
    explicit RequestWorker(std::function<void()> call) : call_(std::move(call)) {}
    ~RequestWorker() override { Stop(); }

protected:
    void Execute() override
    {
        try {
            call_();
        } catch (...) {
            // A reconnect that gives up passes its socket error on.
        }
    }

private:
    std::function<void()> call_;
};

struct StopCase {
    const char* name;
    LinkKind kind;
    // Makes the analyser silent, gone or the link taken; what it returns is
    // kept until the worker has stopped.
    std::function<std::shared_ptr<void>(AnalyserPeer&)> arrange;
};

const StopCase stopCases[] = {
    {"HeadWaitTcp", LinkKind::Tcp,
     [](AnalyserPeer& peer) {
         peer.setFault(CMD_GET_READINGS, AnalyserPeer::Fault::Drop);
         return std::shared_ptr<void>();
     }},
    {"HeadWaitSerial", LinkKind::Serial,
     [](AnalyserPeer& peer) {
         peer.setFault(CMD_GET_READINGS, AnalyserPeer::Fault::Drop);
         return std::shared_ptr<void>();
     }},
    {"Reconnect", LinkKind::Tcp,
     [](AnalyserPeer& peer) {
         peer.link().vanishFor(60000);
         std::this_thread::sleep_for(milliseconds(50));
         CS().close();  // the loss was seen: the next write reconnects
         return std::shared_ptr<void>();
     }},
    {"QueueWait", LinkKind::Tcp,
     [](AnalyserPeer&) {
         // The window thread's transaction holds the link.
         auto holder = std::make_shared<TcomIO>(1);
         return std::shared_ptr<void>(holder);
     }},
};

class StoppedWorker : public testing::TestWithParam<int>, protected PeerLink {
protected:
    void SetUp() override { open(stopCases[GetParam()].kind); }
    void TearDown() override { close(); }
};

TEST_P(StoppedWorker, EndsItsWaitAtOnce)
{
    // The program's own waits: far longer than the stop may take.
    linkTimings = LinkTimings{};
    const std::shared_ptr<void> held = stopCases[GetParam()].arrange(*peer);

    RequestWorker worker([] {
        ReadingsRecord readings{};
        getReadings(readings);
    });
    worker.Resume();
    std::this_thread::sleep_for(milliseconds(300));
    ASSERT_FALSE(worker.Finished());

    const auto start = Clock::now();
    EXPECT_TRUE(worker.Stop());
    EXPECT_LT(Clock::now() - start, milliseconds(1000));
    EXPECT_TRUE(worker.Finished());
}

INSTANTIATE_TEST_SUITE_P(Link, StoppedWorker, testing::Range(0, static_cast<int>(std::size(stopCases))),
                         [](const testing::TestParamInfo<int>& info) { return std::string(stopCases[info.param].name); });

}  // namespace
