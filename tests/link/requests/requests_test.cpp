// Every request of the protocol against the fake analyser, over TCP and over
// a pseudo-terminal: results, what reached the caller, and the frames sent.
#include "request_fixture.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "link/com_queue.h"
#include "link/input_ring.h"
#include "link/protocol.h"
#include "link/serial.h"
#include "platform/clock.h"

namespace {

using Fault = AnalyserPeer::Fault;

// The expected bytes come from the fake's own frame builder, so a mistake in the link's encoder
// cannot hide in the expectation.
std::string emptyFrame(int code)
{
    return fakeframes::frame(code, {});
}

// Requests without fields must leave byte for byte as the analyser expects them.
struct EmptyRequestCase {
    const char* name;
    std::function<bool()> call;
    int code;
};

TEST_P(RequestTest, EmptyRequestsSucceedAndLeaveExactFrames)
{
    // Static, so that the lambdas below can use these records without capturing them. They are
    // only places to receive into; their contents are compared in the next test.
    static SettingsVars settings;
    static GuardVars guard;
    static ConfigVars config;
    static InfoVars info;
    static ReadingsRecord readings;
    static ErrorLogRecord errorLog;
    static std::uint32_t clock;
    static float backgr[SPECTRUM_POINTS];
    static InputsOutputs io;
    static LaserStatus laser;
    static GaslineVars gasline;
    const EmptyRequestCase cases[] = {
        {"reset", [] { return sendCommand(CMD_RESET); }, 11},
        {"sleep", [] { return sendCommand(CMD_SLEEP); }, 13},
        {"clear error log", [] { return sendCommand(CMD_CLEAR_ERRLOG); }, 14},
        {"clear background", [] { return sendCommand(CMD_CLEAR_BACKGR); }, 17},
        {"modulation", [] { return sendCommand(CMD_CAL_MODULATION); }, 61},
        {"TEC off", [] { return sendCommand(CMD_TEC_OFF); }, 70},
        {"TEC on", [] { return sendCommand(CMD_TEC_ON); }, 71},
        {"laser on", [] { return switchLaser(true); }, 15},
        {"laser off", [] { return switchLaser(false); }, 16},
        {"record background", [] { return recordBackground(); }, 18},
        {"settings", [] { return getSettings(settings); }, 34},
        {"guard", [] { return getGuard(guard); }, 24},
        {"config", [] { return getConfig(config); }, 36},
        {"info", [] { return getInfo(info); }, 28},
        {"readings", [] { return getReadings(readings); }, 30},
        {"spectrum", [] { return getReadingsSpectrum(readings); }, 32},
        {"error log", [] { return getErrorLog(errorLog); }, 22},
        {"clock", [] { return getInstrumentTime(clock); }, 38},
        {"background", [] { return getBackground(backgr); }, 40},
        {"inputs", [] { return getInputsOutputs(io); }, 66},
        {"laser status", [] { return getLaserStatus(laser); }, 52},
        {"gas line 0", [] { gasline.lineNr = 0; return getGasline(gasline); }, 42},
        {"gas line 1", [] { gasline.lineNr = 1; return getGasline(gasline); }, 44},
        {"gas line 2", [] { gasline.lineNr = 2; return getGasline(gasline); }, 46},
    };
    for (const auto& c : cases) {
        // Forgets the frames of the previous case, so that the count of one below belongs to this
        // call alone.
        peer->clearRecords();
        EXPECT_TRUE(c.call()) << c.name;
        const auto frames = peer->link().frames();
        // Has to be an ASSERT, because frames[0] is read next and does not exist when nothing was
        // sent.
        ASSERT_EQ(frames.size(), 1u) << c.name;
        EXPECT_EQ(frames[0], emptyFrame(c.code)) << c.name;
    }
}

TEST_P(RequestTest, GetsDeliverThePeersRecords)
{
    {
        // Puts recognisable values into records that might otherwise be all zero, since a zeroed
        // result would then pass without any transfer. The negative state also checks that the
        // sign survives.
        const auto state = peer->state();
        state->errorLog.errorFlags[3] = 1;
        state->errorLog.onTime[3] = 485784400u;
        state->clock = 485784400u;
        state->laserStatus.state = -1;
        state->inputs.intData[0] = 0x5;
        state->inputs.floatData[2] = 12.5f;
    }

    // Every record starts zeroed, so what matches the peer afterwards has come over the link.
    SettingsVars settings{};
    ASSERT_TRUE(getSettings(settings));
    EXPECT_TRUE(sameFields(settings, peer->state()->vars.settings));
    GuardVars guard{};
    ASSERT_TRUE(getGuard(guard));
    EXPECT_TRUE(sameFields(guard, peer->state()->vars.guard));
    ConfigVars config{};
    ASSERT_TRUE(getConfig(config));
    EXPECT_TRUE(sameFields(config, peer->state()->vars.config));
    InfoVars info{};
    ASSERT_TRUE(getInfo(info));
    EXPECT_TRUE(sameFields(info, peer->state()->vars.info));
    for (int i = 0; i < 3; ++i) {
        GaslineVars gasline{};
        // lineNr is an input here: 0, 1 and 2 choose the requests 42, 44 and 46.
        gasline.lineNr = i;
        ASSERT_TRUE(getGasline(gasline));
        EXPECT_TRUE(sameFields(gasline, peer->state()->vars.gasline[i])) << i;
    }
    ReadingsRecord readings{};
    ASSERT_TRUE(getReadingsSpectrum(readings));
    EXPECT_EQ(fakeframes::encodeReadings(readings, true),
              fakeframes::encodeReadings(peer->state()->vars.readings, true));
    ErrorLogRecord log{};
    ASSERT_TRUE(getErrorLog(log));
    EXPECT_TRUE(sameFields(log, peer->state()->errorLog));
    std::uint32_t clock = 0;
    ASSERT_TRUE(getInstrumentTime(clock));
    EXPECT_EQ(clock, 485784400u);
    float backgr[SPECTRUM_POINTS] = {};
    ASSERT_TRUE(getBackground(backgr));
    // EXPECT_FLOAT_EQ allows a difference of a few units in the last place, which a float may pick
    // up on its way through text.
    for (int i = 0; i < SPECTRUM_POINTS; ++i)
        EXPECT_FLOAT_EQ(backgr[i], peer->state()->vars.backgr[i]);
    InputsOutputs io{};
    ASSERT_TRUE(getInputsOutputs(io));
    EXPECT_TRUE(sameFields(io, peer->state()->inputs));
    LaserStatus laser{};
    ASSERT_TRUE(getLaserStatus(laser));
    EXPECT_EQ(laser.state, -1);
}

// A write sends the group's frame and CMD_SAVE; the peer's strict decoder
// checks every field line, the checksum is checked by the split.
TEST_P(RequestTest, WritesSendTheGroupThenSaveAndTheFieldsArrive)
{
    // Starts from a plausible image and alters at least one field in each group, so a write that
    // was acknowledged but never stored would leave a visible difference.
    InstrumentVars changed;
    fillPlausibleImage(changed);
    changed.settings.laserDC = 77;
    changed.settings.modulation.phase = -12.5f;
    changed.guard.maxPeltPump = 1.75f;
    changed.config.h2oFixed = 3.5f;
    std::snprintf(changed.info.calSign, sizeof changed.info.calSign, "%s", "AB");
    changed.gasline[2].gasAlarm2 = 99.5f;
    // Gives 0, -0.5, -1 and so on. Every point is different, so a shifted or swapped point would
    // be noticed.
    for (int i = 0; i < SPECTRUM_POINTS; ++i)
        changed.backgr[i] = -0.5f * i;

    struct Write {
        const char* name;
        std::function<bool()> call;
        int code;
    };
    const Write writes[] = {
        {"settings", [&] { return putSettings(changed.settings); }, 35},
        {"guard", [&] { return putGuard(changed.guard); }, 25},
        {"config", [&] { return putConfig(changed.config); }, 37},
        {"info", [&] { return putInfo(changed.info); }, 29},
        {"gas line 2", [&] { return putGasline(changed.gasline[2]); }, 47},
        {"background", [&] { return putBackground(changed.backgr); }, 41},
    };
    for (const auto& w : writes) {
        peer->clearRecords();
        EXPECT_TRUE(w.call()) << w.name;
        // These are the frames after splitting, with code and checksum result;
        // peer->link().frames() below holds the same traffic as raw bytes.
        const auto frames = peer->frames();
        ASSERT_EQ(frames.size(), 2u) << w.name;
        EXPECT_EQ(frames[0].code, w.code) << w.name;
        EXPECT_TRUE(frames[0].crcOk) << w.name;
        // The save must come second and carry no fields. The order matters because the save
        // follows the group it is meant for.
        EXPECT_EQ(peer->link().frames()[1], emptyFrame(CMD_SAVE)) << w.name;
    }
    // Compared only after all six writes, so this also shows that no later write has disturbed a
    // group stored earlier.
    EXPECT_TRUE(sameFields(peer->state()->vars.settings, changed.settings));
    EXPECT_TRUE(sameFields(peer->state()->vars.guard, changed.guard));
    EXPECT_TRUE(sameFields(peer->state()->vars.config, changed.config));
    EXPECT_TRUE(sameFields(peer->state()->vars.info, changed.info));
    EXPECT_TRUE(sameFields(peer->state()->vars.gasline[2], changed.gasline[2]));
    for (int i = 0; i < SPECTRUM_POINTS; ++i)
        EXPECT_FLOAT_EQ(peer->state()->vars.backgr[i], changed.backgr[i]);
}

TEST_P(RequestTest, DataCommandsCarryTheirValues)
{
    CalibrationRequest calibration{1, {1, 0, 2}, {20.5f, 0.0f, 7.25f}};
    ASSERT_TRUE(putCalibration(calibration));
    // The peer holds no calibration until one has arrived, so this is checked before it is
    // dereferenced. The outputs and the measure mode follow the same pattern.
    ASSERT_TRUE(peer->state()->lastCalibration);
    EXPECT_TRUE(sameFields(*peer->state()->lastCalibration, calibration));

    InputsOutputs outputs{3, {0, 0, 0, 0}, {4.0f, 12.0f, 20.0f, 0.0f}};
    ASSERT_TRUE(putInputsOutputs(outputs));
    ASSERT_TRUE(peer->state()->lastOutputs);
    EXPECT_TRUE(sameFields(*peer->state()->lastOutputs, outputs));

    MeasureModeRecord mode{{-1.0f, -1.0f, -1.0f}, 2};
    ASSERT_TRUE(setMeasureMode(mode));
    ASSERT_TRUE(peer->state()->lastMeasureMode);
    EXPECT_EQ(peer->state()->lastMeasureMode->mode, 2);
    // The mode travels as the last field line, as a plain integer.
    EXPECT_EQ(peer->frames().back().fields.back(), "2");

    ASSERT_TRUE(setInstrumentTime(123456u));
    EXPECT_EQ(peer->state()->clock, 123456u);

    ASSERT_TRUE(rewindSyslog(-250));
    // Compares the whole frame, which pins down that the minus sign is sent and that the number is
    // the only field.
    EXPECT_EQ(peer->link().frames().back(), fakeframes::frame(64, {"-250"}));
    ASSERT_TRUE(collectAdStatistics(1000));
    EXPECT_EQ(peer->link().frames().back(), fakeframes::frame(65, {"1000"}));
}

TEST_P(RequestTest, ReadAllVariablesAsksBackToBackAndFillsTheImage)
{
    struct Case {
        int mainMode;
        std::vector<int> codes;
    };
    // The main mode decides how many gas lines are read: mode 2 asks with 42 and 44 but not 46.
    // The settings, code 34, therefore have to be read before any gas line.
    const Case cases[] = {
        {1, {28, 34, 24, 36, 40, 42}},
        {2, {28, 34, 24, 36, 40, 42, 44}},
        {3, {28, 34, 24, 36, 40, 42, 44, 46}},
    };
    for (const auto& c : cases) {
        peer->state()->vars.settings.mainMode = c.mainMode;
        peer->clearRecords();
        // The image starts with main mode 0, so the number of lines asked for can only come from
        // the settings just received.
        InstrumentVars vars{};
        EXPECT_EQ(readAllVariables(vars), 0) << c.mainMode;
        EXPECT_EQ(peer->codes(), c.codes) << c.mainMode;
        EXPECT_TRUE(sameFields(vars.info, peer->state()->vars.info));
        EXPECT_TRUE(sameFields(vars.settings, peer->state()->vars.settings));
        EXPECT_TRUE(sameFields(vars.guard, peer->state()->vars.guard));
        EXPECT_TRUE(sameFields(vars.config, peer->state()->vars.config));
        for (int i = 0; i < SPECTRUM_POINTS; ++i)
            ASSERT_FLOAT_EQ(vars.backgr[i], peer->state()->vars.backgr[i]);
        // Gas lines beyond the count are not requested, so comparing them with the peer would be
        // wrong.
        for (int i = 0; i < lineCount(vars.settings); ++i)
            EXPECT_TRUE(sameFields(vars.gasline[i], peer->state()->vars.gasline[i])) << i;
    }
}

TEST_P(RequestTest, SpeedChangeIsSerialOnly)
{
    if (GetParam() == LinkKind::Tcp) {
        // The two refusals are separate bits. Speed 2 is valid and gives only 0x20000 for the
        // wrong kind of link; speed 7 is out of range as well and adds 0x10000, which makes
        // 0x30000.
        EXPECT_EQ(setComSpeed(2), 0x20000);
        EXPECT_EQ(setComSpeed(7), 0x30000);
        EXPECT_TRUE(peer->link().frames().empty());
        return;
    }
    // 7 and -1 lie just outside the range, whose upper end is 6. They are refused before a frame
    // is sent.
    EXPECT_EQ(setComSpeed(7), 0x10000);
    EXPECT_EQ(setComSpeed(-1), 0x10000);
    EXPECT_TRUE(peer->link().frames().empty());
    EXPECT_EQ(setComSpeed(6), 0);
    // The speed index is the second of the three fields. Index 6 stands for 57600 baud, as the
    // next check shows.
    EXPECT_EQ(peer->link().frames().back(), fakeframes::frame(72, {"0", "6", "0"}));
    EXPECT_EQ(linkState.comBaud, 57600);
    peer->setCommandStatus(99);
    // A status other than 0 is handed back as the result, and the rate must stay at 57600: the
    // analyser has not switched, so changing only this side would break the link.
    EXPECT_EQ(setComSpeed(1), 99);
    EXPECT_EQ(linkState.comBaud, 57600);
}

TEST_P(RequestTest, UnsafeTextsAreRefusedBeforeAnythingIsSent)
{
    InstrumentVars vars;
    fillPlausibleImage(vars);
    // Line breaks would split one field into several lines, and the frame marks could end or
    // confuse the frame, so texts holding either are refused whole.
    const char* texts[] = {"a\r\nb", "line\n", "x<<CC>", "<E>>"};
    for (const char* text : texts) {
        InfoVars info = vars.info;
        std::snprintf(info.calSign, sizeof info.calSign, "%s", text);
        EXPECT_FALSE(putInfo(info)) << text;
        GaslineVars gasline = vars.gasline[1];
        std::snprintf(gasline.concFmt, sizeof gasline.concFmt, "%s", text);
        EXPECT_FALSE(putGasline(gasline)) << text;
    }
    GaslineVars outside = vars.gasline[0];
    // Valid lines are 0 to 2, so 3 is the first number outside. Both directions must refuse it, as
    // no request code belongs to it.
    outside.lineNr = 3;
    EXPECT_FALSE(putGasline(outside));
    EXPECT_FALSE(getGasline(outside));
    // Bytes need time to reach the peer. Without this pause the check below could pass although
    // something had been sent.
    platform::sleepMs(200);
    EXPECT_TRUE(peer->link().received().empty());
}

TEST_P(RequestTest, SystemLogIsSavedBlockByBlock)
{
    // The link name in the path gives the TCP and serial runs a file each, so they cannot disturb
    // one another when run side by side.
    const std::string path = testing::TempDir() + "syslog_" + linkName({GetParam(), 0}) + ".txt";
    std::remove(path.c_str());
    std::vector<std::string> syslog;
    for (int i = 0; i < 25; ++i)
        syslog.push_back(i == 4 ? "" : "event " + std::to_string(i));
    peer->state()->syslog = syslog;
    peer->state()->syslogBlockLines = 12;
    // Blocks of 12, 12 and 1 line: the last one, of 10 lines or fewer, ends the save.
    EXPECT_EQ(saveSyslog(path).lines, 25);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string expected;
    for (const auto& line : syslog)
        expected += line + "\n";
    EXPECT_EQ(text.str(), expected);
    // Three requests for 25 lines: the block with a single line ends the save, so no fourth
    // request follows.
    EXPECT_EQ(peer->codes(), (std::vector<int>{62, 62, 62}));

    // A block ended by "<E>>" alone is good; a corrupt one is written but not counted.
    peer->clearRecords();
    {
        const auto state = peer->state();
        // The first save has moved the peer to the end of its log, so the position is set back to
        // read the same lines again.
        state->syslogPos = 0;
        state->syslogPlainEnd = true;
    }
    // The last argument lets one good reply pass before the fault starts. The first block then
    // counts its 12 lines, and the corrupt second one ends the save after two requests.
    peer->setFault(CMD_GET_SYSLOG, Fault::Corrupt, 0, 1);
    EXPECT_EQ(saveSyslog(path).lines, 12);
    peer->state()->syslogPlainEnd = false;
    EXPECT_EQ(peer->codes(), (std::vector<int>{62, 62}));

    peer->clearFaults();
    peer->setFault(CMD_GET_SYSLOG, Fault::Status, -7);
    // With the fault on the very first block the save reports FirstFailed, which differs from a
    // save that breaks off later.
    EXPECT_EQ(saveSyslog(path).end, SyslogSave::End::FirstFailed);
    // The status fault is still set here, so NotOpened also shows that a file that cannot be
    // opened takes precedence over a failing link.
    EXPECT_EQ(saveSyslog("/nonexistent-folder/syslog.txt").end, SyslogSave::End::NotOpened);
    std::remove(path.c_str());
}

TEST_P(RequestTest, LongWaitEndsAfterItsSeconds)
{
    // Takes the link without sending a request, so no reply can arrive and the wait has to run its
    // full time. Wait returns false once the link has been obtained.
    TcomIO transaction(18);
    ASSERT_FALSE(transaction.Wait(10000));
    const std::int64_t start = platform::tickMs();
    EXPECT_FALSE(waitForReplyLong(1));
    const std::int64_t elapsed = platform::tickMs() - start;
    // The lower bound leaves 100 ms for timer rounding; the upper one is generous so that a busy
    // machine does not fail the test.
    EXPECT_GE(elapsed, 900);
    EXPECT_LT(elapsed, 2500);
}

INSTANTIATE_TEST_SUITE_P(Links, RequestTest, testing::Values(LinkKind::Tcp, LinkKind::Serial), linkName);

}  // namespace
