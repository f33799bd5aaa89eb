// Damaged input of every kind through the receiving codec, for every frame
// code: nothing may crash (the sanitizers watch), a failed copy-rule frame
// must leave the record exactly as it was, and every saved read position is
// given back.
#include <gtest/gtest.h>

#include <random>

#include "frame_cases.h"
#include "link/input_ring.h"
#include "link/serial.h"
#include "tests/support/fake_frames.h"
#include "tests/support/ring_feed.h"
#include "tests/support/short_timings.h"

namespace {

class RobustnessTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        closeLink();
        resetInputRing();
    }
    void TearDown() override { resetInputRing(); }

    const FrameCase& frame() const { return frameCase(GetParam()); }

    // Receives what was fed and checks the rules that hold for any input.
    void receiveAndCheck(const std::string& what, bool mustFail)
    {
        SCOPED_TRACE(what);
        const ReceiveOutcome out = frame().receive(3);
        if (mustFail) {
            EXPECT_FALSE(out.ok);
        }
        if (frame().copyRule && !out.ok) {
            EXPECT_TRUE(out.untouched) << "a failed frame changed the caller's record";
        }
        EXPECT_EQ(out.savedPositions, 0);
        resetInputRing();
    }

    ShortLinkTimings timings_;
    std::mt19937 random_{20240611};
};

// Bytes that come near a frame: marks, digits, line ends and noise.
std::string noise(std::mt19937& random, std::size_t length)
{
    static const char* const pieces[] = {"<<CC>", "<E>>", "\r\n", "\r", "\n", "\0", "-", "1", "35", "254",
                                         " 1.23450e+00", "ffff", "<<C", "E>>", "\x7f", "\xff"};
    std::string text;
    while (text.size() < length) {
        if (random() % 3 == 0)
            text += static_cast<char>(random());
        else {
            const char* piece = pieces[random() % std::size(pieces)];
            text += piece[0] == '\0' ? std::string(1, '\0') : std::string(piece);
        }
    }
    return text;
}

TEST_P(RobustnessTest, RandomBytes)
{
    const std::string head = "<<CC>\r\n" + std::to_string(frame().code) + "\r\n";
    for (int round = 0; round < 30; ++round) {
        std::string bytes = noise(random_, random_() % 700);
        if (round % 2)
            bytes = head + bytes;  // past the head, into the fields
        feedInput(bytes);
        receiveAndCheck("round " + std::to_string(round), false);

        feedInput(bytes);
        int status = 0;
        if (!readAck(&status)) {
            EXPECT_EQ(status, ACK_NONE);
        }
        EXPECT_EQ(linkState.com.savedCount, 0);
        resetInputRing();
    }
}

TEST_P(RobustnessTest, FramesCutAnywhere)
{
    const std::string raw = fakeframes::frame(frame().code, frame().sampleLines(1));
    for (int round = 0; round < 40; ++round) {
        // Up to the trailer's line end; a frame cut there is complete.
        const std::size_t cut = random_() % (raw.size() - 2);
        feedInput(raw.substr(0, cut));
        receiveAndCheck("cut at " + std::to_string(cut), true);
    }
}

TEST_P(RobustnessTest, OverLongLines)
{
    const fakeframes::Lines lines = frame().sampleLines(1);
    for (int round = 0; round < 12; ++round) {
        fakeframes::Lines damaged = lines;
        const std::size_t at = random_() % damaged.size();
        const std::size_t length = 127 + random_() % 400;
        damaged[at] = noise(random_, length).substr(0, length);
        for (char& c : damaged[at])
            if (c == '\r' || c == '\n' || c == '\0' || c == '<')
                c = 'x';
        // The codec splits the line, so the frame is one line too long at
        // least; without '<' no piece of it can pass for a trailer.
        feedInput(fakeframes::frame(frame().code, damaged));
        receiveAndCheck("line " + std::to_string(at + 1) + " of " + std::to_string(length), true);
    }
}

INSTANTIATE_TEST_SUITE_P(AllFrames, RobustnessTest, ::testing::ValuesIn(allFrameCodes()),
                         [](const ::testing::TestParamInfo<int>& info) { return frameCase(info.param).name; });

}  // namespace
