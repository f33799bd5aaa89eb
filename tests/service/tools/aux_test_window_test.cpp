// The auxiliary-board test against a fake analyser whose system log holds a
// scripted test run: the steps on the wire, the verdicts, the report files,
// the paused timers and the temporary log.
#include "outputs_fixture.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "aux_log_sample.h"
#include "service/tools/AuxTest.h"
#include "tests/support/full_disk.h"
#include "tests/support/short_timings.h"

namespace {

// Runs the test window against the log that scriptLog puts into the fake analyser. RunTest plays
// the steps and reads that log, and the tests then look at the commands sent, the message boxes,
// the two grids, the memo and the saved files. The temporary folder belongs to the one test, so
// tempLogs can tell whether a run left its log behind.
class AuxTestWindow : public OutputsTest {
protected:
    void SetUp() override
    {
        OutputsTest::SetUp();
        // The name of the test is part of the folder name, so two tests of one run never share a
        // folder.
        dir = std::filesystem::temp_directory_path() /
              ("kx_aux_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was broken off may have left a folder of the same name, and old files in it
        // would upset the checks on leftovers and on appended reports.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "tmp");
        // A temporary folder of the test's own, so that tests running side by
        // side never see each other's logs.
        hadTmp = qEnvironmentVariableIsSet("TMPDIR");
        // The value alone cannot tell an unset variable from an empty one, as both read back as an
        // empty array. That is why hadTmp is kept beside it.
        savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QByteArray::fromStdString((dir / "tmp").string()));
    }

    void TearDown() override
    {
        if (hadTmp)
            qputenv("TMPDIR", savedTmp);
        else
            qunsetenv("TMPDIR");
        // The window is a global form that outlives the test, so an open one would carry over into
        // the next.
        frmAuxTest->hide();
        std::filesystem::remove_all(dir);
        OutputsTest::TearDown();
    }

    // Call it before each run that needs a log: a run moves the read position on, and without the
    // rewind the next one would find nothing new.
    void scriptLog(const std::vector<std::string>& lines)
    {
        const auto state = peer->state();
        state->syslog = lines;
        state->syslogPos = 0;
        state->syslogBlockLines = 12;  // more than 10 a block: the save asks for the next
    }

    // A file that does not exist reads as an empty string, which the test of partly written
    // reports uses for its new file. Binary mode keeps the CR LF pairs visible to the comparisons.
    static std::string slurp(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The saved report with the run's date and the file name as the golden
    // files mark them.
    static std::string masked(std::string report, const std::string& fileName)
    {
        // The name has to be in the report: if it is missing, find gives npos and replace throws,
        // which fails the test.
        report.replace(report.find(fileName), fileName.size(), AUX_FILE_MARK);
        const std::string date = "Test performed on ";
        const std::size_t from = report.find(date) + date.size();
        // Just the text between the label and the next CR LF is replaced, so the line end itself
        // is still compared with the golden file.
        report.replace(from, report.find("\r\n", from) - from, AUX_DATE_MARK);
        return report;
    }

    // Row 0 holds the headings and column 2 the verdicts, so the result has three entries, for
    // loops 1 to 3 or for the three relays.
    static std::vector<std::string> resultColumn(const QTableWidget* grid)
    {
        std::vector<std::string> results;
        for (int row = 1; row < 4; ++row)
            results.push_back(TfrmAuxTest::cellText(grid, row, 2));
        return results;
    }

    // Leftovers of the run's log, wherever it might have put them.
    static std::vector<std::string> tempLogs()
    {
        std::vector<std::string> found;
        // This looks in the folder TMPDIR names at the moment, so a test that points it elsewhere
        // has to set it back before asking.
        for (const QString& name : QDir::temp().entryList({QStringLiteral("SlgTmp*")}, QDir::Files))
            found.push_back(fromQ(name));
        // The working folder is searched for the serial number 4711 alone. The test that plants a
        // file there takes 4712 and so stays out of this list.
        for (const QString& name : QDir::current().entryList({QStringLiteral("SlgTmp04711*")}, QDir::Files))
            found.push_back(fromQ(name));
        return found;
    }

    std::filesystem::path dir;
    bool hadTmp = false;
    QByteArray savedTmp;
};

}  // namespace

TEST_F(AuxTestWindow, PassingAndFailingRunsGiveTheirVerdictsAndGoldenReports)
{
    const struct {
        const char* name;
        const std::vector<std::string>* log;
        const char* golden;
        std::vector<std::string> loops, relays;
        std::vector<std::string> boxes;
    } cases[] = {
        {"passing", &passingAuxLog, "aux_report_pass.txt", {"OK", "OK", "OK"}, {"OK", "OK", "OK"}, {}},
        {"failing", &failingAuxLog, "aux_report_fail.txt", {"OK", "FAIL", "OK"}, {"OK", "OK", "FAIL"},
         {"Test summary: FAILED"}},
    };
    // The passing log goes first, so the failing round also shows that the OKs of the run before
    // are replaced in the same window.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scriptLog(*c.log);
        clearSent();
        frmAuxTest->RunTest();
        // Sleep, the three steps in order, then the log block by block.
        const std::vector<int> codes = sentCodes();
        // Four commands for the sleep and the steps and at least one request for the log. The
        // check guards the iterator range below, which would otherwise run past the end.
        ASSERT_GE(codes.size(), 5u);
        EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 4),
                  (std::vector<int>{CMD_SLEEP, CMD_IO, CMD_IO, CMD_IO}));
        EXPECT_EQ(codes.back(), CMD_GET_SYSLOG);
        EXPECT_EQ(sentIOCmds(), (std::vector<int>{4, 6, 8}));
        // The command numbers alone would not show a wrong output value, so each record sent is
        // compared in its fields with the step the rules define for that number.
        for (const InputsOutputs& step : sentIO())
            EXPECT_TRUE(sameFields(step, auxTestStep(step.cmd)));
        EXPECT_EQ(texts(), c.boxes);
        // In the failing log loop 2 passes at 4 mA and fails at 20 mA, so it counts as FAIL. The
        // third relay fails because its result line was never written, not because a line says so.
        EXPECT_EQ(resultColumn(frmAuxTest->StringGridPLS), c.loops);
        EXPECT_EQ(resultColumn(frmAuxTest->StringGridRelays), c.relays);

        const std::string report = (dir / (std::string(c.name) + ".txt")).string();
        // The answer has to be in place before the click, since the dialog takes it while the
        // click is being handled.
        dialogs.answer(report);
        frmAuxTest->ButtonSave->click();
        ASSERT_FALSE(dialogs.requests().empty());
        EXPECT_EQ(dialogs.requests().back().filter,
                  "Text files (*.txt)|*.txt|Aux board (Aux*.txt)|Aux*.txt|Main board (Main*.txt)|Main*.txt|"
                  "All files (*.*)|*.*");
        std::ifstream in(std::string(KX_SOURCE_DIR) + "/tests/service/tools/golden/" + c.golden, std::ios::binary);
        const std::string golden{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The report as written to disk is compared, line ends included; its date and file name
        // differ from run to run and are masked first.
        EXPECT_EQ(masked(slurp(report), report), golden);
    }
    EXPECT_TRUE(tempLogs().empty());
}

// Having no evidence counts as a failed test, not as a failed transmission: an empty log and a
// refused log request both end in the ordinary summary and mark all three loops FAIL.
TEST_F(AuxTestWindow, ALogThatDidNotComeIsNoPass)
{
    // Shortened link timings, in force until the end of the test, keep the failing requests from
    // holding it up.
    ShortLinkTimings quick;
    const struct {
        const char* name;
        std::function<void()> script;
    } cases[] = {
        {"nothing new in the log", [this] { scriptLog({}); }},
        {"the log's first block fails",
         [this] {
             scriptLog(passingAuxLog);
             // The lines are there, but requests for the log answer with status -1, so none of the
             // OKs may reach the grid.
             peer->setFault(CMD_GET_SYSLOG, AnalyserPeer::Fault::Status, -1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.script();
        clearSent();
        frmAuxTest->RunTest();
        // The fault would otherwise stay set for whatever is sent next.
        peer->clearFaults();
        EXPECT_EQ(texts(), std::vector<std::string>{"Test summary: FAILED"});
        EXPECT_TRUE(frmAuxTest->Memo1->toPlainText().endsWith(QStringLiteral("\nTest summary: FAILED")));
        EXPECT_EQ(resultColumn(frmAuxTest->StringGridPLS), (std::vector<std::string>{"FAIL", "FAIL", "FAIL"}));
    }
    EXPECT_TRUE(tempLogs().empty());
}

TEST_F(AuxTestWindow, ALogCutOffAfterAnEarlierPassingRunIsNoPass)
{
    ShortLinkTimings quick;
    // The first block holds a whole earlier run that passed; the block with
    // the run just made never comes.
    std::vector<std::string> lines = passingAuxLog;
    // The result holds three runs that matter here: the passing one that ends passingAuxLog, then
    // the passing and the failing one of failingAuxLog.
    lines.insert(lines.end(), failingAuxLog.begin(), failingAuxLog.end());
    scriptLog(lines);
    // The block size equals the length of passingAuxLog, 18 lines, so the first block ends exactly
    // where the earlier log does and looks complete by itself.
    peer->state()->syslogBlockLines = static_cast<int>(passingAuxLog.size());
    // The last argument lets one request through before the fault sets in: the first block
    // arrives, the second is refused. Judging by the first block alone would give an OK.
    peer->setFault(CMD_GET_SYSLOG, AnalyserPeer::Fault::Status, -1, 1);
    frmAuxTest->RunTest();
    peer->clearFaults();
    EXPECT_EQ(texts(), std::vector<std::string>{"Test summary: FAILED"});
    EXPECT_TRUE(frmAuxTest->Memo1->toPlainText().endsWith(QStringLiteral("\nTest summary: FAILED")));
    EXPECT_TRUE(tempLogs().empty());
}

// Here the evaluation itself is impossible, so the outcome is neither OK nor FAILED: one box gives
// the reason, the memo ends with the same text, and both grids show empty results.
TEST_F(AuxTestWindow, ALogThatCannotBeStoredGivesNoVerdict)
{
    const std::string message = "Could not write system log to temporary file.\nTest not evaluated.";
    const struct {
        const char* what;
        std::filesystem::path tmp;
        off_t room;
        // Whether the run gets as far as reading the analyser's log. With no file to write to it
        // must not ask at all; with a file that fills up it finds out only while storing lines.
        bool logAsked;
    } cases[] = {
        // No one may make a file there, root included.
        {"temporary folder closed", "/proc", off_t(1) << 30, false},
        {"temporary folder full", dir / "tmp", 30, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scriptLog(passingAuxLog);
        frmAuxTest->RunTest();  // a good run before: its verdict is not this run's
        // Scripting the log again sets the read position back to 0, so a position above 0 further
        // down can come only from the run under test.
        scriptLog(passingAuxLog);
        qputenv("TMPDIR", QByteArray::fromStdString(c.tmp.string()));
        // The checks inside come back as one number: 1 for a wrong box, 2 for a verdict that
        // should not be there, 3 for both, and 0 when all is well.
        const int shown = withRoomFor(std::string(), c.room, [&] {
            sink.clear();
            frmAuxTest->RunTest();
            const QString memo = frmAuxTest->Memo1->toPlainText();
            // Empty cells, not FAIL: the OKs of the good run before must be gone without a new
            // verdict in their place.
            const std::vector<std::string> none{"", "", ""};
            const bool noVerdict = !memo.contains(QStringLiteral("Test summary")) &&
                                   memo.endsWith(QString::fromStdString("\n" + message)) &&
                                   resultColumn(frmAuxTest->StringGridPLS) == none &&
                                   resultColumn(frmAuxTest->StringGridRelays) == none;
            return (texts() == std::vector<std::string>{message} ? 0 : 1) | (noVerdict ? 0 : 2);
        });
        // Set back before tempLogs looks, so that it searches the test's own folder, and so that
        // the good run of the next round can store its log.
        qputenv("TMPDIR", QByteArray::fromStdString((dir / "tmp").string()));
        EXPECT_EQ(shown, 0) << "1: no box saying so, 2: a verdict";
        EXPECT_EQ(peer->state()->syslogPos > 0, c.logAsked);  // the analyser's log is not read for nothing
        EXPECT_TRUE(tempLogs().empty());
    }
}

TEST_F(AuxTestWindow, TheLogGoesThroughAPrivateFileOfItsOwn)
{
    // A file of the old fixed name, in the working folder, is nobody's business of the test.
    // A serial of its own, so that the other tests' look for leftovers never meets it.
    instrumentVars.info.instSerNo = 4712;
    const std::filesystem::path planted = std::filesystem::current_path() / "SlgTmp04712.txt";
    {
        // The inner block closes the stream, so the planted lines are on disk before the run
        // starts.
        std::ofstream out(planted, std::ios::binary);
        out << "Testing PLS-1\nPLS-1 planted OK\n";
    }
    scriptLog(passingAuxLog);
    frmAuxTest->RunTest();
    // The content is taken before the file is removed. An unchanged text shows that the run
    // neither wrote to the file nor deleted it.
    const std::string left = slurp(planted);
    std::filesystem::remove(planted);
    EXPECT_EQ(left, "Testing PLS-1\nPLS-1 planted OK\n");
    // The other half of the check: the run did not read the planted file either, or its line would
    // turn up in the memo.
    EXPECT_FALSE(frmAuxTest->Memo1->toPlainText().contains(QStringLiteral("planted")));
    EXPECT_TRUE(tempLogs().empty());
}

TEST_F(AuxTestWindow, AFailedStepSaysSoReadsNoLogAndKeepsTheLastReport)
{
    ShortLinkTimings quick;
    scriptLog(passingAuxLog);
    // The sleep and the first step go through, the second fails.
    peer->setFault(CMD_IO, AnalyserPeer::Fault::Status, -1, 1);
    frmAuxTest->RunTest();
    // A failed step gives this one box and no test summary beside it.
    EXPECT_EQ(texts(), std::vector<std::string>{"Transmission failed."});
    // The step that failed was still sent, so 6 is in the list; step 8 was not tried any more.
    EXPECT_EQ(sentIOCmds(), (std::vector<int>{4, 6}));
    const std::vector<int> codes = sentCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), int(CMD_GET_SYSLOG)), 0);
    // No run has written a report yet in this test, so the memo still holds its starting text. The
    // grids, unlike the memo, are set to FAIL.
    EXPECT_EQ(fromQ(frmAuxTest->Memo1->toPlainText()), "Memo1");
    EXPECT_EQ(resultColumn(frmAuxTest->StringGridPLS), (std::vector<std::string>{"FAIL", "FAIL", "FAIL"}));

    peer->clearFaults();
    clearSent();
    // Now the very first command fails, and not one of the steps may go out after it. The sent
    // list was cleared above, so the steps of the run before cannot blur this.
    peer->setFault(CMD_SLEEP, AnalyserPeer::Fault::Status, -1);
    frmAuxTest->RunTest();
    EXPECT_EQ(texts(), std::vector<std::string>{"Transmission failed."});
    EXPECT_TRUE(sentIO().empty());
}

TEST_F(AuxTestWindow, BothTimersGetBackTheirFormerState)
{
    scriptLog(passingAuxLog);
    showOrFocusForm(frmADControl);
    // All four combinations are tried, because a run that simply started both timers at its end,
    // or left both stopped, would pass in some of them.
    for (const bool readingsOn : {true, false}) {
        for (const bool outputsOn : {true, false}) {
            SCOPED_TRACE(testing::Message() << readingsOn << outputsOn);
            readingsOn ? frmSelCon->Timer1->start() : frmSelCon->Timer1->stop();
            outputsOn ? frmADControl->Timer1->start() : frmADControl->Timer1->stop();
            // Rewinds the log for the next run without scripting it again; otherwise the second
            // round would find no new lines and fail its test.
            peer->state()->syslogPos = 0;
            frmAuxTest->RunTest();
            EXPECT_EQ(frmSelCon->Timer1->isActive(), readingsOn);
            EXPECT_EQ(frmADControl->Timer1->isActive(), outputsOn);
        }
    }
    frmSelCon->Timer1->stop();
}

TEST_F(AuxTestWindow, AnOpenWindowShowsTheRunJustMadeAndRepeatRunsAgain)
{
    scriptLog(passingAuxLog);
    frmAuxTest->RunTest();
    // The window is opened after the run, and the grids have to show the results of that run all
    // the same.
    showOrFocusForm(frmAuxTest);
    EXPECT_EQ(TfrmAuxTest::cellText(frmAuxTest->StringGridPLS, 0, 1), "Current loop out / in");
    EXPECT_EQ(TfrmAuxTest::cellText(frmAuxTest->StringGridRelays, 3, 1), "Gas Alarm / Span input");
    EXPECT_EQ(resultColumn(frmAuxTest->StringGridPLS), (std::vector<std::string>{"OK", "OK", "OK"}));

    // From the outputs window again, the test window already open.
    scriptLog(failingAuxLog);
    TfrmADControl& outputs = open();
    // The button in the outputs window asks a question before it starts the test, and this is the
    // Yes to it.
    sink.answer(platform::BOX_YES);
    outputs.ButtonAuxLoopBack->click();
    EXPECT_EQ(resultColumn(frmAuxTest->StringGridPLS), (std::vector<std::string>{"OK", "FAIL", "OK"}));
    EXPECT_EQ(resultColumn(frmAuxTest->StringGridRelays), (std::vector<std::string>{"OK", "OK", "FAIL"}));

    // A passing log after the failing one, so a FAIL left in the grid would be noticed.
    scriptLog(passingAuxLog);
    clearSent();
    // Repeat needs no answer queued for it, unlike the button in the outputs window, and it sends
    // the same three steps.
    frmAuxTest->ButtonRepeat->click();
    EXPECT_EQ(sentIOCmds(), (std::vector<int>{4, 6, 8}));
    EXPECT_EQ(resultColumn(frmAuxTest->StringGridRelays), (std::vector<std::string>{"OK", "OK", "OK"}));
    EXPECT_TRUE(texts().empty());

    pressKey(frmAuxTest, Qt::Key_Escape);
    EXPECT_FALSE(frmAuxTest->isVisible());
}

// A save puts a head of a rule and the file name on top of the memo and then appends the whole
// memo to the file. The second save therefore writes two heads, and the file ends up with three in
// all.
TEST_F(AuxTestWindow, SavingTwiceAppendsTheReportTwiceAndTheMemoKeepsBothHeads)
{
    scriptLog(passingAuxLog);
    frmAuxTest->RunTest();
    // Taken before the first save, this is the report without any head.
    const std::string once = fromQ(frmAuxTest->Memo1->toPlainText());
    const std::string report = (dir / "Aux4711.txt").string();
    dialogs.answer(report);
    frmAuxTest->ButtonSave->click();
    const std::string first = slurp(report);
    dialogs.answer(report);
    frmAuxTest->ButtonSave->click();

    const std::string rule(51, '-');
    const std::string head = rule + "\nTest report: " + report + "\n";
    EXPECT_EQ(fromQ(frmAuxTest->Memo1->toPlainText()), head + head + once);
    // The second save wrote the memo with both heads after the first report.
    const std::string crlfHead = rule + "\r\nTest report: " + report + "\r\n";
    // The memo with both heads equals one more head in front of what the first save wrote, so the
    // file is the first report, a head, and the first report again.
    EXPECT_EQ(slurp(report), first + crlfHead + first);

    // A cancelled dialog changes nothing.
    dialogs.answer(std::nullopt);
    // The dialog gives no file name, so no further head may appear in the memo.
    frmAuxTest->ButtonSave->click();
    EXPECT_EQ(fromQ(frmAuxTest->Memo1->toPlainText()), head + head + once);
}

TEST_F(AuxTestWindow, AReportTheDiskDoesNotTakeIsNotSaved)
{
    scriptLog(passingAuxLog);
    frmAuxTest->RunTest();
    // Drops what the run may have reported, so that the box checked below is the one of the save.
    sink.clear();
    dialogs.answer("/dev/full");  // opens, but takes no byte
    frmAuxTest->ButtonSave->click();
    EXPECT_EQ(texts(), std::vector<std::string>{"Could not write to file"});
}

// A save that breaks off in the middle must undo what it has written: an existing report gets back
// its former content, and a file the save created is removed again.
TEST_F(AuxTestWindow, AReportTheDiskTakesOnlyInPartLeavesTheFileAsItWas)
{
    scriptLog(passingAuxLog);
    frmAuxTest->RunTest();
    const std::string report = (dir / "Aux4711.txt").string();
    for (const bool existing : {true, false}) {
        // Each round starts without the file; the round for an existing one then makes it by a
        // save that succeeds.
        std::filesystem::remove(report);
        if (existing) {
            dialogs.answer(report);
            frmAuxTest->ButtonSave->click();
        }
        const std::string before = existing ? slurp(report) : std::string();
        // Inside the head, inside the memo's lines.
        for (const off_t room : {off_t(20), off_t(200)}) {
            SCOPED_TRACE(testing::Message() << (existing ? "existing file" : "new file") << ", room " << room);
            const int reported = withRoomFor(report, room, [&] {
                sink.clear();
                dialogs.answer(report);
                frmAuxTest->ButtonSave->click();
                return texts() == std::vector<std::string>{"Could not write to file"} ? 0 : 1;
            });
            EXPECT_EQ(reported, 0);
            // For the new file this demands that none is left behind, not even an empty one.
            EXPECT_EQ(std::filesystem::exists(report), existing);
            EXPECT_EQ(slurp(report), before);
        }
    }
}

// While the box with the verdict is open, the user must already see the window with the grids of
// this run. Looking after the run would be too late to tell, as the grids are filled by then in
// any case, so the state is recorded while the box is up.
TEST_F(AuxTestWindow, TheFailedVerdictOpensBesideTheGridsOfTheRunItJudges)
{
    std::vector<std::string> loops, relays;
    bool shown = false;
    sink.whileOpen([&](const platform::MessageBoxRequest& box) {
        if (box.text == "Test summary: FAILED") {
            shown = frmAuxTest->isVisible();
            loops = resultColumn(frmAuxTest->StringGridPLS);
            relays = resultColumn(frmAuxTest->StringGridRelays);
        }
    });
    enum class Run { First, FromTheOutputsWindow, Repeat };
    // The three ways to start a test: RunTest's window still hidden, the window open and started
    // from the outputs window, and its own Repeat button.
    for (const Run run : {Run::First, Run::FromTheOutputsWindow, Run::Repeat}) {
        SCOPED_TRACE(run == Run::First ? "first run" : run == Run::Repeat ? "repeat" : "from the outputs window");
        // The window as a passing run before left it, or not yet open.
        scriptLog(passingAuxLog);
        // The passing run leaves OK in all the cells, so grids filled only after the box would
        // show up as three OKs.
        frmAuxTest->RunTest();
        if (run == Run::First)
            frmAuxTest->hide();
        else
            showOrFocusForm(frmAuxTest);
        // What the callback records is cleared, so the checks cannot be met by values from the
        // round before.
        loops.clear();
        relays.clear();
        shown = false;
        scriptLog(failingAuxLog);
        if (run == Run::Repeat) {
            frmAuxTest->ButtonRepeat->click();
        } else {
            sink.answer(platform::BOX_YES);
            open().ButtonAuxLoopBack->click();
        }
        EXPECT_TRUE(shown);
        EXPECT_EQ(loops, (std::vector<std::string>{"OK", "FAIL", "OK"}));
        EXPECT_EQ(relays, (std::vector<std::string>{"OK", "OK", "FAIL"}));
    }
    // The callback holds references to variables of this test, so it has to go before they do.
    sink.whileOpen(nullptr);
}

// The test steps change the analyser's outputs behind the back of the outputs window, so the next
// tick of that window has to write its own settings again even though the user changed nothing.
TEST_F(AuxTestWindow, ARepeatedTestIsFollowedByAnOutputsWrite)
{
    scriptLog(passingAuxLog);
    TfrmADControl& outputs = open();
    // This tick and the one after the test get the pending writes out of the way, so that the
    // third can show the quiet state: command 2 and nothing else.
    tick(outputs);
    sink.answer(platform::BOX_YES);
    outputs.ButtonAuxLoopBack->click();
    tick(outputs);
    clearSent();
    tick(outputs);
    ASSERT_EQ(sentIOCmds(), std::vector<int>{2});  // nothing left to write

    scriptLog(passingAuxLog);
    frmAuxTest->ButtonRepeat->click();
    // Removes steps 4, 6 and 8 of the repeated test, so what follows comes from the tick alone.
    clearSent();
    tick(outputs);
    // Commands 3 and 5 are the writes and come before 2, the one command that also goes out when
    // nothing is to be written.
    EXPECT_EQ(sentIOCmds(), (std::vector<int>{3, 5, 2}));
    frmAuxTest->hide();
}
