// The sending codec over a real link: a serial port opened on the slave side
// of a pseudo-terminal, its output read back on the master side and split by
// the fake analyser's own decoder.
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale.h>
#include <random>

#include "frame_cases.h"
#include "link/protocol.h"
#include "link/serial.h"
#include "tests/support/fake_frames.h"
#include "tests/support/pty.h"
#include "tests/support/ring_feed.h"
#include "tests/support/short_timings.h"

using fakeframes::Lines;

namespace {

// These tests drive the sending codec through a real port and compare the bytes that come out with
// what the fake analyser's code expects. SendLink owns the pseudo-terminal and the open port, and
// its capture() returns one sent frame as raw text. The fixtures set the locale first and open the
// link second, so every frame is formatted under the locale being tested. A frame has to be
// captured before the next one is sent, because the checks expect exactly one frame per capture.
// The last test also feeds a sent frame back through the receiving codec.
constexpr int kTestCode = 100;

class SendLink {
public:
    SendLink()
    {
        // The pseudo-terminal takes the number one above the port index, so index 10 pairs with
        // 11. This must happen before the open, which looks the port up by its index.
        pty_.assignTo(kPort + 1);
        opened_ = openComPort(kPort, 9600) == 1;
    }
    // The body runs before the members are destroyed, so the port closes while the pseudo-terminal
    // and the short timings still exist.
    ~SendLink() { closeLink(); }

    bool opened() const { return opened_; }

    // What the program wrote, up to the end of a whole frame (a text field
    // may hold "<E>>" too, so the frame must also split).
    std::string capture()
    {
        return pty_.readMasterUntil(3000, isWholeFrame);
    }

private:
    static bool isWholeFrame(const std::string& bytes)
    {
        // The size test comes first because size() - 6 is unsigned and would wrap round on a
        // shorter string. The six bytes are the trailer with its line end; the split then rejects
        // a text that merely ends like a frame.
        return bytes.size() >= 6 && bytes.compare(bytes.size() - 6, 6, "<E>>\r\n") == 0 &&
               fakeframes::split(bytes).has_value();
    }

public:

private:
    static constexpr std::uint8_t kPort = 10;  // COM11
    ShortLinkTimings timings_;  // before the port: its open settles for them
    Pty pty_;
    bool opened_ = false;
};

class SendTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // The locale has to be active before anything is sent. If the machine lacks it, the skip
        // leaves SetUp at once and link_ stays null, which the reset in TearDown tolerates.
        locale_ = std::make_unique<ScopedLocale>(GetParam());
        if (!locale_->active())
            GTEST_SKIP() << missingLocaleText(GetParam());
        link_ = std::make_unique<SendLink>();
        ASSERT_TRUE(link_->opened()) << "openComPort on the pseudo-terminal failed";
    }
    void TearDown() override { link_.reset(); }

    std::unique_ptr<ScopedLocale> locale_;
    std::unique_ptr<SendLink> link_;
};

TEST_P(SendTest, RequestAndStatusFramesOfTheWorkedExamples)
{
    // The expected texts are whole frames: head, code, one line per field, then the checksum in
    // hex directly before the end mark. A request has no fields, so its checksum follows the code
    // line.
    sendRequest(34);
    EXPECT_EQ(link_->capture(), "<<CC>\r\n34\r\n2611<E>>\r\n");

    std::int32_t status = 0;
    sendCodec.begin(254);
    sendCodec.intValue(status);
    sendCodec.end();
    EXPECT_EQ(link_->capture(), "<<CC>\r\n254\r\n0\r\n10d6<E>>\r\n");
}

TEST_P(SendTest, SlotsWriteTheirTextForms)
{
    // Each case pairs a call that sends one field with the text that field must have. The calls
    // are stored rather than run here, because each needs its own begin and end around it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<std::pair<std::function<void()>, std::string>> cases;
    auto add = [&cases](std::function<void()> send, std::string expected) {
        cases.emplace_back(std::move(send), std::move(expected));
    };
    // The lambdas keep their own copy of the value and are mutable because the codec's slots take
    // a non-const reference.
    auto byteCase = [](byte v) { return [v]() mutable { sendCodec.byteValue(v); }; };
    auto intCase = [](std::int32_t v, bool asLong) {
        return [v, asLong]() mutable { asLong ? sendCodec.longValue(v) : sendCodec.intValue(v); };
    };
    // The slots are function pointers held in the codec, so this takes the address of such a
    // member and follows it only when the case runs.
    auto unsignedCase = [](std::uint32_t v, bool (*const* slot)(std::uint32_t&)) {
        return [v, slot]() mutable { (*slot)(v); };
    };
    auto floatCase = [](float v) { return [v]() mutable { sendCodec.floatValue(v); }; };

    add(byteCase(255), "255");
    add(byteCase(0), "0");
    add(intCase(-5, false), "-5");
    add(intCase(std::numeric_limits<std::int32_t>::min(), false), "-2147483648");
    add(intCase(-5, true), "-5");
    add(intCase(2147483647, true), "2147483647");
    // 4294967295 and 3000000000 do not fit a signed 32-bit integer, so a slot that formatted them
    // as signed would print a negative number.
    add(unsignedCase(4294967295u, &sendCodec.uintValue), "4294967295");
    add(unsignedCase(3000000000u, &sendCodec.ulongValue), "3000000000");
    add(unsignedCase(485784400u, &sendCodec.timeValue), "485784400");
    add(unsignedCase(0x1A2Bu, &sendCodec.hexValue), "1a2b");
    add(unsignedCase(0xFFFFFFFFu, &sendCodec.lhexValue), "ffffffff");
    // Floats fill twelve characters: a positive number starts with a space where a negative one
    // has its minus sign.
    add(floatCase(1.2345f), " 1.23450e+00");
    add(floatCase(-1.2345f), "-1.23450e+00");
    add(floatCase(123456.7f), " 1.23457e+05");
    add(floatCase(1e-5f), " 1.00000e-05");
    // 1.1e-30 is still written in full, while 1e-31 of either sign falls below the limit and
    // becomes "0.0". NaN is also sent as "0.0", but infinity keeps its name, padded to twelve
    // characters.
    add(floatCase(1.1e-30f), " 1.10000e-30");
    add(floatCase(FLT_MAX), " 3.40282e+38");
    add(floatCase(1e-31f), "0.0");
    add(floatCase(-1e-31f), "0.0");
    add(floatCase(0.0f), "0.0");
    add(floatCase(nan), "0.0");
    add(floatCase(inf), "         inf");
    add([] { char t[] = "abc"; sendCodec.stringValue(t, 16); }, "abc");
    // The limit counts characters sent: of these 19, the first 16 go out and XYZ is dropped. The
    // empty text in the next case must still produce one field.
    add([] { char t[] = "0123456789abcdefXYZ"; sendCodec.stringValue(t, 16); }, "0123456789abcdef");
    add([] { char t[] = ""; sendCodec.stringValue(t, 16); }, "");

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i) + ", expected '" + cases[i].second + "'");
        sendCodec.begin(kTestCode);
        cases[i].first();
        sendCodec.end();
        const auto frame = fakeframes::split(link_->capture());
        ASSERT_TRUE(frame.has_value());
        EXPECT_TRUE(frame->crcOk);
        ASSERT_EQ(frame->fields.size(), 1u);
        EXPECT_EQ(frame->fields[0], cases[i].second);
    }
}

TEST_P(SendTest, FloatsMatchPrintfInTheCLocale)
{
    // The expected texts come from snprintf, which follows the thread's locale. This separate C
    // locale gives them a decimal point even when the test runs under a decimal comma.
    const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    ASSERT_NE(cLocale, static_cast<locale_t>(nullptr));
    std::mt19937 random(99);
    for (int batch = 0; batch < 4; ++batch) {
        std::vector<float> values;
        sendCodec.begin(kTestCode);
        for (int i = 0; i < 300; ++i) {
            // Random bit patterns reach tiny, huge and negative numbers alike. Patterns that are
            // infinite or NaN are replaced by 1.0, since the plain printf rule below does not
            // cover them.
            std::uint32_t bits = random();
            float v;
            std::memcpy(&v, &bits, sizeof v);
            if (!std::isfinite(v))
                v = 1.0f;
            values.push_back(v);
            sendCodec.floatValue(v);
        }
        sendCodec.end();
        const auto frame = fakeframes::split(link_->capture());
        ASSERT_TRUE(frame.has_value());
        ASSERT_EQ(frame->fields.size(), values.size());
        // The switch happens only after the batch has been sent and captured, so the codec itself
        // has worked under the tested locale.
        const locale_t previous = uselocale(cLocale);
        for (std::size_t i = 0; i < values.size(); ++i) {
            char expected[32];
            if (std::fabs(static_cast<double>(values[i])) < 1e-30)
                std::snprintf(expected, sizeof expected, "%s", "0.0");
            else
                std::snprintf(expected, sizeof expected, "%12.5e", static_cast<double>(values[i]));
            EXPECT_EQ(frame->fields[i], expected) << "bits of value " << i;
        }
        // The tested locale must be back before the next batch is sent, and the C locale must no
        // longer be in use when it is freed.
        uselocale(previous);
    }
    freelocale(cLocale);
}

INSTANTIATE_TEST_SUITE_P(Locales, SendTest, ::testing::Values("C", kDecimalCommaLocale), localeName);

// ---------------------------------------------------------------------------

using Param = std::tuple<int, const char*>;

// Does the same set-up as SendTest, but its parameter pairs a frame code with a locale, so every
// frame is sent under both.
class FrameSendTest : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        locale_ = std::make_unique<ScopedLocale>(std::get<1>(GetParam()));
        if (!locale_->active())
            GTEST_SKIP() << missingLocaleText(std::get<1>(GetParam()));
        link_ = std::make_unique<SendLink>();
        ASSERT_TRUE(link_->opened()) << "openComPort on the pseudo-terminal failed";
    }
    void TearDown() override { link_.reset(); }

    std::unique_ptr<ScopedLocale> locale_;
    std::unique_ptr<SendLink> link_;
};

TEST_P(FrameSendTest, ProductFrameDecodesToTheSameValuesInTheFake)
{
    const FrameCase& c = frameCase(std::get<0>(GetParam()));
    for (int seed : {1, 2}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        c.send(seed);
        const std::string raw = link_->capture();
        const auto frame = fakeframes::split(raw);
        ASSERT_TRUE(frame.has_value()) << raw;
        EXPECT_EQ(frame->code, c.code);
        EXPECT_TRUE(frame->crcOk);
        EXPECT_EQ(frame->fields.size(), c.lines);
        Lines asFake;
        // decodeSent returns an empty text on success and fills asFake with the lines the fake
        // would write for the decoded values. Those must equal the fake's own sample for the same
        // seed.
        EXPECT_EQ(c.decodeSent(frame->fields, asFake), "");
        EXPECT_EQ(asFake, c.sampleLines(seed));
    }
}

INSTANTIATE_TEST_SUITE_P(AllFrames, FrameSendTest,
                         ::testing::Combine(::testing::ValuesIn(allFrameCodes()),
                                            ::testing::Values("C", kDecimalCommaLocale)),
                         frameLocaleName);

// ---------------------------------------------------------------------------

TEST(FrameMarksInTexts, DoNotOpenCloseOrSplitASentFrame)
{
    InfoVars info{};
    fakeframes::fillSample(info, 1);
    // The marks overwrite sample texts after the fill. "10d6<E>>" is the hardest of them, as it
    // looks like a checksum followed by a trailer.
    std::strcpy(info.passw, "<E>>");
    std::strcpy(info.laserID, "<<CC>");
    std::strcpy(info.verName, "10d6<E>>");
    std::strcpy(info.modemStr, "AT<<CC>x<E>>");
    std::string raw;
    {
        // The inner block closes the port before the frame is fed back below, so the ring then
        // holds only the bytes put there by hand.
        SendLink link;
        ASSERT_TRUE(link.opened());
        ASSERT_TRUE(xferInfoFrame(sendCodec, info));
        raw = link.capture();
    }
    const auto frame = fakeframes::split(raw);
    ASSERT_TRUE(frame.has_value()) << raw;
    EXPECT_TRUE(frame->crcOk);
    EXPECT_EQ(frame->fields, fakeframes::encode(info));

    // The product reads its own frame back whole.
    resetInputRing();
    // A smaller count would mean that the ring did not take the whole frame, and the read below
    // would fail for that reason alone.
    ASSERT_EQ(feedInput(raw), raw.size());
    InfoVars back{};
    EXPECT_TRUE(xferInfoFrame(receiveCodec, back));
    EXPECT_EQ(fakeframes::encode(back), fakeframes::encode(info));
    resetInputRing();
}

}  // namespace
