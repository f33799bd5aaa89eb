/*
 * Checks the readings file in both directions: the text the writer produces and the record the
 * reader rebuilds from it. Tests obtain a file from written() or completeFile(), often cut or edit
 * its text, and pass it through load() to see both the result code and the stored fields. Since
 * the file holds rounded decimals, expected values go through printed() with the field's own
 * format. The writer appends, so a test that wants a single snapshot must start from a file that
 * does not exist.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "data/readings_file.h"
#include "data/settings_file.h"
#include "tests/support/file_support.h"

using namespace filetest;

namespace {

// The value a field takes after being printed with format and read back.
float printed(const char* format, double value)
{
    char text[64];
    // Rounding to the printed decimals first is what allows exact comparison afterwards: with
    // "%8.2f", 25.128 becomes "   25.13" and reads back as 25.13f. strtof skips the leading
    // blanks.
    std::snprintf(text, sizeof text, format, value);
    return std::strtof(text, nullptr);
}

class ReadingsFile : public FileTest {
protected:
    // Returns the path, not the content. Every call reuses out.rea, so a path from an earlier call
    // then refers to the new snapshot; read or load it before calling again.
    std::string written(int mainMode, const ReadingsRecord& record)
    {
        const std::string file = path("out.rea");
        // Without this the new snapshot would be appended to the previous one. Removing a file
        // that does not exist is not an error.
        std::filesystem::remove(file);
        EXPECT_TRUE(writeReadingsFile(file, record, sampleImage(mainMode), DEMO_INSTRUMENT_TIME));
        return file;
    }

    // Returns the reader's code: 0 for a complete file, 2 for one that was read but is incomplete.
    // Fields the content does not supply keep what the caller put in the record.
    int load(const std::string& content, ReadingsRecord& record)
    {
        const std::string file = path("in.rea");
        writeBytes(file, content);
        return loadReadingsFile(file, record);
    }

    // A complete file of sampleReadings for one gas line.
    std::string completeFile()
    {
        return readBytes(written(0, sampleReadings()));
    }
};

TEST_F(ReadingsFile, SnapshotsMatchTheGoldenFiles)
{
    struct Case {
        int mainMode;
        const char* golden;
    };
    // Modes 0, 2 and 3 cover one, two and three gas lines. Mode 5 has its own file because it also
    // writes spectral temperatures.
    const Case cases[] = {{0, "readings_1line.rea"},
                          {2, "readings_2lines.rea"},
                          {3, "readings_3lines.rea"},
                          {5, "readings_mode5.rea"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        expectSameAsFile(readBytes(written(c.mainMode, sampleReadings())), sourceFolder(__FILE__) + "/golden/" + c.golden);
    }
}

TEST_F(ReadingsFile, ASerialNumberBeyondInt32IsWrittenUnsigned)
{
    InstrumentVars image = sampleImage(0);
    // Above the signed 32-bit limit of 2147483647; printed as signed, this number would come out
    // as -294967295.
    image.info.instSerNo = 4000000001u;
    const std::string file = path("serial.rea");
    ASSERT_TRUE(writeReadingsFile(file, sampleReadings(), image, DEMO_INSTRUMENT_TIME));
    EXPECT_NE(readBytes(file).find("\n#Instrument Nr.   4000000001\n"), std::string::npos);
}

TEST_F(ReadingsFile, RoundTripRestoresEveryFieldTheFileCarries)
{
    const ReadingsRecord w = sampleReadings();
    const std::string file = written(7, w);
    ReadingsRecord r{};
    // The file has no place for the spare fields, so these marks must survive the load.
    r.spareFloat = 5.5f;
    r.spectrum[9].spare = 6.5f;
    ASSERT_EQ(loadReadingsFile(file, r), 0);

    // The file holds degrees Celsius and the record kelvin. The subtraction comes before the
    // rounding, as in the writer, so 298 is written as 25.00 and read back as 298.
    EXPECT_EQ(r.gasTemperature, printed("%8.2f", w.gasTemperature - 273.0f) + 273.0f);
    EXPECT_EQ(r.gasPressure, printed("%8.4g", w.gasPressure));
    EXPECT_EQ(r.dryConversionFactor, printed("%8.3f", w.dryConversionFactor));
    // Mode 7 carries every gas line; a mode with fewer would leave the higher indexes unset.
    for (int i = 0; i < MAX_GAS_LINES; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.gasConcInst[i], printed("%.3e", w.gasConcInst[i]));
        EXPECT_EQ(r.gasConcAvg[i], printed("%.3e", w.gasConcAvg[i]));
        EXPECT_EQ(r.gasConcVar[i], printed("%.3e", w.gasConcVar[i]));
        EXPECT_EQ(r.lineWidth[i], printed("%.3f", w.lineWidth[i]));
        EXPECT_EQ(r.peakRatio[i], printed("%.3f", w.peakRatio[i]));
        EXPECT_EQ(r.peakSignal[i], printed("%.4f", w.peakSignal[i]));
        EXPECT_EQ(r.correction[i], printed("%.3e", w.correction[i]));
        EXPECT_EQ(r.linePosition[i], printed("%.2f", w.linePosition[i]));
    }
    EXPECT_EQ(r.spectralTempInst, printed("%8.2f", w.spectralTempInst));
    EXPECT_EQ(r.spectralTempAv, printed("%8.2f", w.spectralTempAv));
    EXPECT_EQ(r.spectralTempVar, printed("%8.2f", w.spectralTempVar));
    EXPECT_EQ(r.transmission, printed("%5.1f", w.transmission));
    EXPECT_EQ(r.maxDirect, w.maxDirect);
    EXPECT_EQ(r.darkDirect, w.darkDirect);
    EXPECT_EQ(r.laserTemp, printed("%7.4f", w.laserTemp));
    EXPECT_EQ(r.laserTempErr, printed("%7.4f", w.laserTempErr));
    EXPECT_EQ(r.peltierPump, printed("%7.4f", w.peltierPump));
    EXPECT_EQ(r.modAmpl, printed("%6.3f", w.modAmpl));
    EXPECT_EQ(r.ruTemp, printed("%5.2f", w.ruTemp));
    EXPECT_EQ(r.tuTemp, printed("%5.2f", w.tuTemp));
    EXPECT_EQ(r.inputExtra, printed("%.3e", w.inputExtra));
    EXPECT_EQ(r.airPressure, printed("%6.4f", w.airPressure));
    EXPECT_EQ(r.rawCount, w.rawCount);
    EXPECT_EQ(r.instrStatus, w.instrStatus);
    EXPECT_EQ(r.measureMode, w.measureMode);
    EXPECT_EQ(r.fullStatus, w.fullStatus);
    for (int k = 0; k < SPECTRUM_POINTS; ++k) {
        SCOPED_TRACE(k);
        const SpectrumPoint& a = w.spectrum[k];
        const SpectrumPoint& b = r.spectrum[k];
        EXPECT_EQ(b.harm1F, printed("%8.5f", a.harm1F));
        EXPECT_EQ(b.harm2F, printed("%8.5f", a.harm2F));
        EXPECT_EQ(b.harm, printed("%8.5f", a.harm));
        EXPECT_EQ(b.backgr, printed("%8.5f", a.backgr));
        EXPECT_EQ(b.sum1F2F, printed("%8.5f", a.sum1F2F));
        // Rows 0 and 1 are skipped because the reader does not take their direct signal from the
        // file but computes it from later rows.
        if (k >= 2) {
            // The file gives direct per ramp with two decimals, so each ramp adds an error of up
            // to 0.005. With 100 ramps the sum may be off by 0.5.
            EXPECT_NEAR(b.direct, a.direct, w.rawCount * 0.005);
        }
    }
    // The reader draws a line through rows 2 and 63, which are 61 steps apart, and extends it back
    // to rows 1 and 0 with a whole-number slope.
    const int s = (r.spectrum[63].direct - r.spectrum[2].direct) / 61;
    EXPECT_EQ(r.spectrum[1].direct, r.spectrum[2].direct - s);
    EXPECT_EQ(r.spectrum[0].direct, r.spectrum[2].direct - 2 * s);
    EXPECT_EQ(r.spareFloat, 5.5f);
    EXPECT_EQ(r.spectrum[9].spare, 6.5f);
}

TEST_F(ReadingsFile, ResultCodes)
{
    const std::string whole = completeFile();
    // If the row is not found, npos + 1 wraps to 0, which the next check catches.
    const std::size_t row63 = whole.find("\n63 ") + 1;
    ASSERT_NE(row63, 0u);
    std::string crlf;
    for (char c : whole)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string zeroRaw = whole;
    // 21 is the length of the text being replaced. If the text were absent, replace would throw
    // std::out_of_range instead of leaving the count at 100.
    zeroRaw.replace(zeroRaw.find("#rawCount         100"), 21, "#rawCount         0");
    struct Case {
        const char* what;
        std::string content;
        int result;
    };
    // Completeness depends on a whole row 63 and a raw count other than 0, not on line ends: CR LF
    // and a missing final line feed are accepted. Row numbers outside the spectrum, such as 64 and
    // -1, do not spoil an otherwise complete file.
    const Case cases[] = {
        {"complete", whole, 0},
        {"CR LF line ends", crlf, 0},
        {"last row without its line end", whole.substr(0, whole.size() - 1), 0},
        {"empty", "", 2},
        {"a first line only", "#PC-time:  Mon Jan  1 00:00:00 2024", 2},
        {"rows end at 62", whole.substr(0, row63), 2},
        {"row 63 cut short", whole.substr(0, row63 + 20), 2},
        {"raw count 0", zeroRaw, 2},
        {"rows past the spectrum", whole + "64 1 1 1 1 1 1\n-1 1 1 1 1 1 1\n", 0},
        {"two snapshots", whole + whole, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadingsRecord r{};
        EXPECT_EQ(load(c.content, r), c.result);
    }
    ReadingsRecord r{};
    // 1 is kept for a file that cannot be opened, which separates it from the empty file's 2.
    EXPECT_EQ(loadReadingsFile(path("missing.rea"), r), 1);
}

TEST_F(ReadingsFile, IncompleteFilesStoreWhatTheyHold)
{
    const std::string whole = completeFile();
    ReadingsRecord r{};
    // Code 2 does not mean an untouched record: everything up to row 62 is stored, and row 63
    // keeps the caller's zero.
    ASSERT_EQ(load(whole.substr(0, whole.find("\n63 ") + 1), r), 2);
    EXPECT_EQ(r.rawCount, 100);
    EXPECT_EQ(r.spectrum[62].backgr, printed("%8.5f", sampleReadings().spectrum[62].backgr));
    EXPECT_EQ(r.spectrum[63].harm, 0.0f);

    std::string zeroRaw = whole;
    zeroRaw.replace(zeroRaw.find("#rawCount         100"), 21, "#rawCount         0");
    ReadingsRecord z{};
    ASSERT_EQ(load(zeroRaw, z), 2);
    // A raw count of 0 makes the file incomplete, yet the columns that do not depend on the ramps
    // are still stored.
    EXPECT_EQ(z.spectrum[40].harm, printed("%8.5f", sampleReadings().spectrum[40].harm));
}

TEST_F(ReadingsFile, LaterSnapshotWins)
{
    ReadingsRecord first = sampleReadings();
    ReadingsRecord second = sampleReadings();
    second.maxDirect = 999;
    // 0.5 is exact both in five decimals and in binary, so it can be compared without printed().
    second.spectrum[10].harm = 0.5f;
    const std::string file = path("two.rea");
    ASSERT_TRUE(writeReadingsFile(file, first, sampleImage(0), DEMO_INSTRUMENT_TIME));
    ASSERT_TRUE(writeReadingsFile(file, second, sampleImage(0), DEMO_INSTRUMENT_TIME));
    ReadingsRecord r{};
    ASSERT_EQ(loadReadingsFile(file, r), 0);
    EXPECT_EQ(r.maxDirect, 999);
    EXPECT_EQ(r.spectrum[10].harm, 0.5f);
}

TEST_F(ReadingsFile, LinesInUseDecideWhatIsStored)
{
    // The negative marks show which fields a load leaves alone; each mode below starts from its
    // own copy.
    ReadingsRecord before{};
    before.gasConcInst[2] = -7.0f;
    before.spectralTempAv = -8.0f;
    before.lineWidth[1] = -9.0f;

    ReadingsRecord two = before;
    // Mode 2 uses two gas lines, so index 1 is overwritten while index 2 and the spectral
    // temperature keep their marks.
    ASSERT_EQ(loadReadingsFile(written(2, sampleReadings()), two), 0);
    EXPECT_EQ(two.gasConcInst[1], printed("%.3e", sampleReadings().gasConcInst[1]));
    EXPECT_EQ(two.gasConcInst[2], -7.0f);
    EXPECT_EQ(two.spectralTempAv, -8.0f);

    ReadingsRecord one = before;
    const std::string mode4 = written(4, sampleReadings());
    EXPECT_EQ(readBytes(mode4).find("#spectralTemp"), std::string::npos);
    ASSERT_EQ(loadReadingsFile(mode4, one), 0);
    EXPECT_EQ(one.spectralTempAv, -8.0f);

    ReadingsRecord five = before;
    // This replaces the mode 4 file at the same path, which has already been read and loaded by
    // now.
    const std::string mode5 = written(5, sampleReadings());
    EXPECT_NE(readBytes(mode5).find("#spectralTempAv      "), std::string::npos);
    ASSERT_EQ(loadReadingsFile(mode5, five), 0);
    EXPECT_EQ(five.spectralTempAv, printed("%8.2f", sampleReadings().spectralTempAv));
    // Spectral temperatures do not imply three gas lines: mode 5 stores the average but leaves
    // index 2 alone.
    EXPECT_EQ(five.gasConcInst[2], -7.0f);
}

// The gas-temperature line's unit mark is honoured; only a line without one
// falls back to the versions' default unit.
TEST_F(ReadingsFile, GasTemperatureUnitMark)
{
    struct Case {
        const char* line;
        const char* versions;
        float kelvin;
    };
    const float unchanged = -1.0f;
    // Celsius adds 273, so 25 becomes 298; 77 Fahrenheit is (77 - 32) * 5 / 9 = 25 Celsius and
    // also gives 298. Empty brackets count as no mark, so version 6.0 takes 25 as kelvin. An
    // unknown mark, a word or trailing characters after the number leave the field unchanged.
    const Case cases[] = {
        {"#gasTemperature (C)   25.00", "6.1", 298.0f},
        {"#gasTemperature (C)   25.00", "6.0", 298.0f},
        {"#gasTemperature (K)   298.00", "6.1", 298.0f},
        {"#gasTemperature (F)   77.00", "6.1", 298.0f},
        {"#gasTemperature       25.00", "6.1", 298.0f},
        {"#gasTemperature       25.00", "6.0", 25.0f},
        {"#gasTemperature ()    25.00", "6.0", 25.0f},
        {"  #gasTemperature(C)25", "6.1", 298.0f},
        {"#gasTemperature (CK)  25.00", "6.1", unchanged},
        {"#gasTemperature (C)   warm", "6.1", unchanged},
        {"#gasTemperature (C)   25.00x", "6.1", unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " under " + c.versions);
        // The versions are state outside the record, so they must be set before the load that
        // depends on them.
        setFileVersions(c.versions, c.versions);
        ReadingsRecord r{};
        r.gasTemperature = unchanged;
        // The result is ignored: with no spectrum rows the file is incomplete, but its header line
        // is still evaluated.
        load(std::string("#PC-time:  x\n") + c.line + "\n", r);
        EXPECT_EQ(r.gasTemperature, c.kelvin);
    }
}

TEST_F(ReadingsFile, DirectSignalPerRamp)
{
    ReadingsRecord r{};
    const char* header = "#PC-time:  x\n#darkDirect       12\n#rawCount         3\n";
    std::string content = header;
    // Rows 0 and 1 are left out on purpose; the file still counts as complete because the reader
    // computes their direct signal.
    for (int i = 2; i < SPECTRUM_POINTS; ++i) {
        char row[96];
        // summed signal 1000 at row 2, then 7 per row and 5 more at row 63;
        // a third of it does not fit two decimals, so reading must round
        const int summed = 1000 + 7 * (i - 2) + (i == 63 ? 5 : 0);
        // The file value is the sum divided by 3 ramps plus the dark level 12. Row 2 is printed as
        // 345.33, and (345.33 - 12) * 3 gives 999.99, which must be rounded to 1000; truncation
        // would give 999.
        std::snprintf(row, sizeof row, "%-2d %8.5f %8.5f %8.5f %8.2f %8.5f %8.5f\n", i, 0.0, 0.0, 0.0,
                      summed / 3.0 + 12, 0.0, 0.0);
        content += row;
    }
    ASSERT_EQ(load(content, r), 0);
    for (int i = 2; i < SPECTRUM_POINTS; ++i)
        EXPECT_EQ(r.spectrum[i].direct, 1000 + 7 * (i - 2) + (i == 63 ? 5 : 0)) << i;
    // Row 63 holds 1432, so the slope is 432 / 61, truncated to 7: 1000 - 7 = 993, then 986.
    EXPECT_EQ(r.spectrum[1].direct, 993);
    EXPECT_EQ(r.spectrum[0].direct, 986);

    // A falling line: the slope is truncated toward zero.
    ReadingsRecord f{};
    f.rawCount = 1;
    f.spectrum[2].direct = 1000;
    // The drop is 432 over 61 rows, about -7.08 per row. Truncation gives -7 and thus 1007 and
    // 1014; rounding down to -8 would give 1008 and 1016.
    f.spectrum[63].direct = 1000 - 7 * 61 - 5;
    // The content has no rows, so the line is computed from the values already in the record.
    load("#PC-time:  x\n#maxDirect 1\n", f);
    EXPECT_EQ(f.spectrum[1].direct, 1007);
    EXPECT_EQ(f.spectrum[0].direct, 1014);
}

TEST_F(ReadingsFile, WriterRefusals)
{
    EXPECT_FALSE(writeReadingsFile(path("no such folder/x.rea"), sampleReadings(), sampleImage(0), DEMO_INSTRUMENT_TIME));
    const std::string file = path("bad.rea");
    InstrumentVars v = sampleImage(0);
    v.settings.mainMode = 9;
    // An invalid mode throws, unlike a path that cannot be opened, which returns false. The mode
    // is checked before the file is created, so nothing is left on disk.
    EXPECT_THROW(writeReadingsFile(file, sampleReadings(), v, DEMO_INSTRUMENT_TIME), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(file));

    // A record without ramps writes the dark level in every row.
    ReadingsRecord none = sampleReadings();
    // Dividing the summed signal by zero ramps would put inf or nan into the text.
    none.rawCount = 0;
    const std::string text = readBytes(written(0, none));
    // Finding row 40 proves that the spectrum was written, so the two searches below cannot pass
    // merely because the rows are absent.
    EXPECT_NE(text.find("\n40 "), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);
    EXPECT_EQ(text.find("nan"), std::string::npos);
}

}  // namespace
