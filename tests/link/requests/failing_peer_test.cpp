// An analyser that vanishes, drops, cuts, damages or delays its answers: a
// failed transaction leaves nothing of its exchange for the next one, and a
// frame that failed to leave never leaves later.
#include "request_fixture.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "link/input_ring.h"
#include "link/protocol.h"
#include "link/serial.h"
#include "platform/tcp_socket.h"

namespace {

using Fault = AnalyserPeer::Fault;
using Clock = std::chrono::steady_clock;

// A quiet gap wide enough that a reply half way into it lands inside it on a
// busy machine.
constexpr int LATE_GAP_MS = 160;

SettingsVars otherSettings(const SettingsVars& from)
{
    SettingsVars s = from;
    fakeframes::fillSample(s, 11);
    s.mainMode = from.mainMode;
    return s;
}

struct FaultCase {
    const char* name;
    Fault fault;
};

using CaseParam = std::tuple<LinkKind, int>;

std::string caseName(const CaseParam& param, const FaultCase* table)
{
    return std::string(std::get<0>(param) == LinkKind::Tcp ? "Tcp_" : "Serial_") + table[std::get<1>(param)].name;
}

class FaultCaseTest : public testing::TestWithParam<CaseParam>, protected PeerLink {
protected:
    void SetUp() override { open(std::get<0>(GetParam())); }
    void TearDown() override { close(); }
};

// The analyser has gone (the program may or may not have noticed yet) and
// refuses every connection while the program writes; it comes back before
// the next transaction.
class VanishedAnalyser : public testing::TestWithParam<bool>, protected PeerLink {
protected:
    void SetUp() override { open(LinkKind::Tcp); }
    void TearDown() override { close(); }
};

TEST_P(VanishedAnalyser, SeesOnlyTheNewTransactionsFramesWhenItIsBack)
{
    const bool noticed = GetParam();
    const SettingsVars before = peer->state()->vars.settings;
    peer->clearRecords();
    peer->link().vanishFor(60000);
    ASSERT_TRUE(peer->link().waitForConnections(1, 1000));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (noticed)
        CS().close();  // a read has already met the reset

    // A write that meets the reset fails at once; a reopen that finds the
    // port refusing passes its socket error on.
    bool wrote = true;
    try {
        wrote = putSettings(otherSettings(before));
    } catch (const platform::SocketError&) {
        wrote = false;
    }
    EXPECT_FALSE(wrote);
    EXPECT_EQ(linkState.outputBuffer.length, 0);

    peer->link().comeBack();
    ReadingsRecord readings{};
    EXPECT_TRUE(getReadings(readings));
    EXPECT_EQ(peer->codes(), std::vector<int>{CMD_GET_READINGS});
    EXPECT_TRUE(sameFields(peer->state()->vars.settings, before));
}

INSTANTIATE_TEST_SUITE_P(Link, VanishedAnalyser, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AlreadyNoticed" : "NotYetNoticed");
                         });

const FaultCase damagedStatuses[] = {
    {"corrupt", Fault::Corrupt},
    {"cut", Fault::Cut},
    {"garbage", Fault::Garbage},
};

class DamagedFirstStatus : public FaultCaseTest {};

TEST_P(DamagedFirstStatus, LeavesTheNextTransactionsStatusReadClean)
{
    // The save's status comes a little after the damaged first one.
    peer->setFault(CMD_GUARD, damagedStatuses[std::get<1>(GetParam())].fault);
    peer->setFault(CMD_SAVE, Fault::Delay);
    peer->setFaultMs(linkTimings.interFrameGapMs);
    const GuardVars guard = peer->state()->vars.guard;
    EXPECT_FALSE(putGuard(guard));
    peer->clearFaults();

    LaserStatus status{};
    EXPECT_TRUE(getLaserStatus(status));
    EXPECT_TRUE(sendCommand(CMD_CLEAR_ERRLOG));
    EXPECT_EQ(codecState.lastACKstatus, 0);
    EXPECT_EQ(peer->codes(), (std::vector<int>{CMD_GUARD, CMD_SAVE, CMD_GET_LASERSTATUS, CMD_CLEAR_ERRLOG}));
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedFirstStatus,
                         testing::Combine(testing::Values(LinkKind::Tcp, LinkKind::Serial),
                                          testing::Range(0, static_cast<int>(std::size(damagedStatuses)))),
                         [](const testing::TestParamInfo<CaseParam>& info) {
                             return caseName(info.param, damagedStatuses);
                         });

// A write whose first status meets the fault, then a read of another group.
const FaultCase writeCases[] = {
    {"corrupt", Fault::Corrupt},
    {"cut", Fault::Cut},
    {"drop", Fault::Drop},
    {"garbage", Fault::Garbage},
    {"delay", Fault::Delay},
    {"status", Fault::Status},
    {"vanish", Fault::Vanish},
};

int writeFaultMs(Fault fault, LinkKind kind)
{
    switch (fault) {
    case Fault::Delay:  // later than the frame head's wait, within the drain's quiet gap
        return headWaitMs(kind) + linkTimings.interFrameGapMs / 2;
    case Fault::Vanish:  // back half way into the write's wait, long before a reopen gives up
        return headWaitMs(kind) / 2;
    default:
        return 0;
    }
}

class WriteUnderFault : public FaultCaseTest {};

TEST_P(WriteUnderFault, AppliesOnceOrNotAtAllAndTheReadAfterItSucceeds)
{
    const FaultCase& c = writeCases[std::get<1>(GetParam())];
    const SettingsVars before = peer->state()->vars.settings;
    const SettingsVars wanted = otherSettings(before);
    peer->setFault(CMD_SETTINGS, c.fault, -5);
    if (c.fault == Fault::Delay)
        linkTimings.interFrameGapMs = LATE_GAP_MS;
    peer->setFaultMs(writeFaultMs(c.fault, std::get<0>(GetParam())));
    peer->clearRecords();

    EXPECT_FALSE(putSettings(wanted));
    peer->clearFaults();

    // The caller's record only changes through the read's own good reply.
    InstrumentVars mine{};
    fakeframes::fillSample(mine.guard, 3);
    EXPECT_TRUE(getGuard(mine.guard));
    EXPECT_TRUE(sameFields(mine.guard, peer->state()->vars.guard));

    // Nothing of the write arrives late: a further exchange reaches the
    // analyser only after whatever the program had sent before it.
    LaserStatus status{};
    EXPECT_TRUE(getLaserStatus(status));
    const std::vector<int> codes = peer->codes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes.back(), CMD_GET_LASERSTATUS);
    EXPECT_EQ(codes[codes.size() - 2], CMD_GET_GUARD);
    int writes = 0;
    for (const int code : codes)
        writes += code == CMD_SETTINGS;
    EXPECT_EQ(writes, 1);
    const SettingsVars after = peer->state()->vars.settings;
    EXPECT_TRUE(sameFields(after, before) || sameFields(after, wanted));
    EXPECT_EQ(linkState.outputBuffer.length, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, WriteUnderFault,
                         testing::Combine(testing::Values(LinkKind::Tcp, LinkKind::Serial),
                                          testing::Range(0, static_cast<int>(std::size(writeCases)))),
                         [](const testing::TestParamInfo<CaseParam>& info) {
                             return caseName(info.param, writeCases);
                         });

}  // namespace
