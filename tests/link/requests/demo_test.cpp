// Demo mode: the shipped demo files answer every request and no link is used.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "data/demo.h"
#include "link/requests.h"
#include "link/serial.h"
#include "tests/support/fake_frames.h"

namespace {

// With demo mode on, every request is answered without opening a link, and these tests compare the
// answers with each other. The fixture points the global link state at the settings and readings
// files and clears it again afterwards. readAllVariables loads the whole set and returns error
// bits, with 0 for success. Its result then serves as the reference for the single requests,
// compared as encoded field lines.
const std::string demoDir = std::string(KX_SOURCE_DIR) + "/demo/";

class DemoTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The link state is global, so anything left by an earlier test is cleared before the demo
        // fields are set.
        linkState.reset();
        linkState.demoMode = 1;
        linkState.demoSettingsFile = demoDir + "settings.set";
        linkState.demoReadingsFile = demoDir + "readings.rea";
        // The tests check the mode again at their end, which proves something only if no link was
        // open at the start.
        ASSERT_EQ(linkState.linkMode, LinkMode::None);
    }
    // Without this, demo mode would stay on for whichever test runs next in the same program.
    void TearDown() override { linkState.reset(); }
};

TEST_F(DemoTest, ShippedFilesReadAsAWholeSet)
{
    InstrumentVars vars{};
    EXPECT_EQ(readAllVariables(vars), 0);
    EXPECT_EQ(lineCount(vars.settings), 3);
    EXPECT_NE(vars.info.instSerNo, 0u);
    EXPECT_STRNE(vars.info.progVer, "");
    // The background is held twice, as its own array and as a column of the spectrum, and both
    // copies must agree at every point.
    for (int i = 0; i < SPECTRUM_POINTS; ++i)
        ASSERT_EQ(vars.backgr[i], vars.readings.spectrum[i].backgr) << i;
    EXPECT_EQ(linkState.linkMode, LinkMode::None);
}

TEST_F(DemoTest, MissingOrIncompleteFilesGiveTheirBits)
{
    const std::string partial = testing::TempDir() + "partial.rea";
    {
        // Copies only the first 20 lines. The block closes both streams at its end, so the short
        // file is fully written before it is read.
        std::ifstream in(linkState.demoReadingsFile);
        std::ofstream out(partial, std::ios::trunc);
        std::string line;
        for (int n = 0; n < 20 && std::getline(in, line); ++n)
            out << line << "\n";
    }
    struct Case {
        std::string settings;
        std::string readings;
        int bits;
    };
    // The table copies the shipped paths out of the link state, which matters because the loop
    // overwrites those same fields on every pass.
    const Case cases[] = {
        {linkState.demoSettingsFile, demoDir + "missing.rea", 0x800},
        {linkState.demoSettingsFile, partial, 0x1000},
        {demoDir + "missing.set", linkState.demoReadingsFile, 0x400},
        {demoDir + "missing.set", demoDir + "missing.rea", 0xC00},
    };
    for (const Case& c : cases) {
        linkState.demoSettingsFile = c.settings;
        linkState.demoReadingsFile = c.readings;
        InstrumentVars vars{};
        // The bits add up: missing settings give 0x400 and missing readings 0x800, so both missing
        // give 0xC00. A readings file that exists but stops early has its own bit, 0x1000.
        EXPECT_EQ(readAllVariables(vars), c.bits) << c.settings << " " << c.readings;
    }
    std::remove(partial.c_str());
}

TEST_F(DemoTest, EveryRequestAnswersFromTheFilesOrAsAnAnalyserThatAgrees)
{
    InstrumentVars all{};
    ASSERT_EQ(readAllVariables(all), 0);

    SettingsVars settings{};
    EXPECT_TRUE(getSettings(settings));
    EXPECT_EQ(fakeframes::encode(settings), fakeframes::encode(all.settings));
    GuardVars guard{};
    EXPECT_TRUE(getGuard(guard));
    EXPECT_EQ(fakeframes::encode(guard), fakeframes::encode(all.guard));
    ConfigVars config{};
    EXPECT_TRUE(getConfig(config));
    EXPECT_EQ(fakeframes::encode(config), fakeframes::encode(all.config));
    InfoVars info{};
    EXPECT_TRUE(getInfo(info));
    EXPECT_EQ(fakeframes::encode(info), fakeframes::encode(all.info));
    for (int i = 0; i < 3; ++i) {
        GaslineVars gasline{};
        // lineNr is an input that selects which gas line to return. Only 0 to 2 exist, so the
        // request for 3 below must fail.
        gasline.lineNr = i;
        EXPECT_TRUE(getGasline(gasline)) << i;
        EXPECT_EQ(fakeframes::encode(gasline), fakeframes::encode(all.gasline[i])) << i;
    }
    GaslineVars outside{};
    outside.lineNr = 3;
    EXPECT_FALSE(getGasline(outside));

    ReadingsRecord readings{};
    EXPECT_TRUE(getReadings(readings));
    EXPECT_TRUE(getReadingsSpectrum(readings));
    float backgr[SPECTRUM_POINTS] = {};
    EXPECT_TRUE(getBackground(backgr));
    for (int i = 0; i < SPECTRUM_POINTS; ++i)
        ASSERT_EQ(backgr[i], all.backgr[i]) << i;

    std::uint32_t clock = 0;
    EXPECT_TRUE(getInstrumentTime(clock));
    EXPECT_EQ(clock, 485784400u);

    // Writes and commands are accepted and change nothing.
    ErrorLogRecord log{};
    // The 7 is a marker, like the 9 and the 4 below: the request reports success yet leaves the
    // caller's record as it was passed in.
    log.errorFlags[0] = 7;
    EXPECT_TRUE(getErrorLog(log));
    EXPECT_EQ(log.errorFlags[0], 7);
    InputsOutputs io{};
    io.cmd = 9;
    EXPECT_TRUE(getInputsOutputs(io));
    EXPECT_EQ(io.cmd, 9);
    LaserStatus laser{};
    laser.state = 4;
    EXPECT_TRUE(getLaserStatus(laser));
    EXPECT_EQ(laser.state, 4);
    EXPECT_TRUE(putSettings(settings));
    EXPECT_TRUE(putGuard(guard));
    EXPECT_TRUE(putConfig(config));
    EXPECT_TRUE(putInfo(info));
    EXPECT_TRUE(putGasline(all.gasline[0]));
    EXPECT_TRUE(putBackground(backgr));
    EXPECT_TRUE(sendCommand(CMD_RESET));
    EXPECT_TRUE(setInstrumentTime(1u));
    EXPECT_TRUE(putCalibration(CalibrationRequest{}));
    EXPECT_TRUE(recordBackground());
    EXPECT_TRUE(rewindSyslog(10));
    EXPECT_TRUE(collectAdStatistics(10));
    EXPECT_TRUE(putInputsOutputs(io));
    EXPECT_TRUE(switchLaser(true));
    EXPECT_TRUE(setMeasureMode(MeasureModeRecord{}));
    // This call reports success as the number 1.
    EXPECT_EQ(setComSpeed(3), 1);
    // Starts at -1 so that the 0 checked below must have been written by the call. No buffer is
    // passed, as no log data is delivered.
    int count = -1;
    EXPECT_TRUE(readSyslogBlock(nullptr, count));
    EXPECT_EQ(count, 0);

    // The whole set is read once more after the writes and commands, and its settings must still
    // encode to the same lines as at the start.
    InstrumentVars again{};
    EXPECT_EQ(readAllVariables(again), 0);
    EXPECT_EQ(fakeframes::encode(again.settings), fakeframes::encode(all.settings));
    EXPECT_EQ(linkState.linkMode, LinkMode::None);
}

}  // namespace
