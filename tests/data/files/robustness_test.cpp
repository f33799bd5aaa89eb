// Damaged and random files fed to both readers: they must never crash (the
// tests run under the sanitizers), and a line a reader refuses must not
// change the image.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/readings_file.h"
#include "data/settings_file.h"
#include "tests/support/file_support.h"

using namespace filetest;

namespace {

class Robustness : public FileTest {
protected:
    std::mt19937 random{20240611u};

    std::string randomBytes(std::size_t n, bool withLineEnds)
    {
        std::string out;
        for (std::size_t i = 0; i < n; ++i) {
            char c = static_cast<char>(random() & 0xFF);
            if (!withLineEnds && (c == '\n' || c == '\r'))
                c = '~';
            if (withLineEnds && random() % 40 == 0)
                c = '\n';
            out.push_back(c);
        }
        return out;
    }

    // Damages a valid file: bytes flipped, dropped, doubled or replaced by
    // characters that matter to the parsers.
    std::string mutate(std::string text)
    {
        static const char special[] = "#=.[]-+0x9eE \t\r\n%";
        const int changes = 1 + static_cast<int>(random() % 20);
        for (int i = 0; i < changes && !text.empty(); ++i) {
            const std::size_t at = random() % text.size();
            switch (random() % 4) {
            case 0:
                text[at] = static_cast<char>(random() & 0xFF);
                break;
            case 1:
                text.erase(at, 1 + random() % 8);
                break;
            case 2:
                text.insert(at, text.substr(at, 1 + random() % 40));
                break;
            default:
                text[at] = special[random() % (sizeof special - 1)];
                break;
            }
        }
        return text;
    }

    // The lines that end in a line feed; a cut last line is never applied.
    static std::vector<std::string> splitLines(const std::string& text)
    {
        std::vector<std::string> out;
        std::size_t pos = 0;
        for (std::size_t end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1)
            out.push_back(text.substr(pos, end - pos));
        return out;
    }

    // Each line alone: a refused one leaves the image byte for byte; the file
    // reader counts exactly the lines accepted one by one.
    void checkSettingsText(const std::string& text)
    {
        static InstrumentVars before;
        static InstrumentVars vars;
        static InstrumentVars whole;
        base_ = sampleImage(3);
        std::memcpy(&vars, &base_, sizeof vars);
        setFileVersions("6.1", "6.1");
        int accepted = 0;
        for (std::string line : splitLines(text)) {
            while (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.size() > 253)
                continue;  // refused whole by the file reader
            std::memcpy(&before, &vars, sizeof vars);
            if (parseSettingsLine(line.c_str(), vars))
                ++accepted;
            else
                ASSERT_EQ(std::memcmp(&before, &vars, sizeof vars), 0) << "refused line changed the image: " << line;
        }
        const std::string file = path("fuzz.set");
        writeBytes(file, text);
        std::memcpy(&whole, &base_, sizeof whole);
        setFileVersions("6.1", "6.1");
        EXPECT_EQ(loadSettingsFile(file, whole), accepted);
        EXPECT_EQ(std::memcmp(&whole, &vars, sizeof vars), 0);
    }

    int loadReadings(const std::string& text, ReadingsRecord& record)
    {
        const std::string file = path("fuzz.rea");
        writeBytes(file, text);
        return loadReadingsFile(file, record);
    }

    InstrumentVars base_{};
};

TEST_F(Robustness, DamagedSettingsFiles)
{
    const std::string file = path("valid.set");
    ASSERT_TRUE(writeSettingsFile(file, sampleImage(3), DEMO_INSTRUMENT_TIME));
    const std::string valid = readBytes(file);
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        checkSettingsText(mutate(valid));
        if (HasFatalFailure())
            return;
    }
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        checkSettingsText(randomBytes(3000, true));
        if (HasFatalFailure())
            return;
    }
}

TEST_F(Robustness, TruncatedSettingsFiles)
{
    const std::string file = path("valid.set");
    ASSERT_TRUE(writeSettingsFile(file, sampleImage(2), DEMO_INSTRUMENT_TIME));
    const std::string valid = readBytes(file);
    for (std::size_t n = 0; n < valid.size(); n += 7) {
        SCOPED_TRACE(n);
        checkSettingsText(valid.substr(0, n));
        if (HasFatalFailure())
            return;
    }
}

TEST_F(Robustness, DamagedAndTruncatedReadingsFiles)
{
    const std::string file = path("valid.rea");
    ASSERT_TRUE(writeReadingsFile(file, sampleReadings(), sampleImage(3), DEMO_INSTRUMENT_TIME));
    const std::string valid = readBytes(file);
    const std::size_t lastRow = valid.rfind("\n63 ") + 1;
    for (std::size_t n = 0; n < valid.size(); n += 5) {
        SCOPED_TRACE(n);
        ReadingsRecord r{};
        const int result = loadReadings(valid.substr(0, n), r);
        // A cut inside the last row may still leave a readable row 63.
        if (n < lastRow)
            EXPECT_EQ(result, 2);
        else
            EXPECT_TRUE(result == 0 || result == 2);
    }
    for (int round = 0; round < 200; ++round) {
        ReadingsRecord r{};
        const int result = loadReadings(round % 4 == 0 ? randomBytes(4000, true) : mutate(valid), r);
        EXPECT_TRUE(result == 0 || result == 2) << result;
    }
}

// Lines no pattern can take, put between the lines of a valid file, change
// nothing: both readers give the same image as from the clean file.
TEST_F(Robustness, RefusedLinesBetweenValidOnesChangeNothing)
{
    auto junk = [this] {
        std::string line = randomBytes(1 + random() % 300, false);
        line[0] = 'Z';  // neither a group, a comment, a sign nor a digit
        return line + (random() % 2 ? "\r\n" : "\n");
    };
    auto interleave = [&](const std::string& text) {
        std::string out;
        bool first = true;
        for (const std::string& line : splitLines(text)) {
            out += line + "\n";
            if (!first)  // the readings file's first line stays first
                out += junk();
            first = false;
        }
        return out;
    };

    const std::string setFile = path("clean.set");
    ASSERT_TRUE(writeSettingsFile(setFile, sampleImage(3), DEMO_INSTRUMENT_TIME));
    const std::string settings = readBytes(setFile);
    static InstrumentVars clean;
    static InstrumentVars noisy;
    std::memset(&clean, 0, sizeof clean);
    std::memset(&noisy, 0, sizeof noisy);
    const int count = loadSettingsFile(setFile, clean);
    writeBytes(setFile, interleave(settings));
    EXPECT_EQ(loadSettingsFile(setFile, noisy), count);
    EXPECT_EQ(std::memcmp(&clean, &noisy, sizeof clean), 0);

    const std::string reaFile = path("clean.rea");
    ASSERT_TRUE(writeReadingsFile(reaFile, sampleReadings(), sampleImage(3), DEMO_INSTRUMENT_TIME));
    const std::string readings = readBytes(reaFile);
    ReadingsRecord a{};
    ReadingsRecord b{};
    std::memset(&a, 0, sizeof a);
    std::memset(&b, 0, sizeof b);
    ASSERT_EQ(loadReadingsFile(reaFile, a), 0);
    ASSERT_EQ(loadReadings(interleave(readings), b), 0);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

}  // namespace
