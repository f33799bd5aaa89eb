// How long a transaction holds the link when no answer can come: a reply that
// never comes, an analyser that went away and is back, no link at all; and a
// late answer that must not reach the transaction after the one it belongs to.
#include "request_fixture.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <tuple>

#include "link/com_queue.h"
#include "link/protocol.h"
#include "link/serial.h"
#include "platform/clock.h"
#include "platform/tcp_socket.h"

namespace {

using Fault = AnalyserPeer::Fault;
using Clock = std::chrono::steady_clock;

// A request that may also fail by passing a socket error on.
bool succeeds(const std::function<bool()>& request)
{
    try {
        return request();
    } catch (const platform::SocketError&) {
        return false;
    }
}

struct LostReplyCase {
    const char* name;
    std::function<void(AnalyserPeer&)> drop;
    std::function<bool(AnalyserPeer&)> request;
};

const LostReplyCase lostReplies[] = {
    {"get", [](AnalyserPeer& p) { p.setFault(CMD_GET_SETTINGS, Fault::Drop); },
     [](AnalyserPeer&) {
         SettingsVars s{};
         return getSettings(s);
     }},
    {"write",
     [](AnalyserPeer& p) {
         p.setFault(CMD_GUARD, Fault::Drop);
         p.setSaveStatus(std::nullopt);
     },
     [](AnalyserPeer& p) {
         const GuardVars guard = p.state()->vars.guard;
         return putGuard(guard);
     }},
    {"syslog", [](AnalyserPeer& p) { p.setFault(CMD_GET_SYSLOG, Fault::Drop); },
     [](AnalyserPeer&) {
         std::FILE* file = std::tmpfile();
         int count = 0;
         const bool ok = readSyslogBlock(file, count);
         std::fclose(file);
         return ok;
     }},
};

using LostReplyParam = std::tuple<LinkKind, int>;

class LostReply : public testing::TestWithParam<LostReplyParam>, protected PeerLink {
protected:
    void SetUp() override { open(std::get<0>(GetParam())); }
    void TearDown() override { close(); }
};

// Nothing at all within the status peek's wait: no further frame of the
// exchange is waited for, and a transaction queued behind still gets the link
// within its own wait.
TEST_P(LostReply, FailsWithinThePeeksWaitAndTheNextInTheQueueIsServed)
{
    const LostReplyCase& c = lostReplies[std::get<1>(GetParam())];
    linkTimings.frameHeadMs = 400;
    linkTimings.saveReplyMs = linkTimings.frameHeadMs;  // a write's second wait shows as plainly
    linkTimings.queueWaitMs = linkTimings.frameHeadMs + 1000;
    c.drop(*peer);

    std::atomic<bool> behindOk{false};
    std::thread behind([&] {
        // Queued while the lost exchange holds the link.
        peer->link().waitForFrames(1, 2000);
        GuardVars guard{};
        behindOk = getGuard(guard);
    });
    const auto start = Clock::now();
    EXPECT_FALSE(c.request(*peer));
    const auto took = Clock::now() - start;
    // The behind transaction may only find a good reply of its own.
    peer->clearFaults();
    peer->setSaveStatus(0);
    behind.join();

    // A second head wait after the silent peek is what the loss once cost.
    EXPECT_LT(took, std::chrono::milliseconds(2 * linkTimings.frameHeadMs));
    EXPECT_TRUE(behindOk);
}

INSTANTIATE_TEST_SUITE_P(Faults, LostReply,
                         testing::Combine(testing::Values(LinkKind::Tcp, LinkKind::Serial),
                                          testing::Range(0, static_cast<int>(std::size(lostReplies)))),
                         [](const testing::TestParamInfo<LostReplyParam>& info) {
                             return std::string(std::get<0>(info.param) == LinkKind::Tcp ? "Tcp_" : "Serial_") +
                                    lostReplies[std::get<1>(info.param)].name;
                         });

class SilentWholeSet : public testing::TestWithParam<LinkKind>, protected PeerLink {
protected:
    void SetUp() override { open(GetParam()); }
    void TearDown() override { close(); }
};

// The whole set asks for its groups together: once one head has heard nothing
// in its whole wait, the groups still to come fail without waits of their own.
TEST_P(SilentWholeSet, FailsAfterTheFirstSilentHead)
{
    linkTimings.frameHeadMs = 400;
    for (const int code : {int(CMD_GET_SETTINGS), int(CMD_GET_GUARD), int(CMD_GET_CONFIG), int(CMD_GET_BACKGR),
                           CMD_GET_GASLINE0 + 0, CMD_GET_GASLINE0 + 2, CMD_GET_GASLINE0 + 4})
        peer->setFault(code, Fault::Drop);
    InstrumentVars vars{};
    vars.settings.mainMode = 3;  // three gas lines
    const auto start = Clock::now();
    EXPECT_EQ(readAllVariables(vars), 0x1FC);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2 * linkTimings.frameHeadMs));

    // A group that is answered late or damaged is no silence: the others are still read.
    peer->clearFaults();
    peer->setFault(CMD_GET_GUARD, Fault::Drop);
    EXPECT_EQ(readAllVariables(vars), READ_ALL_GUARD);
    peer->clearFaults();
    EXPECT_EQ(readAllVariables(vars), 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, SilentWholeSet, testing::Values(LinkKind::Tcp, LinkKind::Serial),
                         [](const testing::TestParamInfo<LinkKind>& info) {
                             return std::string(info.param == LinkKind::Tcp ? "Tcp" : "Serial");
                         });

class Outage : public testing::Test, protected PeerLink {
protected:
    void SetUp() override { open(LinkKind::Tcp); }
    void TearDown() override { close(); }
};

// The analyser goes away while a read waits for its reply and listens again
// 2 s later. The read in flight cannot be answered on the new connection; the
// reads that follow, one every 200 ms, must find the analyser back at once.
TEST_F(Outage, ReadingsComeBackWithinThreeSecondsOfTheAnalyserListeningAgain)
{
    // Longer than the outage and the bound together, as the real wait is.
    linkTimings.frameHeadMs = 4000;
    linkTimings.tcpReopenMs = 10000;
    ReadingsRecord readings{};
    ASSERT_TRUE(getReadings(readings));

    peer->setFault(CMD_GET_READINGS, Fault::Drop);
    std::thread away([&] {
        peer->link().waitForFrames(2, 2000);
        peer->link().vanishFor(2000);
        peer->clearFaults();
    });
    EXPECT_FALSE(succeeds([&] { return getReadings(readings); }));
    away.join();

    const auto limit = peer->link().backAt() + std::chrono::seconds(5);
    bool ok = false;
    while (!ok && Clock::now() < limit) {
        ok = succeeds([&] { return getReadings(readings); });
        if (!ok)
            platform::sleepMs(200);
    }
    ASSERT_TRUE(ok);
    EXPECT_LT(Clock::now() - peer->link().backAt(), std::chrono::seconds(3));
}

// A long command waits minutes for its answer; once its socket is lost no
// answer can come for it.
TEST_F(Outage, ALongCommandWhoseSocketIsLostEndsAtOnce)
{
    peer->setFault(CMD_LASER_ON, Fault::Drop);
    std::thread reset([&] {
        peer->link().waitForFrames(1, 2000);
        platform::sleepMs(100);
        peer->link().resetClient();
    });
    const auto start = Clock::now();
    EXPECT_FALSE(succeeds([] { return switchLaser(true); }));
    const auto took = Clock::now() - start;
    reset.join();
    EXPECT_LT(took, std::chrono::seconds(1));
}

// With no link open there is nothing to send on and nothing to drain.
TEST(NoLink, EveryRequestFailsAtOnce)
{
    closeLink();
    ASSERT_EQ(linkState.linkMode, LinkMode::None);
    struct Case {
        const char* name;
        std::function<bool()> request;
    };
    const Case cases[] = {
        {"get", [] {
             SettingsVars s{};
             return getSettings(s);
         }},
        {"write", [] { return putSettings(SettingsVars{}); }},
        {"command", [] { return sendCommand(CMD_RESET); }},
        {"long command", [] { return recordBackground(); }},
        {"whole set", [] {
             InstrumentVars vars{};
             return readAllVariables(vars) == 0;
         }},
    };
    for (const Case& c : cases) {
        const auto start = Clock::now();
        EXPECT_FALSE(c.request()) << c.name;
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(20)) << c.name;
    }
}

// An answer later than the head's wait, within the drain's quiet gap: the
// transaction has failed, and its answer must not be taken by the next one.
struct LateReplyCase {
    const char* name;
    int code;
    std::function<bool(AnalyserPeer&)> first;
    std::function<bool(AnalyserPeer&)> next;
};

const LateReplyCase lateReplies[] = {
    {"status", CMD_RESET, [](AnalyserPeer&) { return sendCommand(CMD_RESET); },
     [](AnalyserPeer& p) {
         // The analyser refuses this one: a late accept read as its answer would hide that.
         p.setCommandStatus(-3);
         return !sendCommand(CMD_CLEAR_ERRLOG) && codecState.lastACKstatus == -3;
     }},
    {"data", CMD_GET_SETTINGS,
     [](AnalyserPeer&) {
         SettingsVars s{};
         return getSettings(s);
     },
     [](AnalyserPeer& p) {
         GuardVars guard{};
         return getGuard(guard) && sameFields(guard, p.state()->vars.guard);
     }},
};

using LateReplyParam = std::tuple<LinkKind, int>;

class LateReply : public testing::TestWithParam<LateReplyParam>, protected PeerLink {
protected:
    void SetUp() override { open(std::get<0>(GetParam())); }
    void TearDown() override { close(); }
};

TEST_P(LateReply, IsDrainedWithTheTransactionItBelongsTo)
{
    const LateReplyCase& c = lateReplies[std::get<1>(GetParam())];
    linkTimings.interFrameGapMs = 160;
    peer->setFault(c.code, Fault::Delay);
    peer->setFaultMs(headWaitMs(std::get<0>(GetParam())) + linkTimings.interFrameGapMs / 2);
    EXPECT_FALSE(c.first(*peer));
    peer->clearFaults();
    EXPECT_TRUE(c.next(*peer));
}

INSTANTIATE_TEST_SUITE_P(Faults, LateReply,
                         testing::Combine(testing::Values(LinkKind::Tcp, LinkKind::Serial),
                                          testing::Range(0, static_cast<int>(std::size(lateReplies)))),
                         [](const testing::TestParamInfo<LateReplyParam>& info) {
                             return std::string(std::get<0>(info.param) == LinkKind::Tcp ? "Tcp_" : "Serial_") +
                                    lateReplies[std::get<1>(info.param)].name;
                         });

}  // namespace
