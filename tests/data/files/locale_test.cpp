// Files written and read under a decimal-comma locale are the same bytes and
// values as under the C locale.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "data/readings_file.h"
#include "data/settings_file.h"
#include "tests/support/file_support.h"

using namespace filetest;

namespace {

class DecimalComma : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        // A null locale only queries. A later setlocale may overwrite the returned text, so it is
        // copied rather than kept as a pointer.
        saved_ = std::setlocale(LC_ALL, nullptr);
    }
    void TearDown() override
    {
        std::setlocale(LC_ALL, saved_.c_str());
        FileTest::TearDown();
    }

    struct Result {
        std::string settings;
        std::string readings;
    };

    // Writes and reads one pair under whatever locale is active. Each call needs its own name,
    // because the writers append and a reused file would hold two blocks. The checks are EXPECT,
    // since ASSERT cannot be used in a function that returns a value.
    Result writeAndRead(const char* name, InstrumentVars& vars, ReadingsRecord& record)
    {
        const std::string set = path((std::string(name) + ".set").c_str());
        const std::string rea = path((std::string(name) + ".rea").c_str());
        const InstrumentVars image = sampleImage(6);
        EXPECT_TRUE(writeSettingsFile(set, image, DEMO_INSTRUMENT_TIME));
        EXPECT_TRUE(writeReadingsFile(rea, sampleReadings(), image, DEMO_INSTRUMENT_TIME));
        // memset also clears the padding, which the caller's memcmp of whole records includes.
        std::memset(&vars, 0, sizeof vars);
        std::memset(&record, 0, sizeof record);
        EXPECT_EQ(loadSettingsFile(set, vars), 206 + 2 * 43);
        EXPECT_EQ(loadReadingsFile(rea, record), 0);
        return {readBytes(set), readBytes(rea)};
    }

private:
    std::string saved_;
};

TEST_F(DecimalComma, SameBytesAndValues)
{
    static InstrumentVars cVars;
    static InstrumentVars commaVars;
    ReadingsRecord cRecord;
    ReadingsRecord commaRecord;
    std::setlocale(LC_ALL, "C");
    const Result c = writeAndRead("c", cVars, cRecord);

    // A failed setlocale returns null and leaves the C locale active, so going on would only
    // compare C with C.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (package locales, then locale-gen)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << "de_DE.UTF-8 does not use a decimal comma here";
    const Result comma = writeAndRead("comma", commaVars, commaRecord);

    EXPECT_EQ(maskVarying(comma.settings), maskVarying(c.settings));
    // The first line carries the PC time, which can differ between the two writes, so the
    // comparison starts at its line feed.
    EXPECT_EQ(comma.readings.substr(comma.readings.find('\n')), c.readings.substr(c.readings.find('\n')));
    EXPECT_EQ(std::memcmp(&commaVars, &cVars, sizeof cVars), 0);
    EXPECT_EQ(std::memcmp(&commaRecord, &cRecord, sizeof cRecord), 0);
    // Two equal records could still be equally wrong. A plain strtof under a comma locale would
    // stop at the point in 2.35 and give 2.
    EXPECT_EQ(commaVars.settings.modulation.amplitude, 2.35f);
    EXPECT_EQ(commaVars.config.flangeTemp, 293.0f);
}

}  // namespace
