// Data frames built by the fake analyser and decoded by the product's
// wrappers: every code, the copy rule and the direct rule.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "frame_cases.h"
#include "link/input_ring.h"
#include "link/serial.h"
#include "tests/support/fake_frames.h"
#include "tests/support/ring_feed.h"
#include "tests/support/short_timings.h"

using fakeframes::Lines;

namespace {

using Param = std::tuple<int, const char*>;  // frame code, locale

// Runs each test once per pair of frame code and locale. The input ring is shared by the whole
// program, so it is emptied both before and after a test.
class FrameReceiveTest : public ::testing::TestWithParam<Param> {
protected:
    // The locale is set first because a skip returns from SetUp at once. The link is closed so
    // that the ring holds just the bytes the test feeds.
    void SetUp() override
    {
        locale_ = std::make_unique<ScopedLocale>(std::get<1>(GetParam()));
        if (!locale_->active())
            GTEST_SKIP() << missingLocaleText(std::get<1>(GetParam()));
        closeLink();
        resetInputRing();
    }
    void TearDown() override { resetInputRing(); }

    const FrameCase& frame() const { return frameCase(std::get<0>(GetParam())); }

    // Checks that the ring took every byte, so a frame too long for it shows up here and not as a
    // puzzling decode error. A failed assertion leaves only this function; the calling test runs
    // on.
    static void feed(const std::string& bytes) { ASSERT_EQ(feedInput(bytes), bytes.size()); }

    ShortLinkTimings timings_;
    // Held by pointer because the locale's name is first read in SetUp. The former locale comes
    // back when the fixture is destroyed, after TearDown.
    std::unique_ptr<ScopedLocale> locale_;
};

TEST_P(FrameReceiveTest, FakeFrameDecodesToTheSameValues)
{
    const FrameCase& c = frame();
    for (int seed : {1, 2}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        resetInputRing();
        const Lines lines = c.sampleLines(seed);
        // Checks the line count in the case table against what the fake really encodes; the
        // cut-short test relies on that count.
        ASSERT_EQ(lines.size(), c.lines);
        feed(fakeframes::frame(c.code, lines));
        // The target starts from another seed, 11 or 12, so a field the decoder skipped would keep
        // its old value and show up in the comparison.
        const ReceiveOutcome out = c.receive(seed + 10);
        EXPECT_TRUE(out.ok) << "frameError " << codecState.frameError;
        EXPECT_EQ(out.after, lines);
        EXPECT_EQ(out.savedPositions, 0);
        // The trailer is complete at its end mark, so the "\r\n" behind it may still be unread.
        EXPECT_LE(unreadInput(), 2u) << "at most the trailer's line end stays";
    }
}

TEST_P(FrameReceiveTest, BadChecksumKeepsOrPartlyFillsTheRecord)
{
    const FrameCase& c = frame();
    const Lines lines = c.sampleLines(1);
    std::string trailer = fakeframes::trailer(c.code, lines);
    // Index 3 is the last of the four checksum digits. It is replaced by a digit sure to differ:
    // "10d6<E>>" would become "10d0<E>>". The frame's shape stays intact, so the checksum is the
    // only thing wrong.
    trailer[3] = trailer[3] == '0' ? '1' : '0';
    feed(fakeframes::frameWithTrailer(c.code, lines, trailer));
    const ReceiveOutcome out = c.receive(2);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(codecState.frameError & FRAME_ERROR_CHECKSUM, FRAME_ERROR_CHECKSUM);
    if (c.copyRule) {
        EXPECT_TRUE(out.untouched);
    } else {
        // Decoded straight into the target: every field line before the trailer landed.
        EXPECT_EQ(out.after, lines);
    }
}

TEST_P(FrameReceiveTest, FrameCutShortKeepsOrPartlyFillsTheRecord)
{
    const FrameCase& c = frame();
    const Lines lines = c.sampleLines(1);
    const Lines start = c.sampleLines(2);
    // Rounds down: 13 lines keep 6, and the single line of code 39 keeps none, so that frame stops
    // right after its code.
    const std::size_t keep = c.lines / 2;
    std::string raw = fakeframes::frame(c.code, lines);
    // Everything up to and including field line `keep`, then silence.
    std::size_t cut = 0;
    // The mark and the code take up two lines before the first field, hence two more line ends
    // than fields kept. With 6 fields kept, the cut falls behind the eighth line end.
    for (std::size_t n = 0; n < keep + 2; ++n)
        cut = raw.find("\r\n", cut) + 2;
    feed(raw.substr(0, cut));
    const ReceiveOutcome out = c.receive(2);
    EXPECT_FALSE(out.ok);
    if (c.copyRule) {
        EXPECT_TRUE(out.untouched);
    } else {
        // Lines that arrived carry the sent values and the rest still hold the start record's.
        // With 87 lines, the first 43 come from seed 1 and the other 44 from seed 2.
        Lines expected(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(keep));
        expected.insert(expected.end(), start.begin() + static_cast<std::ptrdiff_t>(keep), start.end());
        EXPECT_EQ(out.after, expected);
    }
    // A receive that gives up midway must also release the ring positions it saved, or they would
    // pile up over failed frames.
    EXPECT_EQ(out.savedPositions, 0);
}

TEST_P(FrameReceiveTest, EmptyLinesKeepTheCallersValues)
{
    const FrameCase& c = frame();
    Lines lines = c.sampleLines(1);
    const Lines start = c.sampleLines(2);
    Lines expected = lines;
    for (std::size_t i = 0; i < lines.size(); i += 3) {
        lines[i].clear();
        expected[i] = start[i];
    }
    feed(fakeframes::frame(c.code, lines));
    const ReceiveOutcome out = c.receive(2);
    EXPECT_TRUE(out.ok) << "frameError " << codecState.frameError;
    EXPECT_EQ(out.after, expected);
}

// The codes come from the case table, so a new case there is tested here under both locales with
// no change to this file.
INSTANTIATE_TEST_SUITE_P(AllFrames, FrameReceiveTest,
                         ::testing::Combine(::testing::ValuesIn(allFrameCodes()),
                                            ::testing::Values("C", kDecimalCommaLocale)),
                         frameLocaleName);

// ---------------------------------------------------------------------------
// Single frames with a rule of their own

class NamedFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        closeLink();
        resetInputRing();
    }
    void TearDown() override { resetInputRing(); }
    static void feed(const std::string& bytes) { ASSERT_EQ(feedInput(bytes), bytes.size()); }

    ShortLinkTimings timings_;
};

// The two records use different seeds, so the old maxPeltPump can be told from the sent one.
// minDirect shows that the rest of the frame was still taken over.
TEST_F(NamedFrameTest, GuardWithEmptySeventhLineKeepsMaxPeltPump)
{
    GuardVars sent{};
    fakeframes::fillSample(sent, 1);
    Lines lines = fakeframes::encode(sent);
    lines[6].clear();
    feed(fakeframes::frame(25, lines));
    GuardVars guard{};
    fakeframes::fillSample(guard, 2);
    const float before = guard.maxPeltPump;
    EXPECT_TRUE(xferGuardFrame(receiveCodec, guard));
    EXPECT_EQ(guard.maxPeltPump, before);
    EXPECT_EQ(guard.minDirect, sent.minDirect);
}

TEST_F(NamedFrameTest, TextsLongerThanTheirFieldAreCut)
{
    GaslineVars line{};
    fakeframes::fillSample(line, 1);
    Lines lines = fakeframes::encode(line);
    lines[3] = "%12345678901234567.3f";  // concFmt, 20 characters
    feed(fakeframes::frame(43, lines));
    ASSERT_TRUE(xferGaslineFrame(receiveCodec, line, 43));
    // The first 16 characters stay and a terminator follows them; the cut is no frame error.
    EXPECT_STREQ(line.concFmt, "%123456789012345");

    // The first frame may have left its line end behind, so the ring is emptied before the next
    // one.
    resetInputRing();
    InfoVars info{};
    fakeframes::fillSample(info, 1);
    lines = fakeframes::encode(info);
    lines[8] = "192.168.100.200:5001";  // IP.address
    lines[1] = std::string(17, 'p');    // passw, one too many
    feed(fakeframes::frame(29, lines));
    ASSERT_TRUE(xferInfoFrame(receiveCodec, info));
    EXPECT_STREQ(info.IP.address, "192.168.100.200:");
    EXPECT_EQ(std::string(info.passw), std::string(16, 'p'));
}

// The calSign text looks exactly like a trailer line. The receiver therefore has to know the
// trailer by its place after the last field, not by its look.
TEST_F(NamedFrameTest, FrameMarksInsideTextsDoNotSplitTheFrame)
{
    InfoVars info{};
    fakeframes::fillSample(info, 1);
    std::strcpy(info.laserID, "<<CC>");
    std::strcpy(info.verName, "<E>>");
    std::strcpy(info.calSign, "10d6<E>>");
    std::strcpy(info.modemStr, "AT<<CC>x<E>>");
    const Lines lines = fakeframes::encode(info);
    feed(fakeframes::frame(29, lines));
    InfoVars target{};
    ASSERT_TRUE(xferInfoFrame(receiveCodec, target)) << "frameError " << codecState.frameError;
    // Comparing the encoded lines covers the fields that travel and leaves out padding bytes.
    EXPECT_EQ(fakeframes::encode(target), fakeframes::encode(info));
}

TEST_F(NamedFrameTest, MeasureModeAndFullStatusTravelInHex)
{
    MeasureModeRecord mode{{-1.0f, -1.0f, -1.0f}, 0};
    // Read as hex, "1A" is 26; a decimal reading would stop at the letter and give 1.
    feed(fakeframes::frame(69, {"-1.0", "-1.0", "-1.0", "1A"}));
    ASSERT_TRUE(xferMeasureModeFrame(receiveCodec, mode));
    EXPECT_EQ(mode.mode, 0x1a);

    resetInputRing();
    ReadingsRecord readings{};
    Lines lines = fakeframes::encodeReadings(readings, false);
    lines[45] = "1a2b";
    lines[27] = "-5";  // rawCount
    feed(fakeframes::frame(31, lines));
    ASSERT_TRUE(xferReadingsFrame(receiveCodec, readings));
    EXPECT_EQ(readings.fullStatus, 0x1a2bu);
    EXPECT_EQ(readings.rawCount, -5);
}

}  // namespace
