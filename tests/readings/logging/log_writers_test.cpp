// The two readings logs on a fixed clock: the text log's layouts against
// golden files, the record log's day file and header file, the daily change,
// a file that cannot be opened for a while and a disk that fills up.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/instrument_vars.h"
#include "platform/registry.h"
#include "readings/log_writers.h"
#include "tests/support/full_disk.h"
#include "tests/support/file_support.h"
#include "tests/support/log_clock.h"
#include "tests/support/recording_sink.h"

using namespace filetest;
namespace fs = std::filesystem;

namespace {

// A three-line analyser 123: O2 in %, CO in mg/Nm3, CO2 in ppm.
void fillImage(InstrumentVars& vars, int mainMode)
{
    // Assigning a fresh image clears whatever an earlier case left in config and gasline. The
    // object itself stays the same, so the pointer in settings.vars remains valid when a test
    // refills its image in a loop.
    vars = InstrumentVars{};
    vars.info.instSerNo = 123;
    vars.settings.mainMode = mainMode;
    // The header line tests show how these codes are printed: gas 2 with unit 0 becomes O2-%, gas
    // 5 with unit 4 becomes CO-mg/Nm3, and gas 15 with unit 3 becomes CO2-ppm.
    const int gases[3] = {2, 5, 15}, units[3] = {0, 4, 3};
    for (int i = 0; i < 3; ++i) {
        vars.gasline[i].gasType = static_cast<byte>(gases[i]);
        vars.gasline[i].gasUnit = static_cast<byte>(units[i]);
    }
    vars.config.measureLength = 1.25f;
    // Zero means a fixed value in the configuration code, where temperature adds 1 and pressure
    // adds 2. This image therefore has a fixed temperature and a pressure that is not fixed.
    vars.config.gasTempInMethod = 0;
    vars.config.gasPressInMethod = 1;
}

// Every field its own value, so that a column shows which field it took.
ReadingsRecord sampleLine(float offset = 0)
{
    ReadingsRecord r{};
    for (int i = 0; i < 3; ++i) {
        // The offset moves only the instant and average concentrations, which is enough to tell
        // two lines apart: the first gas reads 20.9 without it and 22.4 with an offset of 1.5.
        r.gasConcInst[i] = 20.9f + i + offset;
        r.gasConcAvg[i] = 20.5f + i + offset;
        r.gasConcVar[i] = 0.0125f * (i + 1);
        r.lineWidth[i] = 0.1234f + i;
        r.linePosition[i] = 31.5f + i;
        r.peakSignal[i] = 0.04321f * (i + 1);
    }
    r.transmission = 87.25f;
    r.gasTemperature = 296.5f;
    r.gasPressure = 1.013f;
    r.dryConversionFactor = 1.125f;
    r.spectralTempInst = 301.25f;
    r.spectralTempAv = 300.5f;
    r.spectralTempVar = 0.75f;
    r.maxDirect = 3012;
    r.darkDirect = 12;
    r.laserTemp = 2.5f;
    r.laserTempErr = 0.001f;
    r.peltierPump = 0.25f;
    r.modAmpl = 1.5f;
    r.tuTemp = 35.5f;
    r.ruTemp = 30.25f;
    r.inputExtra = 12.0f;
    r.airPressure = 0.995f;
    r.instrStatus = 1;
    r.measureMode = 0;
    return r;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A newline at the end of the text adds no empty last line, so the size of the result is the
    // number of lines written and back() is the newest one.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    // Runs of blanks count as one separator, so column padding is lost here. Tests that care about
    // widths compare the whole line instead.
    for (std::string field; in >> field;)
        fields.push_back(field);
    return fields;
}

class LogWriters : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        initTextLogOptions(&options);
        fillImage(vars, 3);
        // The writers reach the analyser's image through this pointer, so a test can change vars
        // between two lines and the next line sees the change.
        settings.vars = &vars;
        // The root lies in the test's own folder, so the record files of one test cannot mix with
        // those of another. The assertion stops a test whose files would land elsewhere.
        ASSERT_TRUE(regWriteString("LOG_ROOT", path("root")));
    }

    // The text log gets the fixture's own options, not the global textLogOptions that the cfprintf
    // test sets.
    void writeText(const ReadingsRecord& record) { logReadingsText(&settings, &record, &options); }
    void writeRecord(const ReadingsRecord& record) { logReadingsRecord(&settings, &record); }
    void textLogTo(const std::string& file)
    {
        // The name is a fixed array in the settings, so a path longer than the array would be cut
        // and the test would then read a different file.
        std::snprintf(settings.textLog.file, sizeof settings.textLog.file, "%s", file.c_str());
    }
    void selectColumns(std::initializer_list<int> flags)
    {
        // Clearing first makes the list the complete selection. The flags are used as indexes
        // unchecked and have to stay within 0 to 34.
        std::fill(std::begin(options.columns), std::end(options.columns), byte(0));
        for (int flag : flags)
            options.columns[flag] = 1;
    }
    // The serial number is padded to five digits, so 123 gives 00123. Longer numbers are printed
    // in full, as the serial number test at the end shows.
    std::string folder() { return path("root") + "/00123"; }
    // As the logging window's start does.
    void startNamesTheDayFile()
    {
        std::tm local{};
        // The day in the file name is the local day of the fixed clock, so it changes at local
        // midnight.
        localtime_r(&now, &local);
        const std::string day = recordDayFile(vars, local);
        std::snprintf(settings.recordLog.file, sizeof settings.recordLog.file, "%s", day.c_str());
    }

    RecordingSink sink;
    InstrumentVars vars{};
    LogSettings settings;
    TextLogOptions options{};
    FixedLogClock clock;
    // A second name for the time in clock: adding to now is what moves time for the writers. It
    // has to be declared after clock, because members are initialised in the order of their
    // declaration.
    std::time_t& now = clock.now;
};

// ---------------------------------------------------------------------------
// Text log

struct TextCase {
    const char* golden;
    int mainMode;
    // Applied on top of the defaults of initTextLogOptions, so a case states only what differs
    // from them.
    std::function<void(TextLogOptions&)> layout;
    // Flags of the columns to select. The time, status and mode columns are printed without a
    // flag.
    std::vector<int> flags;
};

void spreadsheetFriendly(TextLogOptions& o)
{
    std::snprintf(o.commentPrefix, sizeof o.commentPrefix, "%s", "\" ");
    o.fixedWidth = 0;
    o.separator = '\t';
    o.namesOnTop = 1;
}

std::vector<int> allColumns()
{
    std::vector<int> flags;
    // Covers flags 0 to 34. A column added to the log stays out of the all-columns cases until
    // this bound grows, and their golden files must then change with it.
    for (int flag = 0; flag < 35; ++flag)
        flags.push_back(flag);
    return flags;
}

TEST_F(LogWriters, TextLogLayoutsMatchTheirGoldenFiles)
{
    const TextCase cases[] = {
        {"textlog_default_two_columns.log", 1, [](TextLogOptions&) {}, {0, 18}},
        {"textlog_default_all_columns.log", 3, [](TextLogOptions&) {}, allColumns()},
        {"textlog_spreadsheet_all_columns.log", 3, spreadsheetFriendly, allColumns()},
        {"textlog_fixed_comma_comment_mode5.log", 5,
         [](TextLogOptions& o) {
             o.decimalChar = ',';
             o.includeComment = 1;
             std::snprintf(o.comment, sizeof o.comment, "%s", "stack 2, 50% load");
         },
         {0, 1, 2, 6, 20, 22, 23, 24, 25, 26}},
        {"textlog_semicolon_comma_mode4.log", 4,
         [](TextLogOptions& o) {
             o.fixedWidth = 0;
             o.separator = ';';
             o.decimalChar = ',';
             std::snprintf(o.commentPrefix, sizeof o.commentPrefix, "%s", "; ");
         },
         {0, 6, 12, 13, 14, 19, 20, 33}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.golden);
        // Starts a new run. The writers remember things from one call to the next, and without
        // this a case would go on from the state of the case before it.
        resetLogWriters();
        initTextLogOptions(&options);
        fillImage(vars, c.mainMode);
        c.layout(options);
        selectColumns({});
        for (int flag : c.flags)
            options.columns[flag] = 1;
        const std::string file = path(c.golden);
        textLogTo(file);
        // 9:00:05 is second 32405 of the day, a morning time with a leading zero in the hour. The
        // second line follows 60 seconds later with its concentrations raised by 1.5, so the
        // golden file also shows which columns follow the record.
        now = march15(9 * 3600 + 5);
        writeText(sampleLine());
        now += 60;
        writeText(sampleLine(1.5f));
        expectSameAsFile(readBytes(file), sourceFolder(__FILE__) + "/golden/" + c.golden);
    }
    // Checked once after the loop, as the sink gathers the messages of all the cases.
    EXPECT_TRUE(sink.texts().empty());
}

TEST_F(LogWriters, FiveFieldsOfTheOneLineDefaultEachAtTheWidthOfItsFormat)
{
    fillImage(vars, 1);
    selectColumns({0, 18});
    textLogTo(path("five.log"));
    now = march15(12 * 3600 + 5);  // 12:00:05
    writeText(sampleLine());

    const std::vector<std::string> lines = linesOf(readBytes(path("five.log")));
    // Guards the index size() - 3 below, which would wrap around to a huge number if the file had
    // fewer lines.
    ASSERT_GE(lines.size(), 3u);
    // The header ends with a line of column numbers and a line of names, directly above the data.
    // Two flags are selected, yet there are five columns, because time, status and mode come with
    // them.
    EXPECT_EQ(lines[lines.size() - 3], "#    1        2       3   4   5");
    EXPECT_EQ(lines[lines.size() - 2], "#   sec     O2-1i Transm sts mode");
    // The first column is the second of the day: 12 * 3600 + 5 = 43205.
    EXPECT_EQ(lines.back(), "  43205     20.9  87.25   1  0");
}

TEST_F(LogWriters, HeaderLinesFollowTheAnalyserAndTheChoices)
{
    struct Case {
        int mainMode;
        bool comment;
        std::vector<std::string> present, absent;
    };
    // Mode 4 puts "In" into the third gas entry, and mode 5 brings the explanation of the spectral
    // temperature columns, which modes 3 and 4 must not have.
    const Case cases[] = {
        {3, false, {"# LineNo-GasName-Unit: 1-O2-% 2-CO-mg/Nm3 3-CO2-ppm "}, {"# Comment:", "'sp.T"}},
        {4, true, {"# Comment: hello", "# LineNo-GasName-Unit: 1-O2-% 2-CO-mg/Nm3 3-CO2-In-ppm "}, {"'sp.T"}},
        {5, false, {"# 'sp.T-i/a/s = spectral temperature (K) inst/avg/std"}, {"# Comment:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mainMode);
        resetLogWriters();
        fillImage(vars, c.mainMode);
        options.includeComment = c.comment;
        // The text is set in every case, also where no comment is wanted, so a missing comment
        // line shows that the flag decides and not an empty text.
        std::snprintf(options.comment, sizeof options.comment, "%s", "hello");
        selectColumns({0});
        const std::string file = path(("header" + std::to_string(c.mainMode) + ".log").c_str());
        textLogTo(file);
        writeText(sampleLine());
        const std::vector<std::string> lines = linesOf(readBytes(file));
        for (const std::string& line : c.present)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
        for (const std::string& start : c.absent)
            for (const std::string& line : lines)
                EXPECT_NE(line.rfind(start, 0), 0u) << line;
    }
}

TEST_F(LogWriters, ChangedColumnsBringASecondHeaderOnlyWhileHeadersAreWanted)
{
    // The options are not set back between the passes. The first line of the second pass is
    // therefore still written with includeHeader left at true by the first pass, and the flag goes
    // off only after it.
    for (bool header : {true, false}) {
        SCOPED_TRACE(header);
        resetLogWriters();
        const std::string file = path(header ? "with.log" : "without.log");
        textLogTo(file);
        selectColumns({0});
        writeText(sampleLine());  // the first line of a run always has its header
        options.includeHeader = header;
        // Same columns as the line before, so this line brings no header in either pass. Only the
        // added column below may cause one.
        writeText(sampleLine());
        selectColumns({0, 1});
        writeText(sampleLine());
        const std::string text = readBytes(file);
        int headers = 0;
        for (const std::string& line : linesOf(text))
            headers += line.rfind("# Instrument serial number:", 0) == 0;
        EXPECT_EQ(headers, header ? 2 : 1);
        // The new column is written even when its header is suppressed. 43200 is noon, the second
        // at which the fixed clock stands here.
        EXPECT_EQ(linesOf(text).back(), "  43200     20.9     20.5   1  0");
    }
}

TEST_F(LogWriters, ADailyTextFileBeginsBesideTheChosenFileWithAHeader)
{
    fs::create_directories(path("chosen"));
    const std::string chosen = path("chosen") + "/mine.txt";
    textLogTo(chosen);
    settings.textLog.newFileDaily = 1;
    selectColumns({0});
    // 30 seconds before midnight, so the step of 60 seconds lands at 00:00:30 on the 16th. The
    // time column starts again with the day and shows 30.
    now = march15(24 * 3600 - 30);  // 23:59:30
    writeText(sampleLine());
    now += 60;
    writeText(sampleLine());

    const std::string daily = path("chosen") + "/Kx240316.log";
    // The writer itself puts the new name into the settings. It keeps the folder of the chosen
    // file and replaces only the file name with one made from the date, 240316.
    EXPECT_EQ(std::string(settings.textLog.file), daily);
    // The header takes 11 lines here and the data line is the twelfth. The chosen name is used for
    // the rest of the first day, although a daily file is wanted.
    EXPECT_EQ(linesOf(readBytes(chosen)).size(), 12u) << "header and one line before midnight";
    const std::vector<std::string> lines = linesOf(readBytes(daily));
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "# Instrument serial number:   123");
    EXPECT_EQ(lines.back(), "     30     20.9   1  0");
    // A relative path on purpose: it would find a daily file created from the bare name, without
    // the folder of the chosen file.
    EXPECT_FALSE(fs::exists("Kx240316.log")) << "nothing in the working folder";
}

TEST_F(LogWriters, AnUnopenableTextFileLosesOnlyTheLinesOfItsTime)
{
    const std::string file = path("blocked.log");
    // Opening a folder for writing fails for every user, also for root, whom missing write
    // permission would not stop.
    fs::create_directories(file);  // a folder where the file should be
    textLogTo(file);
    selectColumns({18});
    writeText(sampleLine());
    writeText(sampleLine());
    // One message for each lost line, not one for the whole time the file is blocked.
    EXPECT_EQ(sink.texts(), (std::vector<std::string>{"Could not open file for logging",
                                                      "Could not open file for logging"}));

    // remove deletes only an empty folder, so this would also fail if the writer had put something
    // inside it.
    fs::remove(file);
    now += 10;
    writeText(sampleLine());
    const std::vector<std::string> lines = linesOf(readBytes(file));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "# Instrument serial number:   123") << "the header is still due";
    // Ten seconds after noon is second 43210. The count of messages below stays at two, as this
    // line was written.
    EXPECT_EQ(lines.back(), "  43210  87.25   1  0");
    EXPECT_EQ(sink.texts().size(), 2u);
}

TEST_F(LogWriters, DecimalCharacterReachesOnlyDecimalPoints)
{
    struct Case {
        char decimal;
        const char* format;
        double value;
        const char* written;
    };
    const Case cases[] = {
        {',', "%7.4g ", 1.013, "  1,013 "},
        {',', "%.5g", 1.5e-05, "1,5e-05"},
        {',', "%d.", 7, "7."},        // a point before no digit stays
        {',', "x.%d", 42, "x,42"},    // a point before a digit changes, wherever it came from
        {'.', "%.2f", 3.14159, "3.14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // cfprintf takes no options argument, so its decimal character is set through the global
        // options and not through the fixture's.
        textLogOptions.decimalChar = c.decimal;
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        // The argument must have the type its conversion expects, as passing a double for %d is
        // undefined. The letter d in the format decides here, so a case with another integer
        // conversion would need its own branch.
        if (std::string(c.format).find('d') != std::string::npos)
            cfprintf(file, c.format, static_cast<int>(c.value));
        else
            cfprintf(file, c.format, c.value);
        // A stream that was written to must be repositioned before it may be read.
        std::rewind(file);
        char text[64] = {};
        std::fgets(text, sizeof text, file);
        std::fclose(file);
        EXPECT_STREQ(text, c.written);
    }
    // Put back because the options are global and outlive this test. The tests that run later in
    // the same process would otherwise start with a changed character.
    textLogOptions.decimalChar = '.';
}

TEST_F(LogWriters, CfprintfCutsAtItsBufferAndRefusesANullFormat)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const std::string longText(1000, 'x');
    // The result is the number of characters that were really written, 799 of 1000. snprintf in
    // the same place would return the 1000 that were wanted.
    EXPECT_EQ(cfprintf(file, "%s", longText.c_str()), 799);
    // The null goes through a variable, and the format warnings are switched off around the call,
    // because the compiler would otherwise complain about the very thing tested here.
    const char* none = nullptr;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat"
    EXPECT_EQ(cfprintf(file, none), 0);
#pragma GCC diagnostic pop
    std::fclose(file);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"NULL-format in cfprintf"});
}

// ---------------------------------------------------------------------------
// Record log

TEST_F(LogWriters, RecordLogDayFileAndHeaderMatchTheirGoldenFiles)
{
    settings.recordLog.newFileDaily = 1;
    // Makes the pressure fixed as well, which adds 2 to the configuration code. The image from
    // fillImage has only the part for the fixed temperature.
    vars.config.gasPressInMethod = 0;
    ReadingsRecord record = sampleLine();
    writeRecord(record);  // first of the run
    now += 60;
    record.instrStatus = 2;
    record.gasPressure = 1.0139f;
    writeRecord(record);
    // Just beyond the longest gap that is still counted, which is 300 seconds. This record
    // therefore gets a gap of 1, while the one after 60 seconds gets 60.
    now += 301;
    record.instrStatus = 10;  // a stale OK
    writeRecord(record);
    // The clock now stands at 12:05:56, before the last record at 12:06:01, so the gap is -5.
    now -= 5;  // the PC clock set back
    record.instrStatus = 0;
    writeRecord(record);

    EXPECT_TRUE(sink.texts().empty());
    EXPECT_EQ(std::string(settings.recordLog.file), folder() + "/20240315.B");
    expectSameAsFile(readBytes(folder() + "/20240315.B"), sourceFolder(__FILE__) + "/golden/record_20240315.B");
    expectSameAsFile(readBytes(folder() + "/header.log"), sourceFolder(__FILE__) + "/golden/record_header.log");
}

TEST_F(LogWriters, RecordFieldsFollowStatusMainModeAndPressure)
{
    struct Case {
        int mainMode;
        std::int32_t status;
        float pressure;
        // fields 4, 5, 6, 10, 13, 16, 17 of the record line
        std::vector<std::string> expected;
    };
    // Statuses 2 and 10 replace the concentration by -1.000, while 0, 1 and -14 keep it. The
    // second gas is written in modes 2, 3, 4 and 7 and the third in modes 3 and 4; elsewhere they
    // read 0.000. Modes 5 to 7 take the temperature from the spectral average, 300.5. The pressure
    // is multiplied by 1000 and cut, not rounded: 1.0139 gives 1013 and 0.9999 gives 999.
    const Case cases[] = {
        {0, 0, 1.0f, {"0", "0000", "20.500", "296.0", "1000", "0.000", "0.000"}},
        {1, 1, 1.0139f, {"1", "0080", "20.500", "296.0", "1013", "0.000", "0.000"}},
        {2, 2, 0.9999f, {"2", "8000", "-1.000", "296.0", "999", "21.500", "0.000"}},
        {3, 10, 1.0f, {"10", "0000", "-1.000", "296.0", "1000", "21.500", "22.500"}},
        {4, -14, 1.0f, {"-14", "0000", "20.500", "296.0", "1000", "21.500", "22.500"}},
        {5, 0, 1.0f, {"0", "0000", "20.500", "300.5", "1000", "0.000", "0.000"}},
        {6, 0, 1.0f, {"0", "0000", "20.500", "300.5", "1000", "0.000", "0.000"}},
        {7, 0, 1.0f, {"0", "0000", "20.500", "300.5", "1000", "21.500", "0.000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mainMode);
        fillImage(vars, c.mainMode);
        ReadingsRecord record = sampleLine();
        record.instrStatus = c.status;
        record.gasPressure = c.pressure;
        writeRecord(record);
        // The cases share one day file, to which each adds a record, so the last line belongs to
        // the current case.
        const std::vector<std::string> f = fieldsOf(linesOf(readBytes(folder() + "/20240315.B")).back());
        ASSERT_EQ(f.size(), 19u);
        // The index here is one above the field number listed at expected: field 4 is f[5]. The
        // last value runs into the end mark without a blank, as in "22.500" followed by the mark,
        // so it is cut at the first angle bracket.
        EXPECT_EQ((std::vector<std::string>{f[5], f[6], f[7], f[11], f[14], f[17], f[18].substr(0, f[18].find('<'))}),
                  c.expected);
        now += 1;
    }
}

TEST_F(LogWriters, RecordGapIsSecondsSinceTheLastWrittenRecordOrOneAfterAPause)
{
    // The first record has none before it and gets 1. 300 is still counted and 301 is a pause,
    // which gives 1 again. A clock set back shows as a negative gap and is not replaced.
    const std::pair<long, const char*> steps[] = {{0, "1"}, {60, "60"}, {300, "300"}, {301, "1"}, {-5, "-5"}};
    for (const auto& [step, gap] : steps) {
        now += step;
        writeRecord(sampleLine());
        EXPECT_EQ(fieldsOf(linesOf(readBytes(folder() + "/20240315.B")).back())[8], gap) << step;
    }
}

TEST_F(LogWriters, ConfigurationCodeAddsItsParts)
{
    struct Case {
        int mainMode;
        bool fixedTemp, fixedPress;
        int units[3], gases[3];
        int code;
    };
    const Case cases[] = {
        {1, true, true, {3, 0, 0}, {2, 0, 0}, 39},                           // written 000027
        {1, false, false, {99, 0, 0}, {2, 0, 0}, 32},                        // an unknown unit counts as "%"
        {2, false, true, {4, 1, 0}, {2, 5, 0}, 2 + 11 * 4 + (13 + 80) * 64},  // mg/Nm3, then g/Nm3 of CO
        {3, true, false, {0, 2, 5}, {2, 5, 15}, 1 + 8 * 4 + (12 + 80) * 64 + (10 + 240) * 32768},
        {6, true, false, {0, 2, 5}, {2, 5, 15}, 1 + 8 * 4 + (12 + 80) * 64},  // three lines, but not mode 3 or 4
        {2, false, false, {0, 0, 0}, {0, 32, 0}, 8 * 4 + (8 + 512) * 64},    // reaches into line 3's bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        fillImage(vars, c.mainMode);
        // The flags are inverted on the way in, because 0 in the configuration stands for a fixed
        // value.
        vars.config.gasTempInMethod = c.fixedTemp ? 0 : 1;
        vars.config.gasPressInMethod = c.fixedPress ? 0 : 1;
        for (int i = 0; i < 3; ++i) {
            vars.gasline[i].gasUnit = static_cast<byte>(c.units[i]);
            vars.gasline[i].gasType = static_cast<byte>(c.gases[i]);
        }
        EXPECT_EQ(logConfigCode(vars), c.code);
    }
}

TEST_F(LogWriters, MidnightBeginsANewDayFileWithOneMoreHeaderLine)
{
    settings.recordLog.newFileDaily = 1;
    now = march15(24 * 3600 - 10);  // 23:59:50
    writeRecord(sampleLine());
    // A second record on the same day must not add a header line, so header.log has exactly two
    // lines at the end, one for each day.
    writeRecord(sampleLine());
    now += 20;
    writeRecord(sampleLine());

    EXPECT_EQ(linesOf(readBytes(folder() + "/20240315.B")).size(), 2u);
    EXPECT_EQ(linesOf(readBytes(folder() + "/20240316.B")).size(), 1u);
    const std::vector<std::string> headers = linesOf(readBytes(folder() + "/header.log"));
    ASSERT_EQ(headers.size(), 2u);
    // 23:59:50 plus 20 seconds is 00:00:10 on the 16th. Both days share the header file in the
    // analyser's folder, and the new day's line is added below the old one.
    EXPECT_EQ(headers[1].substr(0, 29), "20240316 000010 0000 <<T> Gas");
}

TEST_F(LogWriters, UnopenableRecordFilesAreReportedAndTheNextRecordTriesAgain)
{
    settings.recordLog.newFileDaily = 1;
    const std::string header = folder() + "/header.log";
    // Creates the analyser's folder and, inside it, a folder with the name of the header file, so
    // that only the header file cannot be opened.
    fs::create_directories(header);
    writeRecord(sampleLine());
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Could not open file " + header});
    EXPECT_FALSE(fs::exists(folder() + "/20240315.B")) << "no record without its header line";

    fs::remove(header);
    const std::string day = folder() + "/20240315.B";
    fs::create_directories(day);
    now += 30;
    writeRecord(sampleLine());
    // The header line is written before the record is tried, so it is in the file although the
    // record itself was lost.
    EXPECT_EQ(linesOf(readBytes(header)).size(), 1u) << "the day file was begun again";
    EXPECT_EQ(sink.texts().back(), "Could not open file");

    fs::remove(day);
    now += 30;
    writeRecord(sampleLine());
    const std::vector<std::string> records = linesOf(readBytes(day));
    ASSERT_EQ(records.size(), 1u);
    // 60 seconds have passed since the first attempt, but none of the attempts wrote a record. The
    // gap is therefore that of a first record.
    EXPECT_EQ(fieldsOf(records[0])[8], "1") << "the gap counts from the last record written";
    // Each attempt to begin the day file adds its header line until a record has been written: one
    // from the blocked attempt and one from this one.
    EXPECT_EQ(linesOf(readBytes(header)).size(), 2u) << "no record of the day was written before";
    EXPECT_EQ(sink.texts().size(), 2u);
}

}  // namespace

namespace {

// The log root or the serial number changed within a day: the next record
// begins the new folder's day file at once, header line included.
TEST_F(LogWriters, ANewFolderWithinTheDayIsBegunAtItsFirstRecord)
{
    struct Case {
        const char* name;
        std::function<void()> change;
        std::string folder;  // under the test's folder
        bool windowNamesTheFile;  // as the logging window's start does
    };
    // The cases build on each other: the root changed by the first stays in force, so the later
    // folders lie under "other" too. Their order matters.
    const Case cases[] = {
        {"new root", [this] { regWriteString("LOG_ROOT", path("other")); }, "other/00123", true},
        {"new serial number", [this] { vars.info.instSerNo = 124; }, "other/00124", true},
        {"new serial, file not renamed", [this] { vars.info.instSerNo = 125; }, "other/00125", false},
    };
    settings.recordLog.newFileDaily = 1;
    writeRecord(sampleLine());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        if (c.windowNamesTheFile)
            startNamesTheDayFile();
        now += 10;
        writeRecord(sampleLine());
        // The message after the check is evaluated only when the check fails, that is when the
        // sink has a first text to show.
        EXPECT_TRUE(sink.texts().empty()) << sink.texts().front();
        const std::string folder = path(c.folder.c_str());
        EXPECT_EQ(linesOf(readBytes(folder + "/header.log")).size(), 1u);
        EXPECT_EQ(linesOf(readBytes(folder + "/20240315.B")).size(), 1u);
        EXPECT_EQ(std::string(settings.recordLog.file), folder + "/20240315.B");
    }
    now += 10;
    writeRecord(sampleLine());  // the same folder again: no second header line
    EXPECT_EQ(linesOf(readBytes(path("other/00125/header.log"))).size(), 1u);
    EXPECT_EQ(linesOf(readBytes(path("other/00125/20240315.B"))).size(), 2u);
}

// What a child saw while its disk was full, and the messages of the whole run.
struct FullDiskRun {
    // Stays -1 until the child's exit code replaces it, so a run that never took place does not
    // pass for a good one.
    int exit = -1;
    std::string whileFull;  // the watched file once the full part had run
    std::vector<std::string> fullMessages, allMessages;
};

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    // The counterpart of linesOf: every message gets its own newline, and no messages give an
    // empty text that splits into no lines again. It relies on messages without line breaks.
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

class FullDisk : public LogWriters {
protected:
    // In a child that has room for only `room` more bytes in watched: `full`,
    // then the room given back, then `freed`.
    FullDiskRun run(const std::string& watched, off_t room, const std::function<void()>& full,
                    const std::function<void()>& freed)
    {
        const std::string seen = path("while-full"), early = path("full-messages"), all = path("all-messages");
        FullDiskRun result;
        // The child works on copies of the clock, the sink, the settings and the writers' state.
        // Nothing it changes there comes back, so its findings travel through three files, and
        // after the run the parent's clock stands where it was before.
        result.exit = withRoomFor(watched, room, [&] {
            full();
            // Taken before the room is given back and kept in memory, since freed goes on to
            // change both the file and the messages. The notes are written only after roomBack,
            // when space is no longer short.
            const std::string whileFull = readBytes(watched);
            const std::vector<std::string> fullMessages = sink.texts();
            roomBack();
            freed();
            writeBytes(seen, whileFull);
            writeBytes(early, joined(fullMessages));
            writeBytes(all, joined(sink.texts()));
            return 0;
        });
        result.whileFull = readBytes(seen);
        result.fullMessages = linesOf(readBytes(early));
        result.allMessages = linesOf(readBytes(all));
        return result;
    }
};

TEST_F(FullDisk, ATextLineTheDiskTakesOnlyInPartIsCutOffReportedAndWrittenWholeLater)
{
    struct Case {
        const char* name;
        bool earlierLine;  // a header and a line are in the file before
        off_t room;
    };
    // A data line of this layout has 30 characters, so 12 bytes end in the middle of it, and 200
    // bytes end within the header of a new file.
    const Case cases[] = {
        {"inside the header", false, 200},
        {"inside the line", true, 12},
        {"no room at all", true, 0},
    };
    selectColumns({0, 18});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetLogWriters();
        // Makes the header due again, as a start from the logging window does.
        options.headerWritten = 0;
        const std::string file = path((std::string(c.name) + ".log").c_str());
        textLogTo(file);
        if (c.earlierLine)
            writeText(sampleLine());
        const std::string before = readBytes(file);
        const FullDiskRun r = run(
            file, c.room,
            [&] {
                // Lost at seconds 43200 and 43201. The third line at 43202, with 20.9 + 1.5 =
                // 22.4, is the one that must arrive whole.
                writeText(sampleLine());
                now += 1;
                writeText(sampleLine());
            },
            [&] {
                now += 1;
                writeText(sampleLine(1.5f));
            });
        ASSERT_EQ(r.exit, 0);
        // The bytes that still fitted have been taken back, so the file ends where it did before
        // the first failed line.
        EXPECT_EQ(r.whileFull, before) << "nothing of the lines that did not fit";
        EXPECT_EQ(r.fullMessages, std::vector<std::string>(2, "Could not open file for logging"));
        EXPECT_EQ(r.allMessages, r.fullMessages) << "the freed disk takes the next line";

        const std::string text = readBytes(file);
        EXPECT_EQ(text.substr(0, before.size()), before);
        int headers = 0, dataLines = 0;
        for (const std::string& line : linesOf(text)) {
            if (line.rfind("# Instrument serial number:", 0) == 0)
                ++headers;
            // Leaves only data lines to be checked for their five fields. A fragment, or a line
            // glued to a fragment, would have another number of them.
            if (line[0] == '#')
                continue;
            ++dataLines;
            EXPECT_EQ(fieldsOf(line).size(), 5u) << line;
        }
        EXPECT_EQ(headers, 1) << "a header cut off is written again with the next line";
        EXPECT_EQ(dataLines, c.earlierLine ? 2 : 1);
        EXPECT_EQ(linesOf(text).back(), "  43202     22.4  87.25   1  0");
        // The next line is appended directly, so without the final newline it would continue this
        // one.
        EXPECT_EQ(text.back(), '\n');
    }
}

TEST_F(FullDisk, ARecordTheDiskTakesOnlyInPartIsCutOffReportedAndWrittenWholeLater)
{
    settings.recordLog.newFileDaily = 1;
    const std::string header = folder() + "/header.log", day = folder() + "/20240315.B";
    auto records = [&](int count) {
        // The clock moves on after each record, also after the last, so the next call starts ten
        // seconds later.
        for (int i = 0; i < count; ++i, now += 10)
            writeRecord(sampleLine());
    };

    // The header line of the day does not fit: no record without it.
    FullDiskRun r = run(header, 20, [&] { records(2); }, [&] { records(1); });
    ASSERT_EQ(r.exit, 0);
    EXPECT_EQ(r.whileFull, "");
    EXPECT_EQ(r.fullMessages, std::vector<std::string>(2, "Could not open file " + header));
    EXPECT_EQ(r.allMessages, r.fullMessages);
    const std::vector<std::string> headers = linesOf(readBytes(header));
    ASSERT_EQ(headers.size(), 1u);
    // The attempts at 12:00:00 and 12:00:10 failed, so the line carries the time of the third,
    // 12:00:20.
    EXPECT_EQ(headers[0].substr(0, 25), "20240315 120020 0000 <<T>");
    // The end mark has four characters. Finding it at the end shows that the line is complete.
    EXPECT_EQ(headers[0].substr(headers[0].size() - 4), "<E>>");
    ASSERT_EQ(linesOf(readBytes(day)).size(), 1u);

    // A record does not fit beside the one before it.
    records(1);
    // Read after the parent's own record, so that the child's lost bytes are measured against a
    // file with two records.
    const std::string before = readBytes(day);
    r = run(day, 40, [&] { records(2); }, [&] { records(1); });
    ASSERT_EQ(r.exit, 0);
    EXPECT_EQ(r.whileFull, before);
    EXPECT_EQ(r.fullMessages, std::vector<std::string>(2, "Could not open file"));
    EXPECT_EQ(r.allMessages, r.fullMessages);
    const std::vector<std::string> lines = linesOf(readBytes(day));
    ASSERT_EQ(lines.size(), 3u) << "the first run's record, the one before and the one after";
    for (const std::string& line : lines) {
        EXPECT_EQ(fieldsOf(line).size(), 19u) << line;
        // Date, time and a four-digit field with a blank after each take 9 + 7 + 5 = 21
        // characters, which puts the start mark at index 21. A leftover fragment in front would
        // move it.
        EXPECT_EQ(line.find("<<B>"), 21u) << line;
        EXPECT_EQ(line.find("<E>>"), line.size() - 4) << line;
    }
}

// The analyser's folder removed while the record log runs, and again before
// the log is started anew on the same day file.
TEST_F(LogWriters, ARemovedFolderIsMadeAgainAndItsDayFileBegunWithAHeaderLine)
{
    settings.recordLog.newFileDaily = 1;
    writeRecord(sampleLine());
    for (const char* when : {"while running", "before a restart"}) {
        SCOPED_TRACE(when);
        fs::remove_all(folder());
        // The second pass names the day file afresh, as a new start would, while the folder is
        // gone. The first leaves the settings alone and the writer meets the missing folder in the
        // middle of its run.
        if (std::string(when) == "before a restart")
            startNamesTheDayFile();
        now += 10;
        writeRecord(sampleLine());
        EXPECT_TRUE(sink.texts().empty()) << sink.texts().front();
        ASSERT_EQ(linesOf(readBytes(folder() + "/header.log")).size(), 1u);
        EXPECT_EQ(linesOf(readBytes(folder() + "/header.log"))[0].substr(0, 25), "20240315 120010 0000 <<T>");
        EXPECT_EQ(linesOf(readBytes(folder() + "/20240315.B")).size(), 1u);
        // Sets the clock back so that both passes write at 12:00:10 and can share the expected
        // beginning of the header line.
        now -= 10;
    }
    now += 20;
    writeRecord(sampleLine());  // the folder is there again: no further header line
    EXPECT_EQ(linesOf(readBytes(folder() + "/header.log")).size(), 1u);
    EXPECT_EQ(linesOf(readBytes(folder() + "/20240315.B")).size(), 2u);
}

// Lines of another layout, separator or decimal character are never written
// under the header of the one before.
TEST_F(LogWriters, ALayoutChangeDuringARunBeginsANewHeader)
{
    struct Case {
        const char* name;
        std::function<void(TextLogOptions&)> change;
        const char* columnNames;  // the new header's name line
        const char* line;
    };
    // The first case changes only fixedWidth and gets tabs, so the tab is the default separator.
    // With a comma as decimal character the name line stays the same, yet a new header is due.
    const Case cases[] = {
        {"spreadsheet layout", [](TextLogOptions& o) { o.fixedWidth = 0; }, "# sec\tTransm\tsts\tmode",
         "43200\t87.25\t1\t0"},
        {"comma decimal", [](TextLogOptions& o) { o.decimalChar = ','; }, "#   sec  Transm sts mode",
         "  43200  87,25   1  0"},
        {"spreadsheet with comma", [](TextLogOptions& o) {
             o.fixedWidth = 0;
             o.decimalChar = ',';
         },
         "# sec\tTransm\tsts\tmode", "43200\t87,25\t1\t0"},
        {"other separator", [](TextLogOptions& o) {
             o.fixedWidth = 0;
             o.separator = ';';
         },
         "# sec;Transm;sts;mode", "43200;87.25;1;0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetLogWriters();
        initTextLogOptions(&options);
        selectColumns({18});
        // Set before the first line, so that the later change concerns only the separator and not
        // the step from fixed widths to delimited columns.
        if (std::string(c.name) == "other separator")
            options.fixedWidth = 0;  // from one delimited layout to another
        const std::string file = path((std::string(c.name) + ".log").c_str());
        textLogTo(file);
        writeText(sampleLine());
        // The second line with unchanged options must not bring a header. Exactly two are
        // expected: the one that opens the run and the one after the change.
        writeText(sampleLine());
        c.change(options);
        writeText(sampleLine());
        const std::vector<std::string> lines = linesOf(readBytes(file));
        int headers = 0;
        for (const std::string& line : lines)
            headers += line.rfind("# Instrument serial number:", 0) == 0;
        EXPECT_EQ(headers, 2);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], c.columnNames);
        EXPECT_EQ(lines.back(), c.line);
    }
}

TEST_F(LogWriters, ASerialNumberAboveTwoToThe31PrintsUnsignedInFolderFileAndLines)
{
    // Above 2147483647, the largest signed 32-bit number. Printed as signed it would come out as
    // -294967295.
    vars.info.instSerNo = 4000000001u;
    settings.recordLog.newFileDaily = 1;
    selectColumns({18});
    textLogTo(path("serial.log"));
    writeText(sampleLine());
    writeRecord(sampleLine());

    const std::string folder = path("root") + "/4000000001";
    EXPECT_EQ(std::string(settings.recordLog.file), folder + "/20240315.B");
    const std::vector<std::string> records = linesOf(readBytes(folder + "/20240315.B"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(fieldsOf(records[0])[3], "<<B>4000000001");
    // The number is padded to five places behind one blank, which is why 123 has three blanks in
    // front of it in the other tests and these ten digits have one.
    EXPECT_EQ(linesOf(readBytes(path("serial.log")))[0], "# Instrument serial number: 4000000001");
    EXPECT_TRUE(sink.texts().empty());
}

}  // namespace
