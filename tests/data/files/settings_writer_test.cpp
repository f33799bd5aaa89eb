/*
 * Checks the text that writeSettingsFile appends for an image, its effect on the file system, and
 * what happens when a save fails. Most expectations are about bytes: golden files for whole
 * blocks, and single complete lines for the form of one field. Because each save adds a block to
 * what is there, tests either remove the file first or count on the blocks adding up. A save also
 * sets the shared firmwareVersion from info.progVer, which decides the alarm keys, so the tests
 * about that text set it beforehand.
 */
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/enums.h"
#include "data/readings_file.h"
#include "data/settings_file.h"
#include "tests/support/file_limit.h"
#include "tests/support/file_support.h"

using namespace filetest;

namespace {

class SettingsWriter : public FileTest {
protected:
    // Returns exactly one block: the old file is removed first because the writer would append to
    // it. The clock is fixed, so the Monitor-time line is the same on each call.
    std::string written(const InstrumentVars& vars)
    {
        const std::string file = path("out.set");
        std::filesystem::remove(file);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns a string.
        EXPECT_TRUE(writeSettingsFile(file, vars, DEMO_INSTRUMENT_TIME));
        return readBytes(file);
    }

    // Splits at CR LF only, so a bare line feed stays inside its line. Empty lines are kept, text
    // after the last line end becomes a last entry, and a final line end adds none: "a\r\n\r\nb"
    // gives "a", "" and "b".
    static std::vector<std::string> lines(const std::string& text)
    {
        std::vector<std::string> out;
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t end = text.find("\r\n", pos);
            if (end == std::string::npos) {
                out.push_back(text.substr(pos));
                break;
            }
            out.push_back(text.substr(pos, end - pos));
            pos = end + 2;
        }
        return out;
    }

    static bool hasLine(const std::string& text, const std::string& line)
    {
        // Needs the line ends on both sides, so "= 20" does not match a line ending in "= 200".
        // The first line of a text has no line feed before it and is never found.
        return text.find("\n" + line + "\r\n") != std::string::npos;
    }
};

TEST_F(SettingsWriter, BlocksMatchTheGoldenFiles)
{
    struct Case {
        int mainMode;
        const char* golden;
    };
    for (const Case& c : {Case{0, "settings_mode0.set"}, Case{3, "settings_mode3.set"}}) {
        SCOPED_TRACE(c.golden);
        expectSameAsFile(written(sampleImage(c.mainMode)), sourceFolder(__FILE__) + "/golden/" + c.golden);
    }
}

// The alarm keys depend on the version after the "#": "KX6" must not make
// every file an old one.
TEST_F(SettingsWriter, AlarmKeysFollowTheFirmwareVersion)
{
    // This one file collects the blocks of all four cases, in table order, for the golden
    // comparison at the end.
    const std::string file = path("versions.set");
    struct Case {
        const char* progVer;
        bool twoAlarms;
    };
    // The change lies between 6.1d2 and 6.1e1: before it there is a single gasAlarm key, from it
    // on gasAlarm1 and gasAlarm2.
    const Case cases[] = {{"KX6 #6.1", false}, {"KX6 #6.1d2", false}, {"KX6 #6.1e1", true}, {"KX6 #6.1f1-6", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progVer);
        const std::string block = written(sampleImage(0, c.progVer));
        // Both forms are checked in each case, so a block that carried the old and the new keys
        // together would fail.
        EXPECT_EQ(hasLine(block, "gasline[0].gasAlarm      = 25.5"), !c.twoAlarms);
        EXPECT_EQ(hasLine(block, "gasline[0].gasAlarm1     = 25.5"), c.twoAlarms);
        EXPECT_EQ(hasLine(block, "gasline[0].gasAlarm2     = 50.25"), c.twoAlarms);
        ASSERT_TRUE(writeSettingsFile(file, sampleImage(0, c.progVer), DEMO_INSTRUMENT_TIME));
    }
    expectSameAsFile(readBytes(file), sourceFolder(__FILE__) + "/golden/settings_alarm_versions.set");
}

// The clock comes from the caller; an analyser that did not answer leaves the
// field empty in both kinds of file.
TEST_F(SettingsWriter, HeaderClockIsTheCallersForBothFiles)
{
    struct Case {
        std::optional<std::uint32_t> time;
        const char* settingsLine;
        const char* readingsLine;
    };
    // Zero is a real clock value and prints as 800101 00:00:00; only a missing value leaves the
    // field empty. The settings file ends its lines with CR LF, the readings file with LF alone.
    const Case cases[] = {
        {DEMO_INSTRUMENT_TIME, "# Monitor-time: 950524 12:06:40\r\n", "#Monitor-time: 950524 12:06:40\n"},
        {0u, "# Monitor-time: 800101 00:00:00\r\n", "#Monitor-time: 800101 00:00:00\n"},
        {std::nullopt, "# Monitor-time: \r\n", "#Monitor-time: \n"},
    };
    for (const Case& c : cases) {
        const std::string set = path("clock.set");
        const std::string rea = path("clock.rea");
        std::filesystem::remove(set);
        std::filesystem::remove(rea);
        ASSERT_TRUE(writeSettingsFile(set, sampleImage(1), c.time));
        ASSERT_TRUE(writeReadingsFile(rea, sampleReadings(), sampleImage(1), c.time));
        EXPECT_NE(readBytes(set).find(c.settingsLine), std::string::npos) << c.settingsLine;
        EXPECT_NE(readBytes(rea).find(c.readingsLine), std::string::npos) << c.readingsLine;
    }
}

TEST_F(SettingsWriter, HeaderAndLineEnds)
{
    const std::vector<std::string> l = lines(written(sampleImage(0)));
    // Stops here if the block is too short, since the checks below index the first five lines.
    ASSERT_GT(l.size(), 5u);
    // This time does not come from the caller, so only its form can be checked. A day below 10 is
    // padded with a blank, not a zero.
    EXPECT_TRUE(std::regex_match(l[0], std::regex("# PC-time:  (Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
                                                  "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                                  "[ 123][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}")))
        << l[0];
    EXPECT_EQ(l[1], "# Monitor-time: 950524 12:06:40");
    const char* version = nullptr;
    programVersion(&version);
    // Must come before the next check, which appends the text to a std::string; doing that with a
    // null pointer is undefined.
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(l[2], std::string("# ServiceProg = 6.") + version);
    EXPECT_EQ(l[3], "");
    EXPECT_EQ(l[4], "info.instSerNo  = 10457");

    const std::string text = written(sampleImage(3));
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare line feed at byte " << i;
        }
    }
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");  // last background line, then the empty line
}

TEST_F(SettingsWriter, FieldForms)
{
    struct Case {
        const char* what;
        void (*change)(InstrumentVars&);
        const char* line;
    };
    // One field may show in two lines: PLCoutError_mA = 3 gives ON and also the value 3. Flags are
    // taken apart by bits: 0x07 has 3 in the two bits above bit 0, printed as NA, and 0x06 has bit
    // 0 clear, so lwidthCorrect is OFF. lwidthAdaptive counts by its low byte, so 0x100 is OFF.
    // The text with percent signs must come out unchanged, which fails if it is ever used as a
    // format.
    const Case cases[] = {
        {"Celsius", [](InstrumentVars& v) { v.config.flangeTemp = 293; }, "config.flangeTemp       = 20"},
        {"error current on", [](InstrumentVars& v) { v.settings.PLCoutError_mA = 3; },
         "settings.error2mA       = ON"},
        {"error current value", [](InstrumentVars& v) { v.settings.PLCoutError_mA = 3; },
         "settings.PLCoutError_mA = 3"},
        {"no error current", [](InstrumentVars& v) { v.settings.PLCoutError_mA = 0; },
         "settings.error2mA       = OFF"},
        {"span mode -10", [](InstrumentVars& v) { v.settings.spanMode = -10; }, "settings.spanMode       = OTHER"},
        {"gas without name", [](InstrumentVars& v) { v.gasline[0].gasType = 12; }, "gasline[0].gasType         = "},
        {"empty text", [](InstrumentVars& v) { v.info.passw[0] = '\0'; }, "info.passw      = "},
        {"port printed unsigned", [](InstrumentVars& v) { v.info.IP.AOportNo = -1; },
         "info.IP.AOportNo= 4294967295"},
        {"largest serial", [](InstrumentVars& v) { v.info.instSerNo = 4294967295u; },
         "info.instSerNo  = 4294967295"},
        {"low byte of adaptive", [](InstrumentVars& v) { v.config.lwidthAdaptive = 0x100; },
         "config.lwidthAdaptive   = OFF"},
        {"service mode bit", [](InstrumentVars& v) { v.settings.serviceFlags = 0x07; },
         "settings.instrServiceMode  = ON"},
        {"harmonic alarm bits", [](InstrumentVars& v) { v.gasline[0].flags = 0x07; },
         "gasline[0].HSatAlarm       = NA"},
        {"line-width bit", [](InstrumentVars& v) { v.gasline[0].flags = 0x06; },
         "gasline[0].lwidthCorrect   = OFF"},
        {"modulation format", [](InstrumentVars& v) { v.settings.modulation.V0offset = -0.5f; },
         "settings.modulation.V0offset = -0.50000"},
        {"percent in a text", [](InstrumentVars& v) { std::strcpy(v.info.modemStr, "%s%n%%"); },
         "info.modemStr   = %s%n%%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh image for each case, so that no change carries over to the next.
        InstrumentVars v = sampleImage(0);
        c.change(v);
        EXPECT_TRUE(hasLine(written(v), c.line)) << c.line;
    }
}

TEST_F(SettingsWriter, AppendsAWholeBlockEachTime)
{
    const std::string file = path("twice.set");
    // The file must not exist yet, or the text read after the first save would be more than one
    // block.
    ASSERT_FALSE(std::filesystem::exists(file));
    ASSERT_TRUE(writeSettingsFile(file, sampleImage(2), DEMO_INSTRUMENT_TIME));
    const std::string once = readBytes(file);
    ASSERT_TRUE(writeSettingsFile(file, sampleImage(2), DEMO_INSTRUMENT_TIME));
    EXPECT_EQ(maskVarying(readBytes(file)), maskVarying(once + once));
}

// Saves vars in a child that has room for only `room` more bytes in file: its
// writes then fail part way as on a full disk. The child's result: 0 saved, 1
// not saved.
int saveWithRoomFor(const std::string& file, const InstrumentVars& vars, off_t room)
{
    // The limit is on the file's total length, so the present length is added: with 10000 bytes
    // there and room for 40, writing stops at 10040.
    return inChildWithFileLimit(fileLength(file) + room,
                                [&] { return writeSettingsFile(file, vars, DEMO_INSTRUMENT_TIME) ? 0 : 1; });
}

TEST_F(SettingsWriter, ASaveTheDiskTakesOnlyInPartLeavesTheFileAsItWas)
{
    const InstrumentVars image = sampleImage(3);
    const std::string probe = path("probe.set");
    ASSERT_TRUE(writeSettingsFile(probe, image, DEMO_INSTRUMENT_TIME));
    // The size of one block, measured on a separate file; the room values below are set against
    // it.
    const off_t block = static_cast<off_t>(readBytes(probe).size());
    const std::string file = path("kept.set");
    // Run for a new file and for one with a block in it: a failed save must take back its own
    // bytes without touching those of the earlier save.
    for (const bool earlierBlock : {false, true}) {
        std::filesystem::remove(file);
        if (earlierBlock) {
            ASSERT_TRUE(writeSettingsFile(file, sampleImage(1), DEMO_INSTRUMENT_TIME));
        }
        const std::string before = std::filesystem::exists(file) ? readBytes(file) : std::string();
        // In the header, inside a buffer's worth, past it, one byte short.
        for (const off_t room : {off_t(40), off_t(3000), off_t(8192 + 77), block - 1}) {
            SCOPED_TRACE(testing::Message() << "earlier block " << earlierBlock << ", room " << room);
            // The failure must also be reported. With room for all but one byte, only the very end
            // of the block fails to reach the file, and that still counts as not saved.
            EXPECT_EQ(saveWithRoomFor(file, image, room), 1);
            EXPECT_EQ(readBytes(file), before);
        }
        // With room for the block it goes whole.
        EXPECT_EQ(saveWithRoomFor(file, image, block + 64), 0);
        // Exactly one new block follows the earlier content, so the failed attempts on the same
        // file left nothing behind.
        EXPECT_EQ(maskVarying(readBytes(file)), maskVarying(before + readBytes(probe)));
    }
}

TEST_F(SettingsWriter, ANewFileIsTheOwnersOnlyAndAnExistingOneKeepsItsMode)
{
    using std::filesystem::perms;
    const auto mode = [](const std::string& file) { return std::filesystem::status(file).permissions(); };
    const std::string fresh = path("fresh.set");
    ASSERT_TRUE(writeSettingsFile(fresh, sampleImage(0), DEMO_INSTRUMENT_TIME));
    // Compared for equality, so a permission bit for the group or for others fails the test.
    EXPECT_EQ(mode(fresh), perms::owner_read | perms::owner_write);

    const std::string existing = path("shared.set");
    writeBytes(existing, "");
    const perms shared = perms::owner_read | perms::owner_write | perms::group_read | perms::others_read;
    // Set explicitly after creating the file, so the starting mode does not depend on the umask. A
    // save that replaced the file with a new one would have to carry this mode over.
    std::filesystem::permissions(existing, shared);
    ASSERT_TRUE(writeSettingsFile(existing, sampleImage(0), DEMO_INSTRUMENT_TIME));
    EXPECT_EQ(mode(existing), shared);
}

TEST_F(SettingsWriter, UnopenableFileWritesNothingAndKeepsTheVersion)
{
    // Differs from the image's 6.1f1-6, so the check below shows whether a save that could not
    // open its file still took over the version.
    setFileVersions("6.1c1", "6.1");
    EXPECT_FALSE(writeSettingsFile(path("no such folder/x.set"), sampleImage(0, "#6.1f1-6"), DEMO_INSTRUMENT_TIME));
    EXPECT_STREQ(firmwareVersion, "6.1c1");
}

TEST_F(SettingsWriter, InvalidMainModeIsRefusedBeforeTheFileOpens)
{
    const std::string fresh = path("fresh.set");
    const std::string existing = path("existing.set");
    // Has content of its own, so that a refused save which truncated or appended to the file would
    // show.
    writeBytes(existing, "settings.mainMode = 0\r\n");
    for (int mode : {8, -1}) {
        InstrumentVars v = sampleImage(0);
        v.settings.mainMode = mode;
        try {
            writeSettingsFile(fresh, v, DEMO_INSTRUMENT_TIME);
            // Reached only if the call returns normally; an exception goes straight to the
            // handler.
            ADD_FAILURE() << "no error for main mode " << mode;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid mainMode: " + std::to_string(mode));
        }
        EXPECT_THROW(writeSettingsFile(existing, v, DEMO_INSTRUMENT_TIME), std::runtime_error);
    }
    // The error has to come before the file is opened, because opening for append would already
    // have created this one, even with nothing written.
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_EQ(readBytes(existing), "settings.mainMode = 0\r\n");
}

TEST_F(SettingsWriter, TakesTheFirmwareVersionFromProgVer)
{
    struct Case {
        const char* progVer;
        const char* version;
    };
    // The version starts at the first digit after the "#", so the 300 in "model 300" and the R in
    // "#R6.1" are passed over, and it ends at a blank: "#6.1f1-6 beta" gives 6.1f1-6.
    const Case cases[] = {
        {"KX6 #6.1d2", "6.1d2"},
        {"model 300 #6.1f1-6 beta", "6.1f1-6"},
        {"#R6.1", "6.1"},
        {"6.1e1 build 7", "6.1e1"},   // no "#": the first digit starts it
        {"no digits at all", "6.0"},  // the previous version stays
        {"KX6 #", "6.0"},             // nothing after the "#"
        {"", "6.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progVer);
        // Reset for each case: the cases that find no version expect this 6.0, not the result of
        // the case before.
        setFileVersions("6.0", "6.1");
        // The returned text is not needed; the save is made for its effect on firmwareVersion.
        written(sampleImage(0, c.progVer));
        EXPECT_STREQ(firmwareVersion, c.version);
    }
}

}  // namespace
