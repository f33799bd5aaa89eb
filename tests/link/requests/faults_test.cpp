// Status answers and damaged replies: the request fails, no copy-rule record
// changes, the ring is empty for the next transaction and that one succeeds.
#include "request_fixture.h"

#include <atomic>
#include <cctype>
#include <tuple>
#include <functional>
#include <thread>

#include "link/com_queue.h"
#include "link/input_ring.h"
#include "link/protocol.h"
#include "platform/clock.h"

namespace {

using Fault = AnalyserPeer::Fault;

// These words end up in the generated test names, so keep them to letters only. A value without
// its own case, such as no fault at all, gives "none".
const char* faultName(Fault fault)
{
    switch (fault) {
    case Fault::Status: return "status";
    case Fault::Corrupt: return "corrupt";
    case Fault::Cut: return "cut";
    case Fault::Drop: return "drop";
    case Fault::Garbage: return "garbage";
    default: return "none";
    }
}

// One get per kind of record, checked for "unchanged" through the fake's encoder.
struct GetCase {
    const char* name;
    // The code the get sends. The fault is set on this code, so it must match the request or the
    // get meets no fault and succeeds.
    int code;
    std::function<bool(InstrumentVars&)> get;
    // Encodes only the part of the image that this get may touch, so a comparison covers fields
    // and not padding.
    std::function<fakeframes::Lines(const InstrumentVars&)> fields;
};

// The suite below picks rows by index, so a new row gets its tests without further changes. Names
// must still differ once spaces are stripped, since they become part of the test names.
const GetCase gets[] = {
    {"settings", 34, [](InstrumentVars& v) { return getSettings(v.settings); },
     [](const InstrumentVars& v) { return fakeframes::encode(v.settings); }},
    {"info", 28, [](InstrumentVars& v) { return getInfo(v.info); },
     [](const InstrumentVars& v) { return fakeframes::encode(v.info); }},
    {"gas line 1", 44, [](InstrumentVars& v) { return getGasline(v.gasline[1]); },
     [](const InstrumentVars& v) { return fakeframes::encode(v.gasline[1]); }},
    {"readings", 30, [](InstrumentVars& v) { return getReadings(v.readings); },
     [](const InstrumentVars& v) { return fakeframes::encodeReadings(v.readings, false); }},
    {"spectrum", 32, [](InstrumentVars& v) { return getReadingsSpectrum(v.readings); },
     [](const InstrumentVars& v) { return fakeframes::encodeReadings(v.readings, true); }},
};

class FaultTest : public RequestTest {};

// Each combination is a test of its own: cut and dropped replies cost a
// frame time-out each, and ctest runs them side by side.
class FailedGetTest : public testing::TestWithParam<std::tuple<LinkKind, int, Fault>>, protected PeerLink {
protected:
    void SetUp() override { open(std::get<0>(GetParam())); }
    void TearDown() override { close(); }
};

TEST_P(FailedGetTest, LeavesTheRecordAndAnEmptyRingAndTheNextRequestSucceeds)
{
    const GetCase& c = gets[std::get<1>(GetParam())];
    const Fault fault = std::get<2>(GetParam());
    // The caller's record differs from the peer's in every field.
    InstrumentVars mine;
    fillPlausibleImage(mine);
    fakeframes::fillSample(mine.settings, 7);
    fakeframes::fillSample(mine.info, 7);
    fakeframes::fillSample(mine.gasline[1], 7);
    // Set after the sample fill because getGasline picks its request by lineNr: 1 asks with code
    // 44, the code of this table row.
    mine.gasline[1].lineNr = 1;
    fakeframes::fillSample(mine.readings, 7);
    const InstrumentVars before = mine;

    // The -5 matters for Fault::Status alone, where it is the status the peer answers with; the
    // check further down expects it in lastACKstatus.
    peer->setFault(c.code, fault, -5);
    EXPECT_FALSE(c.get(mine));
    // A reply decoded straight into the caller's record and rejected halfway would show up here as
    // a changed line.
    EXPECT_EQ(c.fields(mine), c.fields(before));
    if (fault == Fault::Status) {
        EXPECT_EQ(codecState.lastACKstatus, -5);
    }
    // Equal indices mean an empty ring. Bytes left behind would be taken for the start of the next
    // reply.
    EXPECT_EQ(linkState.com.read, linkState.com.write);

    peer->clearFaults();
    // The follow-up asks for a record that no table row uses, so it is a different request from
    // the one that failed.
    GuardVars guard{};
    EXPECT_TRUE(getGuard(guard));
}

std::string failedGetName(const testing::TestParamInfo<FailedGetTest::ParamType>& info)
{
    // Builds for example "Tcp_gasline1_cut" from TCP, row 2 and Fault::Cut.
    std::string name = std::get<0>(info.param) == LinkKind::Tcp ? "Tcp_" : "Serial_";
    for (const char* p = gets[std::get<1>(info.param)].name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    return name + "_" + faultName(std::get<2>(info.param));
}

// Range leaves out its end, so five rows give the indices 0 to 4. With two links and four faults
// that makes 2 * 5 * 4 = 40 tests.
INSTANTIATE_TEST_SUITE_P(Faults, FailedGetTest,
                         testing::Combine(testing::Values(LinkKind::Tcp, LinkKind::Serial),
                                          testing::Range(0, static_cast<int>(std::size(gets))),
                                          testing::Values(Fault::Status, Fault::Corrupt, Fault::Cut, Fault::Drop)),
                         failedGetName);

TEST_P(FaultTest, WriteWithoutItsSecondStatusFails)
{
    // A write is answered twice, once for the group and once for the save. Here the group is
    // accepted and the save gets no status, which must still fail the write.
    peer->setSaveStatus(std::nullopt);
    // Copies: the peer changes its own image while it takes the write.
    const GuardVars guard = peer->state()->vars.guard;
    const ConfigVars config = peer->state()->vars.config;
    EXPECT_FALSE(putGuard(guard));
    EXPECT_EQ(codecState.lastACKstatus, -64);
    peer->setSaveStatus(0);
    // The save status is good again, so the -3 can only come from the answer to the command
    // itself.
    peer->setCommandStatus(-3);
    EXPECT_FALSE(putConfig(config));
    EXPECT_FALSE(sendCommand(CMD_RESET));
    EXPECT_EQ(lastComError(), -3);
    peer->setCommandStatus(0);
    EXPECT_TRUE(putConfig(config));
    // A success must also clear the error that the failed requests left.
    EXPECT_EQ(lastComError(), 0);
}

TEST_P(FaultTest, AStatusWithoutDigitsIsNoStatus)
{
    // A well-formed status frame whose status line is empty.
    peer->link().setResponder([](const std::string&) { return fakeframes::frame(ACKstatus, {""}); });
    struct Case {
        const char* name;
        std::function<bool()> request;
    };
    // One request for each way of sending: a bare command, a group followed by a save, and a
    // command with data. An empty line converted to a number would give 0, which is the status of
    // success, so each way has to tell the two apart.
    const Case cases[] = {
        {"command", [] { return sendCommand(CMD_RESET); }},
        {"group write", [this] {
             const GuardVars guard = peer->state()->vars.guard;
             return putGuard(guard);
         }},
        {"data command", [this] { return setMeasureMode(MeasureModeRecord{}); }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.request()) << c.name;
        EXPECT_EQ(codecState.lastACKstatus, ACK_NONE) << c.name;
    }
}

TEST_P(FaultTest, ReadAllVariablesMarksEachFailedGroup)
{
    struct Case {
        int code;
        int bit;
    };
    // Pairs of request code and result bit. Expecting exactly one bit also proves that a damaged
    // group does not mark the others as failed.
    const Case cases[] = {
        {34, 0x4}, {24, 0x8}, {36, 0x10}, {40, 0x20}, {42, 0x40}, {44, 0x80}, {46, 0x100},
    };
    for (const Case& c : cases) {
        peer->setFault(c.code, Fault::Corrupt);
        InstrumentVars vars{};
        vars.settings.mainMode = 3;  // a failed settings frame keeps three lines
        EXPECT_EQ(readAllVariables(vars), c.bit) << c.code;
        peer->clearFaults();
    }
    peer->setFault(28, Fault::Corrupt);
    InstrumentVars vars{};
    EXPECT_EQ(readAllVariables(vars), 0x2);
    peer->clearFaults();

    {
        // The inner block ends the life of this state handle before the next request is made.
        const auto state = peer->state();
        std::snprintf(state->vars.info.progVer, sizeof state->vars.info.progVer, "%s", "KX6 #7.0a1");
    }
    peer->clearRecords();
    EXPECT_EQ(readAllVariables(vars), 0x1);
    // A program version that is not accepted gives 0x1 and ends the read after the info request;
    // no other group is asked for.
    EXPECT_EQ(peer->codes(), std::vector<int>{28});
}

TEST_P(FaultTest, TwoThreadsTakeTheLinkInTurn)
{
    linkTimings.frameHeadMs = LinkTimings{}.frameHeadMs;  // the late replies are still waited for
    peer->setReplyDelay(300);
    std::atomic<bool> readingsOk{false};
    std::thread reader([&] {
        ReadingsRecord r{};
        readingsOk = getReadings(r);
    });
    // Waits until the reader has entered the queue, which fixes the order of the two requests. The
    // 300 ms reply keeps it there long enough for a 1 ms poll to notice.
    while (!comQueue.load())
        platform::sleepMs(1);
    SettingsVars settings{};
    EXPECT_TRUE(getSettings(settings));
    reader.join();
    EXPECT_TRUE(readingsOk);
    // Code 30 before 34 shows that the second request left after the first one and did not
    // overtake it.
    EXPECT_EQ(peer->codes(), (std::vector<int>{30, 34}));
}

INSTANTIATE_TEST_SUITE_P(Links, FaultTest, testing::Values(LinkKind::Tcp, LinkKind::Serial), linkName);

}  // namespace
