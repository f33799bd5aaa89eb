/*
 * Checks how settings text becomes an InstrumentVars image, at two levels: parseSettingsLine for a
 * single line, and loadSettingsFile for a whole file, whose result is the number of accepted
 * lines. Where a complete block is needed it comes from writeSettingsFile; hand-written lines
 * cover other forms. The version texts firmwareVersion and fileProgVersion are state outside the
 * image: some lines change them, and later lines are interpreted by them, so their order matters.
 * Static images keep their content between uses, hence the memset or memcpy before a read.
 */
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "data/settings_file.h"
#include "tests/support/file_support.h"

using namespace filetest;

namespace {

// The str overloads turn a field into text so that one table can hold expected values for fields
// of different types; the compiler picks the overload from the field's own type.
std::string str(std::uint32_t v)
{
    return std::to_string(v);
}
std::string str(std::int32_t v)
{
    return std::to_string(v);
}
// Gives the number, not the character: a byte holding 44 becomes "44" and not a comma.
std::string str(byte v)
{
    return std::to_string(static_cast<int>(v));
}
std::string str(float v)
{
    char text[32];
    // %g keeps six significant digits and drops trailing zeros, so 293.0f gives "293" and -350.0f
    // gives "-350". A difference beyond the sixth digit, such as rounding in a unit conversion,
    // does not show in the comparison.
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}
// Character arrays of the image decay to this overload. The copy runs up to the terminating zero,
// so a text field that fills its array without one would be read past its end.
std::string str(const char* v)
{
    return v;
}

// A macro, because its argument is a member path that may include an index and has no meaning
// without an image: FIELD(gasline[1].gasType) becomes a lambda reading v.gasline[1].gasType.
#define FIELD(expr) [](const InstrumentVars& v) { return str(v.expr); }

// Images compared as bytes: both sides are byte copies of one image, so
// padding cannot differ.
bool sameBytes(const InstrumentVars& a, const InstrumentVars& b)
{
    // The whole struct is compared, spare fields included, so a stray write to a field that no
    // case names is found as well.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class SettingsReader : public FileTest {
protected:
    // Each call uses the same file name, so a test that calls this repeatedly relies on writeBytes
    // replacing the earlier content. The result is passed on unchanged: accepted lines, not lines
    // in the file.
    int load(const std::string& content, InstrumentVars& vars)
    {
        const std::string file = path("in.set");
        writeBytes(file, content);
        return loadSettingsFile(file, vars);
    }
};

// Write, read into a zeroed image, write again: a field lost or altered by the reader shows up as
// a difference between the two files, without naming the field here.
TEST_F(SettingsReader, RoundTripGivesTheSameFile)
{
    struct Case {
        int mainMode;
        int lines;
    };
    // The number of accepted lines follows the main mode, which decides how many gas lines are in
    // use. The steps are equal: 206 + 43 = 249 and 249 + 43 = 292. A new key in the block changes
    // these numbers.
    for (const Case& c : {Case{0, 206}, Case{2, 249}, Case{3, 292}}) {
        SCOPED_TRACE(c.mainMode);
        const InstrumentVars original = sampleImage(c.mainMode);
        const std::string first = path("first.set");
        const std::string second = path("second.set");
        // The writer appends, so a file left from the previous case would hold two blocks and
        // raise the count.
        std::remove(first.c_str());
        std::remove(second.c_str());
        ASSERT_TRUE(writeSettingsFile(first, original, DEMO_INSTRUMENT_TIME));

        static InstrumentVars back;
        // back is static and still holds the previous case's image; without clearing it, a line
        // the reader missed could pass with an old value.
        std::memset(&back, 0, sizeof back);
        EXPECT_EQ(loadSettingsFile(first, back), c.lines);
        ASSERT_TRUE(writeSettingsFile(second, back, DEMO_INSTRUMENT_TIME));
        // The header carries the time of writing, which may differ between the two saves, so the
        // varying parts are masked before comparing.
        EXPECT_EQ(maskVarying(readBytes(second)), maskVarying(readBytes(first)));

        // Full 32-character texts and the Celsius temperatures come back.
        EXPECT_STREQ(back.info.verName, original.info.verName);
        EXPECT_STREQ(back.info.laserID, original.info.laserID);
        // The file holds Celsius: 293 is written as 20 and read back as 20 + 273. Whole numbers of
        // this size are exact in a float, so plain equality works.
        EXPECT_EQ(back.config.flangeTemp, 293.0f);
        EXPECT_EQ(back.config.gasTempAt20mA, 673.0f);
        // Lines not in use are not in the file.
        for (int i = lineCount(original.settings); i < MAX_GAS_LINES; ++i)
            EXPECT_EQ(back.gasline[i].lineNr, 0);
    }
}

// Values are planted in fields that have no key in the file. Reading a full block over them must
// leave them alone, so the reader has to update the image in place and not rebuild it.
TEST_F(SettingsReader, FieldsWithoutKeysKeepTheirValues)
{
    const std::string file = path("block.set");
    ASSERT_TRUE(writeSettingsFile(file, sampleImage(3), DEMO_INSTRUMENT_TIME));
    static InstrumentVars target;
    std::memset(&target, 0, sizeof target);
    target.config.spareInt2 = 77;
    target.settings.spareFloat = 1.5f;
    target.guard.spareInt = -3;
    target.readings.rawCount = 42;
    target.readings.spectrum[7].backgr = 9.0f;
    // Without this check the planted values would also survive a read that accepted nothing, and
    // the test would prove nothing.
    ASSERT_GT(loadSettingsFile(file, target), 0);
    EXPECT_EQ(target.config.spareInt2, 77);
    EXPECT_EQ(target.settings.spareFloat, 1.5f);
    EXPECT_EQ(target.guard.spareInt, -3);
    EXPECT_EQ(target.readings.rawCount, 42);
    EXPECT_EQ(target.readings.spectrum[7].backgr, 9.0f);
}

// Each case changes one thing in the mode 0 image, whose block normally gives 206 accepted lines.
// A count of 205 means that one line was either not written or refused on reading.
TEST_F(SettingsReader, CountsOfOlderFirmwareAndUnnamedValues)
{
    struct Case {
        const char* what;
        void (*change)(InstrumentVars&);
        int lines;
    };
    // With 6.1d2 the writer puts out one alarm line instead of two: 206 - 1 = 205. A gas type
    // without a name is written as an empty value, which the reader refuses. An empty text is
    // accepted, so calSign still counts.
    const Case cases[] = {
        {"single alarm key", [](InstrumentVars& v) { std::strcpy(v.info.progVer, "KX6 #6.1d2"); }, 205},
        {"gas without a name", [](InstrumentVars& v) { v.gasline[0].gasType = 12; }, 205},
        {"adaptive not 0 or 1", [](InstrumentVars& v) { v.config.lwidthAdaptive = 2; }, 205},
        {"progVer without digit", [](InstrumentVars& v) { std::strcpy(v.info.progVer, "none"); }, 205},
        {"empty text still counts", [](InstrumentVars& v) { v.info.calSign[0] = '\0'; }, 206},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstrumentVars v = sampleImage(0);
        c.change(v);
        // The case's description is also its file name, so no case appends its block to that of
        // another.
        const std::string file = path(c.what);
        ASSERT_TRUE(writeSettingsFile(file, v, DEMO_INSTRUMENT_TIME));
        static InstrumentVars back;
        std::memcpy(&back, &v, sizeof back);
        // back starts as a copy of v, so 12 would be there already. The 99 makes a value left
        // alone by the reader distinguishable from one it set.
        back.gasline[0].gasType = 99;
        EXPECT_EQ(loadSettingsFile(file, back), c.lines);
        if (v.gasline[0].gasType == 12) {
            EXPECT_EQ(back.gasline[0].gasType, 99);  // the copy's value stays
        }
        if (v.info.calSign[0] == '\0') {
            // An empty text comes back as one space, not as an empty string, so this field does
            // not survive a round trip unchanged.
            EXPECT_STREQ(back.info.calSign, " ");
        }
    }
}

// One line applied to the sample image: older keys, units, value forms and
// refusals. A refused line must leave every byte of the image as it was.
TEST_F(SettingsReader, LineCases)
{
    struct Case {
        std::string line;
        // Decides how HSatAlarm is read. From the sample flags 3, ERROR under 6.1f1-6 puts 2 into
        // the bits above bit 0: 2 * 2 + 1 = 5. Under 6.1f1-5 or 6.1e4 the line is accepted but
        // those bits are cleared, leaving 1.
        const char* firmware;  // version texts before the line
        // Decides, with the firmware text, the unit of a temperature without a letter. With 6.1 in
        // both, 20 is Celsius and becomes 293; with 6.0 or 5.9.3 in either one, it stays 20.
        const char* program;
        // Null in the refused cases. Calling an empty std::function throws, so the loop must look
        // at expected before it uses this.
        std::function<std::string(const InstrumentVars&)> field;
        // The empty string can mark a refusal because an accepted empty text is stored as a space,
        // so no accepted case needs "" as its result.
        std::string expected;  // empty: refused
    };
    const std::string longText32(32, 'L');
    // The key part up to the value is 18 characters, so the line is 18 + 381 = 399 long.
    const std::string line399 = "info.modemStr   = " + std::string(381, 'x');
    // One character separates the next two: a value of 40 is refused whole, while one of 39 is
    // accepted and then cut to the 30 characters that modemStr keeps.
    const std::string value40 = "info.modemStr   = " + std::string(40, 'v');
    const std::string value39 = "info.modemStr   = " + std::string(39, 'v');
    const std::string key60 = std::string(60, 'k') + "= 1";
    // Numbers out of range are not refused. A 32-bit field stops at its limit, so 99999999999
    // gives 2147483647 in a signed field, and a byte field keeps the low eight bits: 300 - 256 =
    // 44. Text left after the number does refuse the line; 08 fails this way, since the leading 0
    // means octal and 8 is no octal digit. Fahrenheit goes through Celsius: 68 F is (68 - 32) * 5
    // / 9 = 20, then 20 + 273 = 293.
    const Case cases[] = {
        // integers: base 0, whole text, 32-bit limits
        {"info.instSerNo  = 0x10", "6.1", "6.1", FIELD(info.instSerNo), "16"},
        {"info.instSerNo  = 010", "6.1", "6.1", FIELD(info.instSerNo), "8"},
        {"info.instSerNo  = 12 ", "6.1", "6.1", nullptr, ""},
        {"info.instSerNo  = 12abc", "6.1", "6.1", nullptr, ""},
        {"info.instSerNo  = -1", "6.1", "6.1", FIELD(info.instSerNo), "4294967295"},
        {"info.instSerNo  = 99999999999", "6.1", "6.1", FIELD(info.instSerNo), "4294967295"},
        {"settings.rampSlope      = 99999999999", "6.1", "6.1", FIELD(settings.rampSlope), "2147483647"},
        {"settings.rampSlope      = -0x80000001", "6.1", "6.1", FIELD(settings.rampSlope), "-2147483648"},
        {"settings.rampSlope      = 08", "6.1", "6.1", nullptr, ""},
        {"settings.rampSlope      =", "6.1", "6.1", nullptr, ""},
        {"settings.rampSlope", "6.1", "6.1", nullptr, ""},
        {"settings.laserDC        = 300", "6.1", "6.1", FIELD(settings.laserDC), "44"},
        {"settings.laserDC        = -1", "6.1", "6.1", FIELD(settings.laserDC), "255"},
        // floats
        {"settings.Nhwhm          = -3.5e2", "6.1", "6.1", FIELD(settings.Nhwhm), "-350"},
        {"settings.Nhwhm          = .25", "6.1", "6.1", FIELD(settings.Nhwhm), "0.25"},
        {"settings.Nhwhm          = 1,5", "6.1", "6.1", nullptr, ""},
        {"settings.Nhwhm          = nan", "6.1", "6.1", nullptr, ""},
        {"settings.Nhwhm          = 2.5 V", "6.1", "6.1", nullptr, ""},
        // texts
        {"info.passw", "6.1", "6.1", FIELD(info.passw), " "},
        {"info.passw      =   ", "6.1", "6.1", FIELD(info.passw), " "},
        {"info.passw      = open sesame  ", "6.1", "6.1", FIELD(info.passw), "open sesame  "},
        {"info.passw      = abcdefghijklmnopqrst", "6.1", "6.1", FIELD(info.passw), "abcdefghijklmnop"},
        {"info.laserID    = " + longText32, "6.1", "6.1", FIELD(info.laserID), longText32},
        {"info.verName    = " + longText32, "6.1", "6.1", FIELD(info.verName), longText32},
        {value39, "6.1", "6.1", FIELD(info.modemStr), std::string(30, 'v')},
        {value40, "6.1", "6.1", nullptr, ""},
        {line399, "6.1", "6.1", nullptr, ""},
        {key60, "6.1", "6.1", nullptr, ""},
        {"info.progVer    = KX6 #6.1e1", "6.1", "6.1", FIELD(info.progVer), "KX6 #6.1e1"},
        {"info.progVer    = no version", "6.1", "6.1", nullptr, ""},
        // layout of a line
        {"   \tsettings.mainMode = 5", "6.1", "6.1", FIELD(settings.mainMode), "5"},
        {"settings.mainMode=5", "6.1", "6.1", FIELD(settings.mainMode), "5"},
        {"#settings.mainMode = 5", "6.1", "6.1", nullptr, ""},
        {"Settings.mainMode = 5", "6.1", "6.1", nullptr, ""},
        {"settings.MainMode = 5", "6.1", "6.1", nullptr, ""},
        {"settings.unknownKey = 5", "6.1", "6.1", nullptr, ""},
        {"sensors.mainMode = 5", "6.1", "6.1", nullptr, ""},
        {"= 5", "6.1", "6.1", nullptr, ""},
        {"", "6.1", "6.1", nullptr, ""},
        // indices
        {"gasline[1].gasType = co", "6.1", "6.1", FIELD(gasline[1].gasType), "5"},
        {"gasline[+2].lineNrSpan = 7", "6.1", "6.1", FIELD(gasline[2].lineNrSpan), "7"},
        {"gasline[3].lineNr = 1", "6.1", "6.1", nullptr, ""},
        {"gasline[-1].lineNr = 1", "6.1", "6.1", nullptr, ""},
        {"gasline[0]lineNr = 1", "6.1", "6.1", nullptr, ""},
        {"gasline[0].compPar[5]x = 2.5", "6.1", "6.1", FIELD(gasline[0].compPar[5]), "2.5"},
        {"gasline[0].compPar[24] = 1", "6.1", "6.1", nullptr, ""},
        {"gasline[0].compPar[5 = 1", "6.1", "6.1", nullptr, ""},
        {"backgr.[63] = 0.5", "6.1", "6.1", FIELD(backgr[63]), "0.5"},
        {"backgr.[64] = 0.5", "6.1", "6.1", nullptr, ""},
        {"backgr.[-1] = 0.5", "6.1", "6.1", nullptr, ""},
        {"backgr.[5]x = 0.5", "6.1", "6.1", nullptr, ""},
        // enumerations: numbers or a name of any searched table
        {"settings.setPLC2        = O2", "6.1", "6.1", FIELD(settings.setPLC2), "2"},
        {"settings.setPLC2        = plcout_gas3", "6.1", "6.1", FIELD(settings.setPLC2), "3"},
        {"settings.zeroMode       = WARNING", "6.1", "6.1", nullptr, ""},
        {"settings.spanMode       = other", "6.1", "6.1", FIELD(settings.spanMode), "-10"},
        {"settings.dualPath       = true", "6.1", "6.1", FIELD(settings.dualPath), "1"},
        {"settings.error2mA       = ON", "6.1", "6.1", FIELD(settings.PLCoutError_mA), "1"},
        {"settings.error2mA       = OFF", "6.1", "6.1", FIELD(settings.PLCoutError_mA), "0"},
        {"info.IP.useDHCP = TRUE", "6.1", "6.1", FIELD(info.IP.useDHCP), "1"},
        {"config.lwidthAdaptive   = ON", "6.1", "6.1", FIELD(config.lwidthAdaptive), "1"},
        {"config.gasPressInMethod = input_spectral", "6.1", "6.1", FIELD(config.gasPressInMethod), "3"},
        {"config.h2oInMethod      = H2O_CALCULATED", "6.1", "6.1", FIELD(config.h2oInMethod), "3"},
        // bits of a flag byte (sample: serviceFlags 0x02, gas-line flags 0x03)
        {"settings.instrServiceMode  = ON", "6.1", "6.1", FIELD(settings.serviceFlags), "3"},
        {"settings.instrServiceMode  = 0", "6.1", "6.1", FIELD(settings.serviceFlags), "2"},
        {"gasline[0].lwidthCorrect   = OFF", "6.1", "6.1", FIELD(gasline[0].flags), "2"},
        {"gasline[0].lwidthCorrect   = maybe", "6.1", "6.1", nullptr, ""},
        {"gasline[0].HSatAlarm       = ERROR", "6.1f1-6", "6.1", FIELD(gasline[0].flags), "5"},
        {"gasline[0].HSatAlarm       = 3", "6.1f1-7", "6.1", FIELD(gasline[0].flags), "7"},
        {"gasline[0].HSatAlarm       = STARTUP", "6.1f1-6", "6.1", nullptr, ""},
        {"gasline[0].HSatAlarm       = ERROR", "6.1e4", "6.1", FIELD(gasline[0].flags), "1"},
        {"gasline[0].HSatAlarm       = anything", "6.1f1-5", "6.1", FIELD(gasline[0].flags), "1"},
        // keys of older writers
        {"gasline[0].gasAlarm      = 12.5", "6.1", "6.1", FIELD(gasline[0].gasAlarm1), "12.5"},
        {"settings.rampStep1      = 3", "6.1", "6.1", FIELD(settings.rampStep), "3"},
        {"config.currInput3Select = FLOW", "6.1", "6.1", FIELD(config.extraInSelect), "4"},
        {"config.currInput3At4mA = 1.5", "6.1", "6.1", FIELD(config.extraInAt4mA), "1.5"},
        {"config.currInput3At20mA = 9", "6.1", "6.1", FIELD(config.extraInAt20mA), "9"},
        // temperatures: the unit letter, else the version texts decide
        {"config.flangeTemp       = 20", "6.1", "6.1", FIELD(config.flangeTemp), "293"},
        {"config.flangeTemp       = 20", "6.0", "6.1", FIELD(config.flangeTemp), "20"},
        {"config.flangeTemp       = 20", "6.1", "5.9.3", FIELD(config.flangeTemp), "20"},
        {"config.flangeTemp       = 20 C", "6.0", "6.0", FIELD(config.flangeTemp), "293"},
        {"config.flangeTemp       = 20C", "6.1", "6.1", FIELD(config.flangeTemp), "293"},
        {"config.flangeTemp       = 68 F", "6.1", "6.1", FIELD(config.flangeTemp), "293"},
        {"config.gasTempFixed     = -40 F", "6.1", "6.1", FIELD(config.gasTempFixed), "233"},
        {"config.gasTempAt4mA     = 293 K", "6.1", "6.1", FIELD(config.gasTempAt4mA), "293"},
        {"config.flangeTemp       = 20 c", "6.1", "6.1", nullptr, ""},
        {"config.flangeTemp       = 20 CC", "6.1", "6.1", nullptr, ""},
        {"config.flangeTemp       = 20 C and more", "6.1", "6.1", nullptr, ""},
        {"config.flangeTemp       =", "6.1", "6.1", nullptr, ""},
        {"config.flangeTemp       = C", "6.1", "6.1", nullptr, ""},
    };
    static InstrumentVars base;
    static InstrumentVars vars;
    base = sampleImage(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Set for each case, because an accepted info.progVer line changes firmwareVersion and
        // would otherwise affect the cases after it.
        setFileVersions(c.firmware, c.program);
        // Copied as bytes, so that padding matches base too and sameBytes can judge a refused
        // line.
        std::memcpy(&vars, &base, sizeof vars);
        const bool accepted = parseSettingsLine(c.line.c_str(), vars);
        if (c.expected.empty()) {
            EXPECT_FALSE(accepted);
            EXPECT_TRUE(sameBytes(vars, base));
        } else {
            EXPECT_TRUE(accepted);
            // Only the named field is checked for an accepted line; changes to other fields would
            // not be noticed here.
            EXPECT_EQ(c.field(vars), c.expected);
        }
    }
}

// Texts keep trailing blanks and numbers must be used up to their last character. A carriage
// return left on the line would therefore end up in passw, and would make the mainMode line a
// refused one.
TEST_F(SettingsReader, LineEndsNeverReachTheValues)
{
    const char* const bodies[] = {"info.passw      = abc\r\nsettings.mainMode       = 5\r\n",
                                  "info.passw      = abc\nsettings.mainMode       = 5\n"};
    for (const char* body : bodies) {
        static InstrumentVars vars;
        std::memset(&vars, 0, sizeof vars);
        EXPECT_EQ(load(body, vars), 2);
        EXPECT_STREQ(vars.info.passw, "abc");
        EXPECT_EQ(vars.settings.mainMode, 5);
    }
}

// A last line without its line feed must be ignored even if it parses, because the reader cannot
// tell a complete value from a shortened one.
TEST_F(SettingsReader, ACutLastLineIsNotApplied)
{
    InstrumentVars image = sampleImage(3);
    // Chosen because its shortened form is also a valid number: 131 cut after two digits reads as
    // 13, which would be stored without any error.
    image.settings.laserDC = 131;
    const std::string file = path("whole.set");
    ASSERT_TRUE(writeSettingsFile(file, image, DEMO_INSTRUMENT_TIME));
    const std::string block = readBytes(file);
    const std::size_t line = block.find("settings.laserDC");
    ASSERT_NE(line, std::string::npos);
    // The search starts at the key, so that a 131 earlier in the block is not taken for this
    // value.
    const std::size_t value = block.find("131", line);
    ASSERT_NE(value, std::string::npos);

    static InstrumentVars before;
    std::memset(&before, 0, sizeof before);
    // Differs from both 131 and 13, so the checks below can tell an untouched field from a full or
    // a shortened value.
    before.settings.laserDC = 7;
    static InstrumentVars upToTheLine;
    std::memcpy(&upToTheLine, &before, sizeof before);
    // The cut falls right after the previous line's line feed, so this gives the count and the
    // image that the shortened files must reproduce exactly.
    const int linesBefore = load(block.substr(0, line), upToTheLine);
    ASSERT_GT(linesBefore, 0);
    // Cut after "13" of 131, after the whole value, and after its CR: none of
    // them is a line the writer made.
    for (const std::size_t cut : {value + 2, value + 3, value + 4}) {
        // Shows how many characters are kept from the start of the value: 2, 3 or 4.
        SCOPED_TRACE(cut - value);
        static InstrumentVars vars;
        std::memcpy(&vars, &before, sizeof before);
        EXPECT_EQ(load(block.substr(0, cut), vars), linesBefore);
        EXPECT_EQ(vars.settings.laserDC, 7);
        EXPECT_TRUE(sameBytes(vars, upToTheLine));
    }
    static InstrumentVars vars;
    std::memcpy(&vars, &before, sizeof before);
    // Three digits, the carriage return and the line feed make 5 characters: now the line is
    // complete and counts as one more.
    EXPECT_EQ(load(block.substr(0, value + 5), vars), linesBefore + 1);
    EXPECT_EQ(vars.settings.laserDC, 131);
}

TEST_F(SettingsReader, FileCases)
{
    const std::string block = [this] {
        const std::string file = path("whole.set");
        writeSettingsFile(file, sampleImage(0), DEMO_INSTRUMENT_TIME);
        return readBytes(file);
    }();
    // Adding 12 to this position keeps "settings.mai", so the cut block ends inside a key and only
    // the 14 + 43 + 29 = 86 lines before it count.
    const std::size_t cut = block.find("settings.mainMode");
    ASSERT_NE(cut, std::string::npos);
    struct Case {
        const char* what;
        std::string content;
        int count;
    };
    // The longest line taken has 253 characters without its line end. "settings.mainMode = 5" has
    // 21, so 232 blanks in front reach the limit exactly. With 300 blanks the line is refused
    // whole; a reader that went on in pieces could take the tail for a line of its own. Two blocks
    // count twice: 2 * 206 = 412.
    const Case cases[] = {
        {"empty file", "", 0},
        {"only comments", "# PC-time:  Mon Jan  1 00:00:00 2024\r\n# a note\r\n\r\n", 0},
        {"a line of 399 characters", "info.modemStr   = " + std::string(381, 'x') + "\r\n", 0},
        {"an overlong line hides no line in its tail", std::string(300, ' ') + "settings.mainMode = 5\n", 0},
        {"the longest line taken", std::string(253 - 21, ' ') + "settings.mainMode = 5\r\n", 1},
        {"a block cut inside a key", block.substr(0, cut + 12), 14 + 43 + 29},
        {"two blocks", block + block, 2 * 206},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        static InstrumentVars vars;
        std::memset(&vars, 0, sizeof vars);
        EXPECT_EQ(load(c.content, vars), c.count);
    }
    static InstrumentVars vars;
    // A file that cannot be opened gives -1, which callers can tell from 0, a file without an
    // accepted line.
    EXPECT_EQ(loadSettingsFile(path("missing.set"), vars), -1);
}

// Saving appends, so one file can hold several blocks. They are applied in order over the same
// image, and the count covers both: 206 + 292 = 498.
TEST_F(SettingsReader, LaterBlocksWin)
{
    InstrumentVars first = sampleImage(0);
    InstrumentVars second = sampleImage(3);
    second.settings.laserDC = 77;
    std::strcpy(second.info.passw, "second");
    const std::string file = path("two.set");
    ASSERT_TRUE(writeSettingsFile(file, first, DEMO_INSTRUMENT_TIME));
    ASSERT_TRUE(writeSettingsFile(file, second, DEMO_INSTRUMENT_TIME));
    static InstrumentVars vars;
    std::memset(&vars, 0, sizeof vars);
    EXPECT_EQ(loadSettingsFile(file, vars), 206 + 292);
    EXPECT_EQ(vars.settings.mainMode, 3);
    EXPECT_EQ(vars.settings.laserDC, 77);
    EXPECT_STREQ(vars.info.passw, "second");
}

// The header lines set the version texts that the gas lines and the
// temperatures of the same block see.
TEST_F(SettingsReader, VersionTextsFollowTheBlocks)
{
    static InstrumentVars vars;
    std::memset(&vars, 0, sizeof vars);

    // Starting from 5.0 makes a change by a header line visible, since a dated PC-time line sets
    // both texts to 6.1.
    setFileVersions("5.0", "5.0");
    // Header lines return false even when they change the version texts, so they never add to the
    // count. Without a date, the PC-time line changes nothing.
    EXPECT_FALSE(parseSettingsLine("# PC-time:", vars));
    EXPECT_STREQ(firmwareVersion, "5.0");
    EXPECT_FALSE(parseSettingsLine("# PC-time:  Fri May 24 12:06:40 1995", vars));
    EXPECT_STREQ(firmwareVersion, "6.1");
    EXPECT_STREQ(fileProgVersion, "6.1");

    EXPECT_FALSE(parseSettingsLine("# ServiceProg = 6.1.0.0.1", vars));
    EXPECT_STREQ(fileProgVersion, "6.1.0.0.1");
    EXPECT_STREQ(firmwareVersion, "6.1");
    // The program text is kept as written, with its V, while the firmware text takes the 5.9
    // without it. A text without digits, as in the next case, replaces only the program text.
    EXPECT_FALSE(parseSettingsLine("# ServiceProg = V5.9", vars));
    EXPECT_STREQ(fileProgVersion, "V5.9");
    EXPECT_STREQ(firmwareVersion, "5.9");
    EXPECT_FALSE(parseSettingsLine("# ServiceProg = none", vars));
    EXPECT_STREQ(fileProgVersion, "none");
    EXPECT_STREQ(firmwareVersion, "5.9");

    EXPECT_TRUE(parseSettingsLine("info.progVer    = KX6 #6.1f1-6", vars));
    EXPECT_STREQ(firmwareVersion, "6.1f1-6");

    // The file's own header replaces the versions left by the checks above. Firmware 6.1e4 makes
    // the alarm line count without setting bits, and program 5.2 makes 293 a Kelvin value that is
    // stored unchanged.
    const char* oldWriter =
        "# PC-time:  Mon Jan  1 00:00:00 2001\r\n# ServiceProg = 5.2.0.1\r\n"
        "info.progVer    = KX6 #6.1e4\r\n"
        "gasline[0].HSatAlarm       = ERROR\r\n"
        "config.flangeTemp       = 293\r\n";
    std::memset(&vars, 0, sizeof vars);
    // Three lines count: progVer, HSatAlarm and flangeTemp. The two header lines do not.
    EXPECT_EQ(load(oldWriter, vars), 3);
    EXPECT_EQ(vars.gasline[0].flags, 0);
    EXPECT_EQ(vars.config.flangeTemp, 293.0f);

    // The newer block follows the old one in the same file, so its header must undo the old
    // versions: ERROR now sets the alarm bits, and 20 is Celsius and becomes 293. The count is 3 +
    // 3 = 6.
    const std::string newWriter = std::string(oldWriter) +
                                  "# PC-time:  Tue Jan  2 00:00:00 2001\r\n# ServiceProg = 6.1.0.0.1\r\n"
                                  "info.progVer    = KX6 #6.1f1-6\r\n"
                                  "gasline[0].HSatAlarm       = ERROR\r\n"
                                  "config.flangeTemp       = 20\r\n";
    std::memset(&vars, 0, sizeof vars);
    EXPECT_EQ(load(newWriter, vars), 6);
    EXPECT_EQ(vars.gasline[0].flags, 2 << GASLINE_HSAT_SHIFT);
    EXPECT_EQ(vars.config.flangeTemp, 293.0f);
    EXPECT_STREQ(fileProgVersion, "6.1.0.0.1");  // kept after the read
}

}  // namespace
