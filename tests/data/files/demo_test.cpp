/*
 * Checks the demo requests, which answer from a settings file and a readings file named by the
 * caller. The fixture supplies the paths of the shipped pair, and tests that need a damaged or
 * growing file build their own through path(). A refused settings request leaves the caller's
 * record as it was, while an incomplete readings file reports failure but is still partly stored.
 * The global demoVars outlives a single test, so the fixture clears it before each one.
 */
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "data/demo.h"
#include "data/readings_file.h"
#include "data/settings_file.h"
#include "link/requests.h"
#include "tests/support/file_support.h"

using namespace filetest;

namespace {

class Demo : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        std::memset(&demoVars, 0, sizeof demoVars);
        shippedSettings = projectDir() + "/demo/settings.set";
        shippedReadings = projectDir() + "/demo/readings.rea";
    }

    std::string shippedSettings;
    std::string shippedReadings;
};

TEST_F(Demo, ShippedFilesComeFromTheWriters)
{
    const std::string settings = path("settings.set");
    const std::string readings = path("readings.rea");
    // Generates a fresh pair for comparison, so a change in either writer's output fails here
    // until the shipped files are regenerated too.
    makeDemoFiles(settings, readings);
    expectSameAsFile(readBytes(settings), shippedSettings);
    expectSameAsFile(readBytes(readings), shippedReadings);
}

TEST_F(Demo, ReadAllVariablesFromTheShippedFiles)
{
    static InstrumentVars vars;
    // Static storage starts at zero only once; the memset keeps a repeated run in the same process
    // from passing on old values.
    std::memset(&vars, 0, sizeof vars);
    EXPECT_EQ(demoReadAllVariables(shippedSettings, shippedReadings, vars), 0);
    EXPECT_EQ(vars.settings.mainMode, 3);
    EXPECT_EQ(lineCount(vars.settings), 3);
    EXPECT_STREQ(vars.info.passw, "kx6service");
    EXPECT_STREQ(vars.info.progVer, "KX6 #6.1f1-6");
    EXPECT_EQ(vars.gasline[2].gasType, 4);
    EXPECT_EQ(vars.readings.rawCount, 100);
    // The separate backgr array must agree point by point with the background column of the loaded
    // spectrum.
    for (int k = 0; k < SPECTRUM_POINTS; ++k)
        EXPECT_EQ(vars.backgr[k], vars.readings.spectrum[k].backgr) << k;
}

TEST_F(Demo, ReadAllVariablesFailureBits)
{
    const std::string comments = path("comments.set");
    writeBytes(comments, "# nothing but a note\r\n");
    const std::string whole = readBytes(shippedReadings);
    const std::string incomplete = path("incomplete.rea");
    // The + 1 keeps the line feed that ends row 62 and drops row 63, so the file can be read but
    // counts as incomplete.
    writeBytes(incomplete, whole.substr(0, whole.find("\n63 ") + 1));
    struct Case {
        std::string settings;
        std::string readings;
        int bits;
    };
    // The failure bits are OR-ed: 0x400 for unusable settings, 0x800 for absent readings, 0x1000
    // for incomplete ones. A settings failure does not stop the readings from being tried, so the
    // last case gives 0x1400.
    const Case cases[] = {
        {shippedSettings, shippedReadings, 0},
        {shippedSettings, path("missing.rea"), 0x800},
        {shippedSettings, incomplete, 0x1000},
        {path("missing.set"), shippedReadings, 0x400},
        {comments, path("missing.rea"), 0x400 | 0x800},
        {comments, incomplete, 0x400 | 0x1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings + " / " + c.readings);
        static InstrumentVars vars;
        std::memset(&vars, 0, sizeof vars);
        EXPECT_EQ(demoReadAllVariables(c.settings, c.readings, vars), c.bits);
    }
}

TEST_F(Demo, GroupLoadersAnswerFromTheSettingsFile)
{
    static InstrumentVars file;
    std::memset(&file, 0, sizeof file);
    // Loading the whole file once gives the reference that the five group requests are compared
    // with.
    ASSERT_GT(loadSettingsFile(shippedSettings, file), 0);

    SettingsVars settings{};
    GuardVars guard{};
    ConfigVars config{};
    InfoVars info{};
    GaslineVars line{};
    // lineNr is an input: it selects the gas line to fetch, here file.gasline[1]. The later memcmp
    // covers lineNr too, so the loaded line must also carry 1.
    line.lineNr = 1;
    ASSERT_TRUE(demoGetSettings(shippedSettings, settings));
    ASSERT_TRUE(demoGetGuard(shippedSettings, guard));
    ASSERT_TRUE(demoGetConfig(shippedSettings, config));
    ASSERT_TRUE(demoGetInfo(shippedSettings, info));
    ASSERT_TRUE(demoGetGasline(shippedSettings, line));
    EXPECT_EQ(std::memcmp(&settings, &file.settings, sizeof settings), 0);
    EXPECT_EQ(std::memcmp(&guard, &file.guard, sizeof guard), 0);
    EXPECT_EQ(std::memcmp(&config, &file.config, sizeof config), 0);
    EXPECT_EQ(std::memcmp(&info, &file.info, sizeof info), 0);
    EXPECT_EQ(std::memcmp(&line, &file.gasline[1], sizeof line), 0);
}

TEST_F(Demo, KeysTheFileLacksKeepTheCallersValues)
{
    const std::string onlySettings = path("only.set");
    writeBytes(onlySettings, "settings.laserDC        = 99\r\n");
    GuardVars guard{};
    guard.maxLaserDC = 7;
    guard.spareInt = 3;
    GuardVars before = guard;
    // The file has no guard key, yet the request succeeds: true means that the file was usable,
    // not that it held anything for this group.
    ASSERT_TRUE(demoGetGuard(onlySettings, guard));
    EXPECT_EQ(std::memcmp(&guard, &before, sizeof guard), 0);

    SettingsVars settings{};
    settings.mainMode = 2;
    ASSERT_TRUE(demoGetSettings(onlySettings, settings));
    EXPECT_EQ(settings.laserDC, 99);
    EXPECT_EQ(settings.mainMode, 2);
}

TEST_F(Demo, FailuresLeaveTheCallersRecord)
{
    const std::string comments = path("comments.set");
    writeBytes(comments, "# PC-time:  Mon Jan  1 00:00:00 2024\r\n");
    const std::string badMode = path("mode99.set");
    // One out-of-range value refuses the whole file. With mainMode 99, even the well-formed
    // instSerNo of 77 does not reach the info record, which keeps 6.
    writeBytes(badMode, "settings.mainMode       = 99\r\ninfo.instSerNo          = 77\r\n");
    for (const std::string& file : {path("missing.set"), comments, badMode}) {
        SCOPED_TRACE(file);
        SettingsVars settings{};
        settings.laserDC = 5;
        EXPECT_FALSE(demoGetSettings(file, settings));
        EXPECT_EQ(settings.laserDC, 5);
        InfoVars info{};
        info.instSerNo = 6;
        EXPECT_FALSE(demoGetInfo(file, info));
        EXPECT_EQ(info.instSerNo, 6u);
    }
}

// The line number is checked before it indexes demoVars.
TEST_F(Demo, GaslineOutsideTheLinesIsRefusedUnread)
{
    static InstrumentVars before;
    // 3 is the first index past the last gas line and -1 the one before the first.
    for (int lineNr : {3, -1, 1000000}) {
        SCOPED_TRACE(lineNr);
        // Equal bytes after the call show that the refusal came before anything was loaded into
        // demoVars.
        std::memcpy(&before, &demoVars, sizeof before);
        GaslineVars line{};
        line.lineNr = lineNr;
        line.gasType = 8;
        EXPECT_FALSE(demoGetGasline(shippedSettings, line));
        EXPECT_EQ(line.gasType, 8);
        EXPECT_EQ(std::memcmp(&before, &demoVars, sizeof before), 0);
    }
}

TEST_F(Demo, TheFileIsReadAnewForEveryRequest)
{
    const std::string file = path("live.set");
    InstrumentVars image = sampleImage(0);
    ASSERT_TRUE(writeSettingsFile(file, image, DEMO_INSTRUMENT_TIME));
    SettingsVars settings{};
    ASSERT_TRUE(demoGetSettings(file, settings));
    EXPECT_EQ(settings.laserDC, 120);
    image.settings.laserDC = 121;
    // The writer appends, so the file now holds 120 followed by 121 and the later block must win.
    // An answer cached from the first request would still be 120.
    ASSERT_TRUE(writeSettingsFile(file, image, DEMO_INSTRUMENT_TIME));  // a second block
    ASSERT_TRUE(demoGetSettings(file, settings));
    EXPECT_EQ(settings.laserDC, 121);
}

TEST_F(Demo, ReadingsAndBackground)
{
    ReadingsRecord record{};
    EXPECT_TRUE(demoGetReadings(shippedReadings, record));
    EXPECT_EQ(record.rawCount, 100);

    const std::string whole = readBytes(shippedReadings);
    const std::string incomplete = path("incomplete.rea");
    writeBytes(incomplete, whole.substr(0, whole.find("\n63 ") + 1));
    ReadingsRecord partial{};
    EXPECT_FALSE(demoGetReadings(incomplete, partial));
    EXPECT_EQ(partial.rawCount, 100);  // partly filled all the same
    EXPECT_FALSE(demoGetReadings(path("missing.rea"), partial));

    float backgr[SPECTRUM_POINTS];
    // -1 marks the array as untouched: the failed request must not copy any background, although
    // the incomplete file does hold row 10.
    for (float& b : backgr)
        b = -1.0f;
    ReadingsRecord background{};
    EXPECT_FALSE(demoGetBackground(incomplete, background, backgr));
    EXPECT_EQ(backgr[10], -1.0f);
    EXPECT_TRUE(demoGetBackground(shippedReadings, background, backgr));
    for (int k = 0; k < SPECTRUM_POINTS; ++k)
        EXPECT_EQ(backgr[k], record.spectrum[k].backgr) << k;
}

TEST_F(Demo, TheClockIsFixed)
{
    std::uint32_t t = 0;
    EXPECT_TRUE(getInstrumentTime(t));
    EXPECT_EQ(t, DEMO_INSTRUMENT_TIME);
    // The two formats differ here: settings lines start with "# " and end in CR LF, readings lines
    // start with "#" and end in LF alone.
    EXPECT_NE(readBytes(shippedSettings).find("# Monitor-time: 950524 12:06:40\r\n"), std::string::npos);
    EXPECT_NE(readBytes(shippedReadings).find("#Monitor-time: 950524 12:06:40\n"), std::string::npos);
}

}  // namespace
