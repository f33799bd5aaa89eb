// Link fault benchmark, with the program's own time limits, against the fake
// analyser over loopback TCP:
//   - lost reply: how long a get whose reply never comes holds the link, and
//     whether a get queued behind it is served;
//   - outage: the analyser vanishes during a read and listens again 2 s later;
//     the time from listening again to the first good readings, with a read
//     every second;
//   - dropped replies: every reply is dropped while readings are read every
//     second; how long a window's settings write blocks its thread when it
//     starts shortly after a read and half way into one.
// Takes a few minutes: every figure waits out real limits.
#include <QCoreApplication>

#include <atomic>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "bench/bench_app.h"
#include "data/instrument_vars.h"
#include "link/requests.h"
#include "link/serial.h"
#include "platform/clock.h"
#include "platform/message_sink.h"
#include "tests/support/analyser_peer.h"
#include "tests/support/recording_sink.h"

namespace {

using Fault = AnalyserPeer::Fault;

double seconds(std::int64_t ms)
{
    return static_cast<double>(ms) / 1000.0;
}

// Reads readings every period on its own thread, as the readings thread does.
class Reader {
public:
    explicit Reader(int periodMs) : periodMs_(periodMs)
    {
        thread_ = std::thread([this] { run(); });
    }
    ~Reader()
    {
        stop_ = true;
        thread_.join();
    }
    // The start of the read running now or last (tick ms).
    std::int64_t lastStart() const { return lastStart_.load(); }
    // The end of the first good read that started at or after `from`; -1 while none.
    void watchFrom(std::int64_t from)
    {
        firstGood_ = -1;
        from_ = from;
    }
    std::int64_t firstGood() const { return firstGood_.load(); }

private:
    void run()
    {
        std::int64_t next = platform::tickMs();
        while (!stop_) {
            const std::int64_t now = platform::tickMs();
            if (now < next) {
                platform::sleepMs(static_cast<int>(std::min<std::int64_t>(next - now, 20)));
                continue;
            }
            lastStart_ = now;
            ReadingsRecord r{};
            bool ok = false;
            try {
                ok = getReadings(r);
            } catch (...) {
            }
            if (ok && now >= from_.load() && firstGood_.load() < 0)
                firstGood_ = platform::tickMs();
            next = std::max(next + periodMs_, platform::tickMs());
        }
    }

    int periodMs_;
    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> lastStart_{0};
    std::atomic<std::int64_t> from_{INT64_MAX};
    std::atomic<std::int64_t> firstGood_{-1};
    std::thread thread_;
};

void lostReply()
{
    AnalyserPeer peer;
    openTcpLinkTo(peer);
    peer.setFault(CMD_GET_SETTINGS, Fault::Drop);
    std::atomic<bool> behindOk{false};
    std::atomic<std::int64_t> behindMs{0};
    const std::int64_t start = platform::tickMs();
    // Queued a second after the lost one: the queue's 10 s wait can cover the
    // lost exchange's 10 s peek only for a transaction that came that much later.
    std::thread behind([&] {
        platform::sleepMs(1000);
        const std::int64_t t = platform::tickMs();
        GuardVars guard{};
        behindOk = getGuard(guard);
        behindMs = platform::tickMs() - t;
    });
    SettingsVars settings{};
    const bool ok = getSettings(settings);
    const std::int64_t cost = platform::tickMs() - start;
    behind.join();
    std::printf("lost reply: the get failed=%d after %.2f s; a get queued 1 s later %s after %.2f s\n", !ok,
                seconds(cost), behindOk ? "was served" : "failed", seconds(behindMs));
    closeLink();
}

void outage()
{
    AnalyserPeer peer;
    openTcpLinkTo(peer);
    peer.setFaultMs(2000);
    Reader reader(1000);
    platform::sleepMs(1500);
    peer.setFault(CMD_GET_READINGS, Fault::Vanish);
    // Wait until the analyser has gone, then until it listens again.
    std::int64_t limit = platform::tickMs() + 5000;
    while (!peer.link().vanished() && platform::tickMs() < limit)
        platform::sleepMs(1);
    peer.clearFaults();
    while (peer.link().vanished())
        platform::sleepMs(1);
    const std::int64_t back = platform::tickMs();
    // A read that began before the analyser was back counts too: its reopen waits for it.
    reader.watchFrom(back - 2000);
    limit = back + 40000;
    std::int64_t good = -1;
    while (good < 0 && platform::tickMs() < limit) {
        good = reader.firstGood();
        platform::sleepMs(5);
    }
    if (good < 0)
        std::printf("outage: no good readings within %.0f s of the analyser listening again\n",
                    seconds(limit - back));
    else
        std::printf("outage: good readings %.2f s after the analyser listened again\n", seconds(good - back));
    closeLink();
}

void droppedReplies(int offsetMs)
{
    AnalyserPeer peer;
    openTcpLinkTo(peer);
    const SettingsVars settings = peer.state()->vars.settings;
    for (int code : {CMD_GET_READINGS, CMD_SETTINGS, CMD_SAVE})
        peer.setFault(code, Fault::Drop);
    peer.setSaveStatus(std::nullopt);
    {
        Reader reader(1000);
        // Just after a read began, plus the offset.
        const std::int64_t seen = reader.lastStart();
        while (reader.lastStart() == seen)
            platform::sleepMs(1);
        platform::sleepMs(offsetMs);
        const std::int64_t start = platform::tickMs();
        const bool ok = putSettings(settings);
        std::printf("dropped replies: a write %.1f s into a read blocked its thread %.2f s (failed=%d)\n",
                    seconds(offsetMs), seconds(platform::tickMs() - start), !ok);
        std::fflush(stdout);
    }
    closeLink();
}

}  // namespace

int main(int argc, char** argv)
{
    bench::Program<QCoreApplication> program(argc, argv);
    RecordingSink sink;  // the socket errors' boxes go nowhere
    lostReply();
    std::fflush(stdout);
    outage();
    std::fflush(stdout);
    droppedReplies(300);
    droppedReplies(10500);
    return 0;
}
