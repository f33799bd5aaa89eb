// The receive ring and the line reader, fed directly (no link: every wait
// ends at once) and through a pseudo-terminal where the waits matter.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "link/input_ring.h"
#include "link/serial.h"
#include "link_fixture.h"
#include "tests/support/pty.h"
#include "tests/support/ring_feed.h"

namespace {

using namespace std::chrono_literals;

// What one readInputLine call must give. The result is the length of a line that ended or was cut
// at the maximum, and the bitwise complement of the length when the input fell silent first: "ab"
// without a line end gives ~2 = -3, and no input gives ~0 = -1. So a negative result still tells
// how many bytes are in the buffer.
struct LineStep {
    int result;
    std::string text;
};

struct LineCase {
    // The maximum is passed on as a std::uint8_t, so it must stay at or below 255; the test's
    // 256-byte buffer then has room for the terminator too.
    const char* name;
    std::string input;
    int max;
    std::vector<LineStep> steps;
};

class LineReader : public LinkTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineReader, ReadsLinesInTurn)
{
    const LineCase& c = GetParam();
    ASSERT_EQ(feedInput(c.input), c.input.size());
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        char buf[256];
        // The filler makes a missing terminator visible: the text compared below would run on into
        // the Z bytes.
        std::memset(buf, 'Z', sizeof buf);
        const int n = readInputLine(buf, static_cast<std::uint8_t>(c.max));
        EXPECT_EQ(n, c.steps[i].result) << "line " << i;
        EXPECT_EQ(std::string(buf), c.steps[i].text) << "line " << i;
    }
}

// CR and LF in either order are one line end, while the same character twice is two. A line cut at
// its maximum leaves the rest unread, line end included: with a maximum of 3, "abcdef" gives "abc"
// and "def", then the line end left over gives an empty line before "xy". The NUL case passes its
// length, 5, because a string built from the bare literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineReader,
    ::testing::Values(
        LineCase{"CrLfIsOneLineEnd", "ab\r\ncd\r\n", 31, {{2, "ab"}, {2, "cd"}}},
        LineCase{"LfCrIsOneLineEnd", "ab\n\rcd\n", 31, {{2, "ab"}, {2, "cd"}}},
        LineCase{"CrCrGivesAnEmptyLine", "ab\r\rcd\r", 31, {{2, "ab"}, {0, ""}, {2, "cd"}}},
        LineCase{"LfLfGivesAnEmptyLine", "ab\n\ncd\n", 31, {{2, "ab"}, {0, ""}, {2, "cd"}}},
        LineCase{"SilenceGivesTheComplement", "ab", 31, {{-3, "ab"}}},
        LineCase{"NothingAtAllGivesMinusOne", "", 31, {{-1, ""}}},
        LineCase{"LineEndAloneAfterTimeOut", "ab\r\n", 31, {{2, "ab"}, {-1, ""}}},
        LineCase{"NulIsDeliveredAsStar", std::string("a\0b\r\n", 5), 31, {{3, "a*b"}}},
        LineCase{"TrailerCutAtFour", "1a2f<E>>\r\n", 4, {{4, "1a2f"}, {4, "<E>>"}}},
        LineCase{"CutLineLeavesItsRestAndItsLineEnd", "abcdef\r\nxy\r\n", 3,
                 {{3, "abc"}, {3, "def"}, {0, ""}, {2, "xy"}}},
        LineCase{"HighBytesPassUnchanged", "\xe4\xff\r\n", 31, {{2, "\xe4\xff"}}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// A reader that skipped every leading LF would pass the CR LF cases above but lose this first line
// and return 2 at once.
TEST_F(LinkTest, LineEndHalfIsOnlySkippedRightAfterItsFirstHalf)
{
    // A lone LF that starts the input is an (empty) line of its own.
    feedInput("\nab\r\n");
    char buf[32];
    EXPECT_EQ(readInputLine(buf, 31), 0);
    EXPECT_EQ(readInputLine(buf, 31), 2);
    EXPECT_STREQ(buf, "ab");
}

// The result is the number of pattern characters matched. A partial match counts when the input
// ends inside it, since the rest may still arrive, and no more than eight characters are compared:
// "12345678t" matches "123456789" with 8.
struct PatternCase {
    const char* name;
    std::string input;
    const char* pattern;
    int result;
    std::size_t unreadAfterSeek;  // bytes left from read on after seekInputPattern
};

class PatternSearch : public LinkTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(PatternSearch, StopsBehindTheMatchOrAtItsPartialStart)
{
    const PatternCase& c = GetParam();
    feedInput(c.input);
    // After a match, read stands on its first byte, so the match itself is still unread. For the
    // whole head after noise, 5 bytes of head, 2 of line end and 4 of "34" with its line end make
    // 11. Without a match nothing is left.
    EXPECT_EQ(seekInputPattern(c.pattern), c.result);
    EXPECT_EQ(unreadInput(), c.unreadAfterSeek);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PatternSearch,
    ::testing::Values(PatternCase{"PartialHeadAtTheEnd", "xx<<C", "<<CC>", 3, 3},
                      PatternCase{"WholeHeadAfterNoise", "\x01zz<<CC>\r\n34\r\n", "<<CC>", 5, 11},
                      PatternCase{"RepeatedStartCharacters", "<<<<CC>", "<<CC>", 5, 5},
                      PatternCase{"NoMatchConsumesAll", "abcdef", "<<CC>", 0, 0},
                      PatternCase{"PartialOfALongPattern", "x1234567", "123456789", 7, 7},
                      PatternCase{"EightOfALongerPatternMatch", "x12345678tail", "123456789", 8, 12},
                      PatternCase{"EmptyInput", "", "<<CC>", 0, 0}),
    [](const ::testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

// Gives the same count as seekInputPattern but does not go back to the start of the partial match,
// so a caller that needs those bytes again must use the seek.
TEST_F(LinkTest, MatchWithoutSeekConsumesEverythingRead)
{
    feedInput("xx<<C");
    EXPECT_EQ(matchInputPattern("<<CC>"), 3);
    EXPECT_EQ(unreadInput(), 0u);
}

TEST_F(LinkTest, ExpectTokenConsumesTheWholeTokenLine)
{
    feedInput("junk<<CC>\r\n34\r\n");
    EXPECT_EQ(expectInputToken("<<CC>"), 1);
    char buf[32];
    // Had the token's line end been left in the ring, this read would return an empty line instead
    // of "34".
    EXPECT_EQ(readInputLine(buf, 31), 2);
    EXPECT_STREQ(buf, "34");
}

TEST_F(LinkTest, ExpectTokenFailsOnAPartialHeadThatIsNeverCompleted)
{
    feedInput("xx<<C");
    EXPECT_EQ(expectInputToken("<<CC>"), 0);
    // Drops what the failed search may have left, so the second case starts from an empty ring.
    resetInputRing();
    feedInput("nothing here\r\n");
    EXPECT_EQ(expectInputToken("<<CC>"), 0);
}

TEST_F(LinkTest, SkipControlsStopsAtThePrintableByteAndLeavesItUnread)
{
    // The literal is split because 'A' and '1' are hex digits and would otherwise be read as part
    // of the \x1f escape.
    feedInput("\r\n\x01\x1f" "A1");
    EXPECT_EQ(skipInputControls(), 'A');
    EXPECT_EQ(getInputChar(0), 'A');
    resetInputRing();
    feedInput("\r\n");
    EXPECT_EQ(skipInputControls(), -1);
}

TEST_F(LinkTest, SavedPositionsAreAStackOfSixWithStickyFlags)
{
    feedInput("abcdefgh");
    // Saves the positions before 'a' to 'f', reading one byte after each push. Read then stands on
    // 'g' when the seventh push is refused.
    for (int i = 0; i < INPUT_SAVED_MAX; ++i) {
        EXPECT_EQ(pushInputPos(), 0);
        getInputChar(0);
    }
    EXPECT_EQ(pushInputPos(), INPUT_SAVED_FULL);
    EXPECT_EQ(linkState.com.savedCount, INPUT_SAVED_MAX);

    // The last saved position (before 'f') stays saved after a restore.
    EXPECT_EQ(restoreInputPos(), 0);
    EXPECT_EQ(getInputChar(0), 'f');
    // A second restore reaches the same 'f', which shows that only dropInputPos takes a position
    // off the stack.
    EXPECT_EQ(restoreInputPos(), 0);
    EXPECT_EQ(getInputChar(0), 'f');

    for (int i = 0; i < INPUT_SAVED_MAX; ++i)
        EXPECT_EQ(dropInputPos(), 0);
    // A call that succeeds returns 0 even while an old flag is set, as the drops above do. A call
    // that fails returns the flags gathered so far, so the full flag of the refused push shows up
    // here as well.
    EXPECT_EQ(dropInputPos(), INPUT_SAVED_FULL | INPUT_NO_SAVED_POS);
    EXPECT_EQ(restoreInputPos(), INPUT_SAVED_FULL | INPUT_NO_SAVED_POS);

    // Reading on does not clear them; only emptying the ring does.
    getInputChar(0);
    EXPECT_EQ(getInputStatus() & (INPUT_SAVED_FULL | INPUT_NO_SAVED_POS), INPUT_SAVED_FULL | INPUT_NO_SAVED_POS);
    initInputBuffer(linkState.com);
    EXPECT_EQ(getInputStatus(), 0);
}

TEST_F(LinkTest, RestoreOrDropWithNothingSavedSetsOnlyTheNoPositionFlag)
{
    EXPECT_EQ(restoreInputPos(), INPUT_NO_SAVED_POS);
    initInputBuffer(linkState.com);
    // A count below zero is treated as an empty stack and put back to 0, rather than being used as
    // an index.
    linkState.com.savedCount = -2;
    EXPECT_EQ(dropInputPos(), INPUT_NO_SAVED_POS);
    EXPECT_EQ(linkState.com.savedCount, 0);
}

TEST_F(LinkTest, UngetAndBackUpWrapAroundTheStart)
{
    feedInput("q");
    EXPECT_EQ(linkState.com.read, linkState.com.buf);
    // Read is on the first byte of the ring, so stepping back goes to the last one, where 'Z' is
    // stored; reading it wraps forward to the start again.
    ungetInputChar('Z');
    EXPECT_EQ(linkState.com.read, linkState.com.last);
    EXPECT_EQ(getInputChar(0), 'Z');
    EXPECT_EQ(linkState.com.read, linkState.com.buf);
    backUpInput(3);
    EXPECT_EQ(linkState.com.read, linkState.com.buf + INPUT_RING_SIZE - 3);
}

// The bound of 500 ms is half of one requested wait, so a single wait that was really taken would
// fail the test. waitInput returns 0 when a byte is there and 1 when none came.
TEST_F(LinkTest, NoLinkMeansNoWait)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(readLink(1000), -1);
    EXPECT_EQ(waitInput(1000), 1);
    EXPECT_EQ(getInputChar(1000), -1);
    EXPECT_EQ(flushInputBuffer(), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    feedInput("x");
    EXPECT_EQ(waitInput(1000), 0);  // a byte in the ring needs no link
}

// ---------------------------------------------------------------------------
// The room rule of readLink, with the ring's positions placed by hand and a
// pseudo-terminal that always has more bytes than the ring takes.

struct RoomCase {
    const char* name;
    int read;
    int write;
    int saved;  // oldest saved position, -1 for none
    int expected;
};

class RingRoom : public LinkTest, public ::testing::WithParamInterface<RoomCase> {
protected:
    // Ports are opened by an index one below the number given to assignTo, so 15 goes with 14 here
    // and in the tests below.
    void SetUp() override
    {
        LinkTest::SetUp();
        pty.assignTo(15);
        ASSERT_EQ(openComPort(14, 9600), 1);
    }
    Pty pty;
};

TEST_P(RingRoom, NeverFillsUpToTheLimit)
{
    const RoomCase& c = GetParam();
    // read and write are moved directly, so a case can start next to the end of the ring without
    // pushing thousands of bytes through it.
    linkState.com.read = linkState.com.buf + c.read;
    linkState.com.write = linkState.com.buf + c.write;
    if (c.saved >= 0) {
        linkState.com.saved[0] = linkState.com.buf + c.saved;
        linkState.com.savedCount = 1;
    }
    // 32 bytes, twice the largest chunk, so the room in the ring decides the count and not the
    // supply.
    const std::string bytes = "0123456789abcdefghijklmnopqrstuv";
    pty.writeMaster(bytes);
    const int n = readLink(50);
    ASSERT_EQ(n, c.expected);
    const char* limit = c.saved >= 0 ? linkState.com.saved[0] : linkState.com.read;
    if (n == 0) {
        EXPECT_TRUE(getInputStatus() & INPUT_RING_FULL);
        return;
    }
    EXPECT_FALSE(getInputStatus() & INPUT_RING_FULL);
    // Write must never land on the limit: equal positions mean an empty ring, so a completely
    // filled one would lose all its unread bytes.
    EXPECT_NE(linkState.com.write, limit);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(linkState.com.buf[(c.write + i) % INPUT_RING_SIZE], bytes[i]) << i;
    EXPECT_EQ(linkState.com.write, linkState.com.buf + (c.write + n) % INPUT_RING_SIZE);
}

// One read takes at most 16 bytes, does not run past the end of the array, and leaves one byte
// free before the limit. From 7990 there are 10 bytes to the end: with read at 100 all are used
// and write wraps to 0, with read at 0 that wrap would meet read, so 9 are. With a saved position
// at 20 and write at 10, the room is 20 - 10 - 1 = 9, though read is far off at 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, RingRoom,
    ::testing::Values(RoomCase{"EmptyRingTakesAChunkOf16", 500, 500, -1, 16},
                      RoomCase{"ReadAtStartStopsBeforeTheLastByte", 0, 7990, -1, 9},
                      RoomCase{"ReadAtStartAndWriteOnTheLastByteIsFull", 0, 7999, -1, 0},
                      RoomCase{"ReadLaterWritesUpToTheEndAndWraps", 100, 7990, -1, 10},
                      RoomCase{"LimitAheadOfWrite", 10, 0, -1, 9},
                      RoomCase{"WriteRightBehindReadIsFull", 5, 4, -1, 0},
                      RoomCase{"OldestSavedPositionIsTheLimit", 100, 10, 20, 9},
                      RoomCase{"SavedPositionAtStartAcrossTheWrap", 300, 7995, 0, 4}),
    [](const ::testing::TestParamInfo<RoomCase>& info) { return std::string(info.param.name); });

TEST_F(LinkTest, FullRingHoldsAtMost7999UnreadBytes)
{
    Pty pty;
    pty.assignTo(15);
    ASSERT_EQ(openComPort(14, 115200), 1);
    std::string sent;
    for (int i = 0; i < 8100; ++i)
        sent += static_cast<char>('A' + i % 26);
    // The write has its own thread because it can block until the loop below takes bytes out of
    // the terminal.
    std::thread writer([&] { pty.writeMaster(sent); });
    int total = 0;
    // Ends when the ring reports itself full, or after three reads in a row that bring nothing, so
    // a stalled writer cannot keep the loop running.
    for (int idle = 0; idle < 3;) {
        const int n = readLink(100);
        if (n == 0 && (getInputStatus() & INPUT_RING_FULL))
            break;
        idle = n > 0 ? 0 : idle + 1;
        total += n;
    }
    writer.join();
    EXPECT_EQ(total, INPUT_RING_SIZE - 1);
    EXPECT_EQ(unreadInput(), static_cast<std::size_t>(INPUT_RING_SIZE - 1));
    // Nothing was overwritten: the bytes come out in the order sent.
    std::string got;
    // Emptying the ring makes room again, so reads at the end may fetch some of the 101 bytes that
    // did not fit. Only the first 7999 are compared for that reason.
    for (int c; (c = getInputChar(0)) >= 0 && got.size() < sent.size();)
        got += static_cast<char>(c);
    EXPECT_EQ(got.substr(0, INPUT_RING_SIZE - 1), sent.substr(0, INPUT_RING_SIZE - 1));
}

// ---------------------------------------------------------------------------
// Waits on a serial link.

TEST_F(LinkTest, LineReaderWaitsForTheRestOfALineButNotForever)
{
    Pty pty;
    pty.assignTo(15);
    ASSERT_EQ(openComPort(14, 9600), 1);

    // The second half comes within the wait of one empty-ring read.
    std::thread late([&] {
        pty.writeMaster("ab");
        std::this_thread::sleep_for(150ms);
        pty.writeMaster("cd\r\n");
    });
    char buf[32];
    // The reader's wait for the next byte must lie between the 150 ms pause here and the 1200 ms
    // one below.
    EXPECT_EQ(readInputLine(buf, 31), 4);
    EXPECT_STREQ(buf, "abcd");
    late.join();

    // A line whose rest comes much later is cut as timed out.
    std::thread tooLate([&] {
        pty.writeMaster("ef");
        std::this_thread::sleep_for(1200ms);
        pty.writeMaster("gh\r\n");
    });
    EXPECT_EQ(readInputLine(buf, 31), -3);
    EXPECT_STREQ(buf, "ef");
    // The thread still writes after the reader has given up, so it must finish before pty is
    // destroyed.
    tooLate.join();
}

struct GapCase {
    const char* name;
    bool modem;
    int gapMs;
    int firstRead;  // bytes of "ab" + gap + "cd" that one readLink (3000) returns
};

class InterByteGap : public LinkTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(InterByteGap, EndsAReadOnceDataStopsFlowing)
{
    const GapCase& c = GetParam();
    Pty pty;
    pty.assignTo(15);
    PortScript script;
    script.lines = {true, true, false};
    installScriptedOpener(script);
    linkState.modemLink = c.modem ? 1 : 0;
    ASSERT_EQ(openComPort(14, 9600), 1);

    std::thread writer([&] {
        pty.writeMaster("ab");
        std::this_thread::sleep_for(std::chrono::milliseconds(c.gapMs));
        pty.writeMaster("cd");
    });
    const auto start = std::chrono::steady_clock::now();
    // The read ends at the first gap longer than the link allows, not when its 3000 ms are used
    // up. The same 250 ms gap splits the data on a direct link, giving 2, but is bridged over a
    // modem, giving 4.
    EXPECT_EQ(readLink(3000), c.firstRead);
    // Far below the total limit of 3000 ms plus 10 ms per byte of room.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
    writer.join();
}

INSTANTIATE_TEST_SUITE_P(Cases, InterByteGap,
                         ::testing::Values(GapCase{"DirectReturnsWithWhatHasCome", false, 30, 2},
                                           GapCase{"DirectLongGap", false, 250, 2},
                                           GapCase{"ModemAllows400ms", true, 250, 4},
                                           GapCase{"ModemGapAbove400msEndsTheRead", true, 600, 2}),
                         [](const ::testing::TestParamInfo<GapCase>& info) { return std::string(info.param.name); });

TEST_F(LinkTest, ZeroWaitTakesOnlyWhatThePortHolds)
{
    Pty pty;
    pty.assignTo(15);
    ASSERT_EQ(openComPort(14, 9600), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(readLink(0), 0);
    EXPECT_TRUE(getInputStatus() & INPUT_NO_DATA);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);

    pty.writeMaster("xyz");
    // Gives the bytes time to reach the port, since a read with no wait would not stay for them.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(readLink(0), 3);
    EXPECT_FALSE(getInputStatus() & INPUT_NO_DATA);
}

TEST_F(LinkTest, FlushDiscardsWhatThePortStillHolds)
{
    Pty pty;
    pty.assignTo(15);
    ASSERT_EQ(openComPort(14, 9600), 1);
    // More than one chunk of 16 bytes, so a flush that made a single read would leave a remainder
    // for the last check to find.
    pty.writeMaster(std::string(100, 'x'));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(flushInputBuffer(), 0);
    EXPECT_EQ(unreadInput(), 0u);
    EXPECT_EQ(readLink(0), 0);
}

}  // namespace
