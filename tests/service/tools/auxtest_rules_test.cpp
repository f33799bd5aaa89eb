// The auxiliary-board test's rules without its window: which log lines count,
// the verdicts, the grids and the report as saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "aux_log_sample.h"
#include "service/tools/AuxTest_rules.h"

namespace {

using Results = std::array<bool, 3>;

// A golden file that cannot be opened reads as an empty string, which then fails the comparison.
// Binary mode keeps its line ends as they are.
std::string golden(const char* name)
{
    std::ifstream in(std::string(KX_SOURCE_DIR) + "/tests/service/tools/golden/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Each case varies one thing against a log whose six result lines are all OK. A result is true
// only if its line is there and no line for it in the last run fails: "PLS-2 b OK" followed by
// "PLS-2 again FAIL" makes loop 2 false.
TEST(AuxTestRules, OnlyTheLastRunCountsAndEveryResultLineMustBeThereAndOK)
{
    const std::string run = "Testing PLS-1..3";
    // The smallest set that passes, one line for each of the three loops and three relays. Taking
    // one of them away has to turn exactly that result false.
    const std::vector<std::string> allOK = {"PLS-1 a OK", "PLS-2 b OK", "PLS-3 c OK", "Relay-0 ON d OK",
                                            "Relay-1 (Warning) e OK", "Relay-2 (GasAlarm) f OK"};
    // Puts lines before and after the six good ones. What stands before can belong to an earlier
    // run, what stands after adds to the last run. The first vector is taken by value, so the
    // case's own list is free to be extended.
    auto with = [&](std::vector<std::string> before, std::vector<std::string> after = {}) {
        before.insert(before.end(), allOK.begin(), allOK.end());
        before.insert(before.end(), after.begin(), after.end());
        return before;
    };
    const struct {
        const char* name;
        std::vector<std::string> log;
        // The one input that does not come from the lines. When it is false the summary fails
        // although all six results stay true, so the grids still show what the log said.
        bool logSaved;
        Results loops, relays;
        bool passed;
    } cases[] = {
        {"all passed", with({run}), true, {true, true, true}, {true, true, true}, true},
        {"without a start line from the first line", with({}), true, {true, true, true}, {true, true, true}, true},
        {"an earlier run's failures do not count", with({run, "PLS-1 x FAIL", "Relay-0 ON y FAIL", run}), true,
         {true, true, true}, {true, true, true}, true},
        {"a second loop line that fails fails the loop", with({run}, {"PLS-2 again FAIL"}), true,
         {true, false, true}, {true, true, true}, false},
        {"OK in any case, blanks and line ends after it", with({run}, {"PLS-3 x ok  \r\n", "Relay-0 ON y Ok\n"}),
         true, {true, true, true}, {true, true, true}, true},
        {"OK only after a blank", with({run}, {"PLS-1 xOK"}), true, {false, true, true}, {true, true, true}, false},
        {"the analyser's switching lines are no results", with({run}, {"Relay-1 ON FAIL", "Relay-4 ON FAIL"}), true,
         {true, true, true}, {true, true, true}, true},
        {"each relay by its own line", with({run}, {"Relay-1 (Warning) FAIL"}), true, {true, true, true},
         {true, false, true}, false},
        {"loops beyond 3 are no result lines", with({run}, {"PLS-4 FAIL", "PLS-0 FAIL"}), true, {true, true, true},
         {true, true, true}, true},
        {"a missing loop line fails", {run, "PLS-1 a OK", "PLS-3 c OK", "Relay-0 ON d OK", "Relay-1 (Warning) e OK",
                                       "Relay-2 (GasAlarm) f OK"},
         true, {true, false, true}, {true, true, true}, false},
        {"a missing relay line fails", {run, "PLS-1 a OK", "PLS-2 b OK", "PLS-3 c OK", "Relay-0 ON d OK",
                                        "Relay-1 (Warning) e OK"},
         true, {true, true, true}, {true, true, false}, false},
        {"an empty log fails everything", {}, true, {false, false, false}, {false, false, false}, false},
        {"a log that was not saved fails", with({run}), false, {true, true, true}, {true, true, true}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AuxEvaluation e = evaluateAuxLog(c.log, "now", c.logSaved);
        EXPECT_EQ(e.loopResult, c.loops);
        EXPECT_EQ(e.relayResult, c.relays);
        EXPECT_EQ(e.passed, c.passed);
        // Date line, rule, closing rule and summary are there even for an empty log, which makes
        // four lines. The check also guards the call of back below.
        ASSERT_GE(e.memo.size(), 4u);
        EXPECT_EQ(e.memo.back(), c.passed ? "Test summary: OK" : "Test summary: FAILED");
    }
}

TEST(AuxTestRules, TheMemoHoldsTheLastRunWithoutSwitchingLinesOrLineEnds)
{
    // An earlier failing run, CR LF ends and all four switching lines are mixed in, and none of
    // them may reach the memo. Of the results only loop 1 and the warning relay are present, so
    // the summary is FAILED although every line kept says OK.
    const std::vector<std::string> log = {"Testing PLS-1", "PLS-1 x FAIL\r\n", "Testing PLS-1..3\r\n",
                                          "PLS-1 a OK\r\n", "Relay-1 ON\r\n",  "Relay-1 (Warning) e OK\r\n",
                                          "Relay-2 ON\r\n", "Relay-3 ON\r\n", "Relay-4 ON\r\n"};
    // The rule of 51 dashes stands twice in the memo, once below the date and once above the
    // summary.
    const std::string rule(51, '-');
    EXPECT_EQ(evaluateAuxLog(log, "24.12.2026 10:11:12", true).memo,
              (std::vector<std::string>{"Test performed on 24.12.2026 10:11:12", rule, "Testing PLS-1..3",
                                        "PLS-1 a OK", "Relay-1 (Warning) e OK", rule, "Test summary: FAILED"}));
}

TEST(AuxTestRules, ReportsOfAPassingAndAFailingRunMatchTheirGoldenFiles)
{
    const struct {
        const std::vector<std::string>* log;
        const char* golden;
    } cases[] = {{&passingAuxLog, "aux_report_pass.txt"}, {&failingAuxLog, "aux_report_fail.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        // The marks are handed in as the date and the file name, so the text can be compared with
        // the golden file directly, without the masking a report saved by the window needs.
        const AuxEvaluation e = evaluateAuxLog(*c.log, AUX_DATE_MARK, true);
        EXPECT_EQ(reportText(withReportHead(e.memo, AUX_FILE_MARK)), golden(c.golden));
    }
}

TEST(AuxTestRules, GridsNameEachLoopAndRelayWithItsVerdict)
{
    using Rows = AuxGrid;
    // Mixed values show that each row takes its own flag: with all of them equal, a shifted or
    // reversed order would go unnoticed. Row 0 holds the headings, so flag 0 belongs to row 1.
    EXPECT_EQ(loopGrid({true, false, true}),
              (Rows{{{"No", "Current loop out / in", "Result"},
                     {"1", "PLS-1 out / Temp. input", "OK"},
                     {"2", "PLS-2 out / Pres. input", "FAIL"},
                     {"3", "PLS-3 out / Flow  input", "OK"}}}));
    // The opposite pattern to the loops, so the two grids together see a true and a false in each
    // row.
    EXPECT_EQ(relayGrid({false, true, false}),
              (Rows{{{"No", "Relay out / Digital in", "Result"},
                     {"1", "Error / -", "FAIL"},
                     {"2", "Warning / Zero input", "OK"},
                     {"3", "Gas Alarm / Span input", "FAIL"}}}));
}

// A longer line is split and not cut off, and the line ends stay in the text; evaluateAuxLog
// removes them later.
TEST(AuxTestRules, TheLogIsReadInLinesOfAtMost199Characters)
{
    const auto path = std::filesystem::temp_directory_path() /
                      ("kx_auxlog_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt");
    {
        std::ofstream out(path, std::ios::binary);
        // The 250 characters have to come back as 199 and then 51 with the line feed. The last
        // line has no line feed and must still be returned.
        out << "Testing PLS-1\r\n" << std::string(250, 'x') << "\nlast";
    }
    const auto lines = readAuxLog(path.string());
    std::filesystem::remove(path);
    // The result may hold no list at all, so it is checked before it is dereferenced.
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"Testing PLS-1\r\n", std::string(199, 'x'), std::string(51, 'x') + "\n",
                                                "last"}));
    // A file that cannot be opened gives no list, which a caller can tell from the empty list of
    // an empty log.
    EXPECT_FALSE(readAuxLog((path.parent_path() / "no such dir" / "x.txt").string()));
}
