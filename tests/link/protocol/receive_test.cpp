// The receiving codec, fed through the input ring with no link open, so that
// every time-out ends at once.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <random>

#include "frame_cases.h"
#include "link/input_ring.h"
#include "link/protocol.h"
#include "link/serial.h"
#include "tests/support/fake_frames.h"
#include "tests/support/ring_feed.h"
#include "tests/support/short_timings.h"

using fakeframes::Lines;

namespace {

constexpr int kTestCode = 100;  // a code of no real frame, for single fields

// Base of the suites that run once per locale, since number parsing in the C library follows the
// locale's decimal sign. Tests share the global ring, so it is emptied around each one.
class ReceiveTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        locale_ = std::make_unique<ScopedLocale>(GetParam());
        if (!locale_->active())
            GTEST_SKIP() << missingLocaleText(GetParam());
        closeLink();
        resetInputRing();
    }
    void TearDown() override { resetInputRing(); }

    // The assertion can only leave this function, not the test that called it; it catches bytes
    // that did not fit into the ring.
    static void feed(const std::string& bytes) { ASSERT_EQ(feedInput(bytes), bytes.size()); }

    ShortLinkTimings timings_;
    std::unique_ptr<ScopedLocale> locale_;
};

// GoogleTest instantiates each fixture class separately, so every suite derived from ReceiveTest
// needs its own line with this macro.
#define KX_LOCALE_SUITE(suite) \
    INSTANTIATE_TEST_SUITE_P(Locales, suite, ::testing::Values("C", kDecimalCommaLocale), localeName)

// ---------------------------------------------------------------------------

TEST(Crc, CheckValuesAndTheFakeAgree)
{
    // The last argument is the starting value, which lets a sum continue over several pieces. With
    // an empty text, crcText gives the starting value back.
    EXPECT_EQ(crc16("123456789", 9, 0), 0x31c3);
    EXPECT_EQ(crcText(0, "123456789"), 0x31c3);
    EXPECT_EQ(fakeframes::crc("123456789"), 0x31c3);
    EXPECT_EQ(crcText(0x1234, ""), 0x1234);
    // The worked examples: the settings request and a status frame with status 0.
    EXPECT_EQ(crcText(0, "34"), 0x2611);
    // The code and the field are summed as bare text, without mark or line ends. "254" followed by
    // "0" gives 10d6, the checksum a status frame with 0 carries.
    EXPECT_EQ(crcText(crcText(0, "254"), "0"), 0x10d6);

    // A fixed seed repeats the same data on every run. Lengths go from 0 to 299 and bytes take any
    // value, including zero and those that are negative as a signed char.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string data(random() % 300, '\0');
        for (char& c : data)
            c = static_cast<char>(random());
        // Summing in two pieces must equal the fake's sum over the whole. The test for empty data
        // avoids a division by zero in the remainder.
        const std::size_t cut = data.empty() ? 0 : random() % data.size();
        const std::uint16_t first = crc16(data.data(), cut, 0);
        EXPECT_EQ(crc16(data.data() + cut, data.size() - cut, first), fakeframes::crc(data)) << "round " << round;
    }
}

// ---------------------------------------------------------------------------
// The trailer

struct TrailerCase {
    const char* name;
    std::string trailer;  // the line after the field; "" for none at all
    bool ok;
    int error;            // the trailer bits of frameError
    // Stands last with a default, so only the row with a damaged field has to name it.
    const char* status = "0";  // the frame's one field
};

class TrailerTest : public ReceiveTest {};

TEST_P(TrailerTest, ClassesOfTrailer)
{
    const Lines fields{"0"};
    // The rows below are written out as variations of this text, so the test stops if the fake's
    // checksum is not the expected one.
    const std::string good = fakeframes::trailer(254, fields);
    ASSERT_EQ(good, "10d6<E>>");
    // A line with the whole end mark in its place fails, if at all, with the checksum bit; a line
    // without it fails with the trailer bit. An end mark with nothing before it is accepted
    // without any comparison.
    const TrailerCase cases[] = {
        {"matching checksum", good, true, 0},
        {"end mark alone", "<E>>", true, 0},
        {"upper-case checksum", "10D6<E>>", true, 0},
        // Each hex digit is compared, not the low ones alone.
        {"first digit off", "00d6<E>>", false, FRAME_ERROR_CHECKSUM},
        {"second digit off", "11d6<E>>", false, FRAME_ERROR_CHECKSUM},
        {"third digit off", "10e6<E>>", false, FRAME_ERROR_CHECKSUM},
        {"one bit off", "10d7<E>>", false, FRAME_ERROR_CHECKSUM},
        // "37" sums to d7d6: the same low byte as the checksum sent for "0".
        {"field damaged under an intact checksum", good, false, FRAME_ERROR_CHECKSUM, "37"},
        {"no hex digits", "xyz<E>>", false, FRAME_ERROR_CHECKSUM},
        {"end mark cut", "10d6<E>", false, FRAME_ERROR_TRAILER},
        {"no end mark in 8 characters", "10d6xxxx<E>>", false, FRAME_ERROR_TRAILER},
        {"short line", "<E>", false, FRAME_ERROR_TRAILER},
        {"missing", "", false, FRAME_ERROR_TRAILER},
    };
    for (const TrailerCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetInputRing();
        std::string raw = fakeframes::frameWithTrailer(254, {c.status}, c.trailer);
        // An empty trailer would still leave its "\r\n", which reads as an empty line. Removing
        // those two bytes lets the input end right after the field.
        if (c.trailer.empty())
            raw.resize(raw.size() - 2);  // no trailer line at all
        feed(raw);
        // 99 is the status of no row, so the comparison below proves that the field was read.
        std::int32_t status = 99;
        ASSERT_TRUE(receiveCodec.begin(254));
        // begin and intValue succeed even in the damaged frames. The value is stored before the
        // trailer is seen, and only end() tells whether it can be used.
        ASSERT_TRUE(receiveCodec.intValue(status));
        EXPECT_EQ(std::to_string(status), c.status);
        EXPECT_EQ(receiveCodec.end(), c.ok);
        // Only these two bits are compared; other bits in frameError do not affect the result.
        EXPECT_EQ(codecState.frameError & (FRAME_ERROR_CHECKSUM | FRAME_ERROR_TRAILER), c.error);
    }
}
KX_LOCALE_SUITE(TrailerTest);

TEST(ParseTexts, DecimalHexAndTrailer)
{
    // Reading stops at the first character that is no digit. A sign is not taken as part of the
    // number, so "-5" gives 0.
    EXPECT_EQ(parseDecimal(" 12ab"), 12u);
    EXPECT_EQ(parseDecimal("-5"), 0u);
    EXPECT_EQ(parseDecimal("\t\t4294967295"), 4294967295u);
    EXPECT_EQ(parseDecimal("4294967296"), 0u);  // wraps modulo 2^32
    EXPECT_EQ(parseDecimal("\n5"), 0u);         // only blanks and tabs are skipped
    EXPECT_EQ(parseHex("\t1aF "), 0x1AFu);
    // There is no prefix rule: the "0" is read and the "x" ends the number.
    EXPECT_EQ(parseHex("0x10"), 0u);
    EXPECT_EQ(parseHex("FFFFFFFF"), 0xFFFFFFFFu);
    // Nine digits keep the low 32 bits, so the leading 1 is pushed out.
    EXPECT_EQ(parseHex("123456789"), 0x23456789u);
    EXPECT_EQ(parseHex("+1"), 0u);

    // Kind 0 has no end mark, 1 begins with it, 2 has text before it that is no number, and 3 has
    // a checksum before it. Unlike parseHex, the checksum accepts a minus sign and "0x", and a
    // number too large stops at the 32-bit maximum instead of wrapping.
    struct {
        const char* text;
        int kind;
        std::int32_t value;
    } const trailers[] = {
        {"abcd", 0, 0},        {"<E>>", 1, 0},          {"<E>>12", 1, 0},      {"xyz<E>>", 2, 0},
        {"10d6<E>>", 3, 0x10d6}, {" 1A<E>>", 3, 0x1a},  {"-1<E>>", 3, -1},     {"0x1f<E>>", 3, 0x1f},
        {"fffffffff<E>>", 3, std::numeric_limits<std::int32_t>::max()},
    };
    for (const auto& t : trailers) {
        std::int32_t value = 0;
        EXPECT_EQ(parseTrailer(t.text, &value), t.kind) << t.text;
        // The value counts only for kind 3; the zeros in the other rows are fillers.
        if (t.kind == 3) {
            EXPECT_EQ(value, t.value) << t.text;
        }
    }
}

// ---------------------------------------------------------------------------
// The value slots

// Reads one field line with the named slot into a variable that starts as
// `initial`; the value comes back as a double (exact for every 32-bit slot).
bool readSlot(const std::string& slot, double initial, double& result)
{
    // The reading functions work on receiveCodec, so the caller must have fed a frame and called
    // begin first.
    const FrameCodec& c = receiveCodec;
    bool ok = false;
    if (slot == "byte") {
        auto v = static_cast<byte>(initial);
        ok = c.byteValue(v);
        result = v;
    } else if (slot == "int" || slot == "long") {
        // Both slots use a 32-bit variable, so "long" gets no wider range here than "int".
        auto v = static_cast<std::int32_t>(initial);
        ok = slot == "int" ? c.intValue(v) : c.longValue(v);
        result = v;
    } else if (slot == "uint" || slot == "ulong" || slot == "time" || slot == "hex" || slot == "lhex") {
        auto v = static_cast<std::uint32_t>(initial);
        // The slots are callable members of one type, so the chosen one can be copied into fn and
        // called without naming the codec again.
        auto fn = slot == "uint" ? c.uintValue
                  : slot == "ulong" ? c.ulongValue
                  : slot == "time"  ? c.timeValue
                  : slot == "hex"   ? c.hexValue
                                    : c.lhexValue;
        ok = fn(v);
        result = v;
    } else if (slot == "float") {
        auto v = static_cast<float>(initial);
        ok = c.floatValue(v);
        result = v;
    } else {
        // A misspelt slot name is reported here; ok stays false and result is not written.
        ADD_FAILURE() << "no slot " << slot;
    }
    return ok;
}

struct SlotCase {
    const char* slot;
    std::string line;
    double expected;
};

class SlotTest : public ReceiveTest {
protected:
    // Puts the line into a complete frame of its own and also checks end(), so an odd number text
    // must not count as a frame error. initial is what the variable holds before the read, which
    // matters for empty lines.
    void check(const SlotCase& c, double initial)
    {
        SCOPED_TRACE(std::string(c.slot) + " '" + c.line + "'");
        resetInputRing();
        feed(fakeframes::frame(kTestCode, {c.line}));
        ASSERT_TRUE(receiveCodec.begin(kTestCode));
        double value = 0;
        ASSERT_TRUE(readSlot(c.slot, initial, value));
        EXPECT_EQ(value, c.expected);
        EXPECT_TRUE(receiveCodec.end()) << "frameError " << codecState.frameError;
    }
};

TEST_P(SlotTest, ReceivedLinesConvertAsTheirSlot)
{
    // A float text beyond the range becomes infinity and keeps its sign, unlike the int slots,
    // which stop at their limits.
    const double inf = std::numeric_limits<float>::infinity();
    // A byte keeps the low 8 bits: 300 - 256 = 44, and -1 becomes 255. Unsigned slots wrap, so
    // 4294967296 gives 0, and they take no sign. Very small floats turn into 0, with the border
    // between 1e-31 and 1.1e-30, and so does "nan". "1,5" must give 1 under the decimal-comma
    // locale too.
    const SlotCase cases[] = {
        {"byte", "300", 44},
        {"byte", "-1", 255},
        {"byte", "  7", 7},
        {"byte", "+5", 5},
        {"byte", "12abc", 12},
        {"byte", "abc", 0},
        {"int", "-2147483648", -2147483648.0},
        {"int", "2147483647", 2147483647},
        {"int", "99999999999", 2147483647},  // a 32-bit result, not a 64-bit one
        {"int", "-99999999999", -2147483648.0},
        {"int", " -17x", -17},
        {"long", "-5", -5},
        {"long", "4294967297", 2147483647},
        {"uint", "4294967295", 4294967295.0},
        {"uint", "4294967296", 0},
        {"uint", "-5", 0},
        {"uint", " 12ab", 12},
        {"ulong", "\t3000000000", 3000000000.0},
        {"time", "485784400", 485784400},
        {"hex", "1a2b", 0x1a2b},
        {"hex", "1A2B", 0x1a2b},
        {"hex", "0x10", 0},
        {"lhex", "\t1aF ", 0x1af},
        {"lhex", "ffffffff", 4294967295.0},
        {"float", " 1.23450e+00", 1.2345f},
        {"float", "-3.5", -3.5f},
        {"float", "1.5", 1.5f},
        {"float", "1,5", 1.0f},  // a decimal comma is no part of the number
        {"float", "1e-35", 0.0f},
        {"float", "1e-31", 0.0f},
        {"float", "-1e-31", 0.0f},
        {"float", "1.1e-30", 1.1e-30f},
        {"float", "nan", 0.0f},
        {"float", "3.40282e+38", 3.40282e38f},
        {"float", "3.4028235e+38", FLT_MAX},
        {"float", "1e39", inf},
        {"float", "-1e300", -inf},
        {"float", "abc", 0.0f},
    };
    // No row expects 77, so a slot that stored nothing would fail its row.
    for (const SlotCase& c : cases)
        check(c, 77);
}

TEST_P(SlotTest, EmptyLineLeavesTheValue)
{
    // An empty line counts as a successful read that stores nothing, so the starting 77 comes back
    // from each slot.
    for (const char* slot : {"byte", "int", "long", "uint", "ulong", "time", "hex", "lhex", "float"})
        check({slot, "", 77}, 77);
    // The small-magnitude rule still applies to the value left there.
    check({"float", "", 0.0}, 1e-35);
}
KX_LOCALE_SUITE(SlotTest);

class TextSlotTest : public ReceiveTest {};

TEST_P(TextSlotTest, TextsAreCutToTheirFieldAndLongLinesSplit)
{
    // 130 characters, three more than the reader takes as one line.
    const std::string longLine = std::string(127, 'a') + "bcd";
    // Five lines are sent but six are read below, because the long one arrives as two.
    feed(fakeframes::frame(kTestCode, {"0123456789abcdefXYZ", "", longLine, "x<E>>", "<<CC>"}));
    ASSERT_TRUE(receiveCodec.begin(kTestCode));
    char text[17];
    // Filling the whole buffer with '#' means that no zero byte is there beforehand, so the
    // terminator seen below was written by the read.
    std::memset(text, '#', sizeof text);
    // The size given is the number of characters without the terminator, hence 16 for an array of
    // 17.
    ASSERT_TRUE(receiveCodec.stringValue(text, 16));
    EXPECT_STREQ(text, "0123456789abcdef");
    ASSERT_TRUE(receiveCodec.stringValue(text, 16));
    EXPECT_STREQ(text, "0123456789abcdef") << "an empty line leaves the text";
    ASSERT_TRUE(receiveCodec.stringValue(text, 16));
    EXPECT_STREQ(text, "aaaaaaaaaaaaaaaa");
    // The rest of the over-long line is the next line.
    ASSERT_TRUE(receiveCodec.stringValue(text, 16));
    EXPECT_STREQ(text, "bcd");
    // Frame marks inside a field are field text.
    ASSERT_TRUE(receiveCodec.stringValue(text, 16));
    EXPECT_STREQ(text, "x<E>>");
    ASSERT_TRUE(receiveCodec.stringValue(text, 16));
    EXPECT_STREQ(text, "<<CC>");
    EXPECT_TRUE(receiveCodec.end()) << "the checksum covers every byte; frameError " << codecState.frameError;
}

TEST_P(TextSlotTest, FieldLineWithoutLineEndFails)
{
    // The head is complete, so begin succeeds; the field has text but no line end. The read must
    // report failure and not pass "abc" on as a whole field.
    feed("<<CC>\r\n100\r\nabc");
    ASSERT_TRUE(receiveCodec.begin(kTestCode));
    char text[17] = "keep";
    EXPECT_FALSE(receiveCodec.stringValue(text, 16));
}
KX_LOCALE_SUITE(TextSlotTest);

// ---------------------------------------------------------------------------
// Heads and status frames

class HeadTest : public ReceiveTest {};

// Two readers share one ring. A reader that meets the wrong kind of frame must put its position
// back, so that the other can still read the frame from its first byte.
TEST_P(HeadTest, StatusFrameAndDataFrameAreLeftForTheReaderThatWantsThem)
{
    GuardVars guard{};
    fakeframes::fillSample(guard, 3);
    const std::string data = fakeframes::frame(25, fakeframes::encode(guard));
    const std::string status = fakeframes::frame(254, {"-3"});

    // A status frame where a data frame is expected stays unread.
    feed(status);
    GuardVars target{};
    EXPECT_FALSE(xferGuardFrame(receiveCodec, target));
    // The full length is unread again, although the reader had to look at the mark and the code to
    // refuse the frame.
    EXPECT_EQ(unreadInput(), status.size());
    int value = 0;
    EXPECT_TRUE(readAck(&value));
    EXPECT_EQ(value, -3);
    EXPECT_EQ(codecState.lastACKstatus, -3);

    // A data frame where a status frame is expected stays unread too.
    resetInputRing();
    feed(data);
    value = 0;
    EXPECT_FALSE(readAck(&value));
    // Without a status frame, both the caller's value and lastACKstatus become ACK_NONE. The -3
    // from the first half must not remain there as if it were a new answer.
    EXPECT_EQ(value, ACK_NONE);
    EXPECT_EQ(codecState.lastACKstatus, ACK_NONE);
    EXPECT_EQ(unreadInput(), data.size());
    EXPECT_TRUE(xferGuardFrame(receiveCodec, target));
    EXPECT_EQ(fakeframes::encode(target), fakeframes::encode(guard));
    // Zero here shows that refused and accepted reads alike removed the positions they saved.
    EXPECT_EQ(linkState.com.savedCount, 0);
}

// Gas line frames have the same layout, so only the code tells them apart. Code 45 offered to a
// reader that wants 43 must fail before any field is stored.
TEST_P(HeadTest, OtherGaslineCodeFailsAtTheHead)
{
    GaslineVars line{};
    fakeframes::fillSample(line, 5);
    const std::string reply = fakeframes::frame(45, fakeframes::encode(line));
    feed(reply);
    GaslineVars target{};
    // A different seed makes a stray write visible in the byte comparison.
    fakeframes::fillSample(target, 6);
    unsigned char before[sizeof target];
    std::memcpy(before, &target, sizeof target);
    EXPECT_FALSE(xferGaslineFrame(receiveCodec, target, 43));
    EXPECT_EQ(std::memcmp(before, &target, sizeof target), 0);
    EXPECT_EQ(unreadInput(), reply.size());
    // The same bytes are accepted under code 45, so the refusal above was due to the code alone.
    EXPECT_TRUE(xferGaslineFrame(receiveCodec, target, 45));
}

TEST_P(HeadTest, GarbageAndControlsBeforeTheHeadAreSkipped)
{
    // "<<C" begins like the mark and is broken off by the "<" of the real one. The search has to
    // start again at that very character, or it would miss the mark.
    feed("\r\n\x01\x02junk<<C<<CC>\r\n254\r\n0\r\n10d6<E>>\r\n");
    int value = -1;
    EXPECT_TRUE(readAck(&value));
    EXPECT_EQ(value, 0);

    // The code line converts as a signed decimal; 0 accepts any code.
    resetInputRing();
    // The frame has no field lines; begin reads only the mark and the code.
    feed(fakeframes::frame(31, {}));
    EXPECT_TRUE(receiveCodec.begin(0));
    resetInputRing();
    EXPECT_FALSE(receiveCodec.begin(0)) << "nothing came";
}

// Fixes the frame byte for byte, so a change in the fake's line ends or checksum is noticed here
// as well as in the decoder.
TEST_P(HeadTest, StatusFrameOfTheWorkedExample)
{
    const std::string raw = fakeframes::frame(254, {"0"});
    EXPECT_EQ(raw, "<<CC>\r\n254\r\n0\r\n10d6<E>>\r\n");
    feed(raw);
    // Starts at -1 so that the 0 expected below must have been written by readAck.
    int value = -1;
    EXPECT_TRUE(readAck(&value));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(codecState.frameError, 0);
}
KX_LOCALE_SUITE(HeadTest);

}  // namespace
