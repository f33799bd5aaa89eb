// Speed detection over a pseudo-terminal: the fake analyser answers only at
// its own rate, so the rates probed show the walk through the table.
#include <gtest/gtest.h>

#include "link/requests.h"
#include "link/serial.h"
#include "tests/support/analyser_peer.h"
#include "tests/support/pty.h"
#include "tests/support/recording_sink.h"
#include "tests/support/short_timings.h"

namespace {

constexpr int COM_NUMBER = 5;

class SpeedTest : public testing::Test {
protected:
    void SetUp() override
    {
        linkState.reset();
        pty.assignTo(COM_NUMBER);
    }
    void TearDown() override { linkState.reset(); }

    std::vector<int> probes()
    {
        std::vector<int> rates;
        const auto codes = peer.codes();
        const auto at = peer.frameRates();
        for (std::size_t i = 0; i < codes.size() && i < at.size(); ++i)
            if (codes[i] == CMD_GET_TIME)
                rates.push_back(at[i]);
        peer.clearRecords();
        return rates;
    }

    RecordingSink sink;
    ShortLinkTimings timings;
    Pty pty;
    AnalyserPeer peer{pty};
};

TEST_F(SpeedTest, TwoTriesProbe9600Then57600AndStartAtTheRateThatAnswered)
{
    peer.answerOnlyAt(57600);
    EXPECT_EQ(detectComSpeed(COM_NUMBER - 1, 0), 1);
    EXPECT_EQ(probes(), (std::vector<int>{9600, 57600}));
    EXPECT_EQ(linkState.comBaud, 57600);

    EXPECT_EQ(detectComSpeed(COM_NUMBER - 1, 2), 1);
    EXPECT_EQ(probes(), (std::vector<int>{57600}));
}

TEST_F(SpeedTest, SevenTriesWalkTheTableAndATwoTryDetectionAfterwardsStaysInside)
{
    peer.answerOnlyAt(115200);
    EXPECT_EQ(detectComSpeed(COM_NUMBER - 1, 9), 1);
    EXPECT_EQ(probes(), (std::vector<int>{9600, 57600, 19200, 38400, 28800, 48000, 115200}));
    EXPECT_EQ(linkState.comBaud, 115200);
    EXPECT_EQ(linkState.comBaudIndex, 6);

    // The index left at the table's end; a two-try detection starts there and
    // wraps inside its own range.
    peer.answerOnlyAt(57600);
    EXPECT_EQ(detectComSpeed(COM_NUMBER - 1, 2), 0);
    EXPECT_EQ(probes(), (std::vector<int>{115200, 9600}));
}

TEST_F(SpeedTest, NoAnswerGivesZeroAndAMissingPortItsOpenResult)
{
    peer.answerOnlyAt(19200);
    EXPECT_EQ(detectComSpeed(COM_NUMBER - 1, 2), 0);
    EXPECT_EQ(probes(), (std::vector<int>{9600, 57600}));

    pointComAt(COM_NUMBER + 1, "/nonexistent/tty");
    EXPECT_EQ(detectComSpeed(COM_NUMBER, 2), 0);
    EXPECT_TRUE(probes().empty());
}

}  // namespace
