// The error-log window against the fake analyser: the grid from a reload, the
// clear command, the export appended to a text file only after a good reload,
// and the two system-log actions it shares with the manual-control window.
#include "tests/support/editor_fixture.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/instrument_vars.h"
#include "data/messages.h"
#include "link/requests.h"
#include "service/connection/kx6mainf.h"
#include "service/tools/kx6ErrorLog.h"
#include "tests/support/font_scale.h"
#include "tests/support/full_disk.h"
#include "tests/support/short_timings.h"

namespace {

// Fixture with a fake analyser whose log holds four prepared kinds, and a temporary folder for
// exports. State, times and flags vary independently between the kinds: the grid is built from the
// times and the export from the flags, so a window that mixes the two up differs on at least one
// kind.
class ErrorLogWindow : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        instrumentVars.info.instSerNo = 1234;
        const auto state = peer->state();
        ErrorLogRecord& log = state->errorLog;
        log = ErrorLogRecord{};
        // Kind n is shown in grid row n + 1, below the headings, so kind 0 is row 1. On at 500 and
        // off at 400 means the last switch-on is the later one: the error is active and shown as
        // X.
        log.onTime[0] = 500;  // still active
        log.offTime[0] = 400;
        log.errorFlags[0] = 0x03;
        // Off at 600 is later than on at 500, so row 8 shows "-" with both times. Its flags stay
        // 0, which keeps it out of the export.
        log.onTime[7] = 500;  // ended
        log.offTime[7] = 600;
        log.onTime[9] = 500;  // active, never ended; shown but not flagged
        // Without times the state column in row 21 stays empty, yet the flags alone bring this
        // kind into the export as C0.
        log.errorFlags[20] = 0xC0;  // flagged, never active
    }

    void showWindow()
    {
        // Hiding first makes each call a fresh show, and it is the show that sends the reload.
        frmErrorLog->hide();
        showOrFocusForm(frmErrorLog);
    }

    std::vector<std::string> row(int r) const
    {
        std::vector<std::string> cells;
        for (int c = 0; c < 4; ++c)
            cells.push_back(frmErrorLog->cellText(r, c));
        return cells;
    }

    std::string path(const char* name) const { return folder.filePath(name).toStdString(); }

    static std::string readFile(const std::string& file)
    {
        // Binary mode keeps the line ends as they are on disk. A file that cannot be opened reads
        // as an empty string, which the disk-full test uses as the "before" of a file that does
        // not exist yet.
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The file with each "# Errors logged" line's time cut away.
    static std::string withoutTimes(const std::string& text)
    {
        // rfind with start position 0 can match only at the beginning of the line, so it serves as
        // a prefix test. The prefix itself is kept, which leaves the number and place of the time
        // lines open to comparison.
        std::istringstream in(text);
        std::string out, line;
        while (std::getline(in, line))
            out += (line.rfind("# Errors logged ", 0) == 0 ? std::string("# Errors logged ") : line) + "\n";
        return out;
    }

    ShortLinkTimings shortTimings;
    QTemporaryDir folder;
    // One export as withoutTimes() returns it. Only kinds with non-zero flags appear, here 0 and
    // 20; tabs separate the fields and the flags come last as two hex digits. Missing state and
    // times leave their fields empty, hence four tabs in a row. The blank second line is there
    // because the time text brings a line end and the block adds its own.
    const std::string savedBlock =
        "# Errors logged \n"
        "\n"
        "Low  laser power\tX\t800101 00:08:20\t800101 00:06:40\t03\n"
        "Laser failure\t\t\t\tC0\n"
        "---\n";
};

}  // namespace

TEST_F(ErrorLogWindow, ShowingReloadsAndFillsOneRowPerKind)
{
    frmErrorLog->StringGrid1->setItem(8, 1, new QTableWidgetItem("stale"));  // a reload starts from empty cells
    clearSent();
    showWindow();
    EXPECT_EQ(sentCodes(), std::vector<int>{CMD_GET_ERRLOG});
    EXPECT_EQ(frmErrorLog->caption(), "1234 Error log");
    EXPECT_EQ(row(0), (std::vector<std::string>{"", "", "ON time", "OFF time"}));
    // 500 seconds are 8 minutes 20 and 400 seconds are 6 minutes 40, counted from the first day of
    // 1980 and printed as yymmdd hh:mm:ss.
    EXPECT_EQ(row(1), (std::vector<std::string>{"Low  laser power", "X", "800101 00:08:20", "800101 00:06:40"}));
    EXPECT_EQ(row(8), (std::vector<std::string>{"Laser lineup error", "-", "800101 00:08:20", "800101 00:10:00"}));
    EXPECT_EQ(row(9), (std::vector<std::string>{"EEPROM chksum error", "", "", ""}));
    EXPECT_EQ(row(10), (std::vector<std::string>{"Saturation of direct", "X", "800101 00:08:20", ""}));
    EXPECT_EQ(row(21), (std::vector<std::string>{"Laser failure", "", "", ""}));
    EXPECT_EQ(row(29), (std::vector<std::string>{"Self test failure", "", "", ""}));
    EXPECT_EQ(frmErrorLog->StringGrid1->rowCount(), ERROR_KINDS);
    EXPECT_TRUE(texts().empty());
}

TEST_F(ErrorLogWindow, AFailedReloadLeavesTheStateAndTimesEmpty)
{
    showWindow();
    ASSERT_EQ(frmErrorLog->cellText(1, 1), "X");
    peer->setFault(CMD_GET_ERRLOG, AnalyserPeer::Fault::Drop);
    sink.clear();
    QTest::mouseClick(frmErrorLog->ButtonReload, Qt::LeftButton);
    EXPECT_EQ(texts(), std::vector<std::string>{"Could not get error log. Transmission failed."});
    EXPECT_EQ(row(1), (std::vector<std::string>{"Low  laser power", "", "", ""}));
    EXPECT_EQ(row(8), (std::vector<std::string>{"Laser lineup error", "", "", ""}));
}

TEST_F(ErrorLogWindow, ClearingSendsTheCommandThenReloads)
{
    showWindow();
    clearSent();
    QTest::mouseClick(frmErrorLog->ButtonClearErrors, Qt::LeftButton);
    // The clear has to go first, as a reload before it would bring the old records back. The
    // reload adds no box of its own.
    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_CLEAR_ERRLOG, CMD_GET_ERRLOG}));
    EXPECT_EQ(texts(), std::vector<std::string>{"Error log cleared OK"});
}

TEST_F(ErrorLogWindow, ARefusedClearKeepsTheGridButForgetsTheFlags)
{
    showWindow();
    clearSent();
    // A negative status is the analyser's refusal. The window then sends no reload, so the grid
    // keeps the entries of the last good one.
    peer->setCommandStatus(-3);
    QTest::mouseClick(frmErrorLog->ButtonClearErrors, Qt::LeftButton);
    EXPECT_EQ(sentCodes(), std::vector<int>{CMD_CLEAR_ERRLOG});
    EXPECT_EQ(texts(), std::vector<std::string>{"Clearing error log failed"});
    EXPECT_EQ(frmErrorLog->cellText(1, 1), "X");
    for (int kind = 0; kind < ERROR_KINDS; ++kind)
        EXPECT_EQ(frmErrorLog->errorLog.errorFlags[kind], 0) << kind;

    // The flags are gone until the next reload: an export now finds nothing.
    sink.clear();
    // Called directly, since the save button reloads first and would fetch the flags again.
    frmErrorLog->SaveErrors(path("after-clear.txt"));
    EXPECT_EQ(texts(), std::vector<std::string>{"Error log is empty"});
    EXPECT_EQ(readFile(path("after-clear.txt")), "# Error log generated by SN- 1234\n");
}

TEST_F(ErrorLogWindow, SavingTwiceWritesTheHeaderOnceAndTwoBlocks)
{
    showWindow();
    const std::string file = path("errors.txt");
    // The first pass creates the file with its header, the second finds it there and appends just
    // a block.
    for (int i = 0; i < 2; ++i) {
        dialogs.answer(file);
        clearSent();
        QTest::mouseClick(frmErrorLog->ButtonSaveErrors, Qt::LeftButton);
        EXPECT_EQ(sentCodes(), std::vector<int>{CMD_GET_ERRLOG});  // saved from a fresh reload
        EXPECT_EQ(texts(), std::vector<std::string>{"Error log saved to file"});
    }
    ASSERT_EQ(dialogs.requests().size(), 2u);
    EXPECT_EQ(dialogs.requests()[0].fileName, "errlog01234.txt");
    EXPECT_EQ(dialogs.requests()[0].filter, "Text files (*.txt)|*.txt|All files (*.*)|*.*");

    const std::string text = readFile(file);
    EXPECT_EQ(withoutTimes(text), "# Error log generated by SN- 1234\n" + savedBlock + savedBlock);
    // The time line is the C library's text of the PC time, with its own line end.
    const std::size_t at = text.find("# Errors logged ");
    ASSERT_NE(at, std::string::npos);
    const std::string stamp = text.substr(at + 16, text.find('\n', at) - at - 16);
    // The C library's form "Www Mmm dd hh:mm:ss yyyy" has 24 characters; a stray carriage return
    // would make it 25.
    EXPECT_EQ(stamp.size(), 24u) << stamp;
}

TEST_F(ErrorLogWindow, AFailedReloadSavesNothing)
{
    showWindow();  // a good reload first: its flags must not be saved later
    peer->setFault(CMD_GET_ERRLOG, AnalyserPeer::Fault::Drop);
    dialogs.answer(path("errors.txt"));
    sink.clear();
    QTest::mouseClick(frmErrorLog->ButtonSaveErrors, Qt::LeftButton);
    EXPECT_EQ(texts(), std::vector<std::string>{"Could not get error log. Transmission failed."});
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("errors.txt"))));
}

TEST_F(ErrorLogWindow, SaveRefusalsAndCancel)
{
    showWindow();
    clearSent();
    // No answer stands for a cancelled dialog. That nothing is sent shows the file is chosen
    // before the log is reloaded.
    dialogs.answer(std::nullopt);
    QTest::mouseClick(frmErrorLog->ButtonSaveErrors, Qt::LeftButton);
    EXPECT_TRUE(sentCodes().empty());
    EXPECT_TRUE(texts().empty());

    dialogs.answer(path("no-such-folder/errors.txt"));
    QTest::mouseClick(frmErrorLog->ButtonSaveErrors, Qt::LeftButton);
    EXPECT_EQ(texts(), std::vector<std::string>{"Could not write to file"});

    // A file that opens but whose disk takes no byte is no save either.
    sink.clear();
    // The device opens like a file and fails on writing, so success cannot be judged from the open
    // alone.
    dialogs.answer("/dev/full");
    QTest::mouseClick(frmErrorLog->ButtonSaveErrors, Qt::LeftButton);
    EXPECT_EQ(texts(), std::vector<std::string>{"Could not write to file"});
}

TEST_F(ErrorLogWindow, AnExportTheDiskTakesOnlyInPartLeavesTheFileAsItWas)
{
    showWindow();
    const std::string file = path("errors.txt");
    for (const bool existing : {true, false}) {
        QFile::remove(QString::fromStdString(file));
        if (existing) {
            dialogs.answer(file);
            QTest::mouseClick(frmErrorLog->ButtonSaveErrors, Qt::LeftButton);
        }
        // A new file's header takes 34 bytes with its line end, so room for 10 ends inside it and
        // room for 60 inside the time line that follows.
        const std::string before = readFile(file);
        // Inside the serial-number line of a new file, inside the block.
        for (const off_t room : {off_t(10), off_t(60)}) {
            SCOPED_TRACE(testing::Message() << (existing ? "existing file" : "new file") << ", room " << room);
            const int reported = withRoomFor(file, room, [&] {
                sink.clear();
                dialogs.answer(file);
                QTest::mouseClick(frmErrorLog->ButtonSaveErrors, Qt::LeftButton);
                return texts() == std::vector<std::string>{"Could not write to file"} ? 0 : 1;
            });
            EXPECT_EQ(reported, 0);
            // A new file that was cut short must be gone again, and an existing one must be back
            // to its earlier bytes with no half block at the end.
            EXPECT_EQ(QFile::exists(QString::fromStdString(file)), existing);
            EXPECT_EQ(readFile(file), before);
        }
    }
}

TEST_F(ErrorLogWindow, EscapeAndExitCloseTheWindow)
{
    showWindow();
    pressKey(frmErrorLog->ButtonReload, Qt::Key_Escape);
    EXPECT_FALSE(frmErrorLog->isVisible());
    showWindow();
    QTest::mouseClick(frmErrorLog->ButtonExit, Qt::LeftButton);
    EXPECT_FALSE(frmErrorLog->isVisible());
}

TEST_F(ErrorLogWindow, TimeColumnsShareTheGridWidth)
{
    showWindow();
    frmErrorLog->resize(frmErrorLog->width(), 500);
    // The new size reaches the grid through queued events; without this the widths could still be
    // those from before the resize.
    QCoreApplication::processEvents();
    QTableWidget* grid = frmErrorLog->StringGrid1;
    EXPECT_EQ(grid->columnWidth(0), 157);
    EXPECT_EQ(grid->columnWidth(1), 16);
    // The two fixed columns take 157 + 16 = 173, and 3 more pixels stay free; the rest is halved
    // by integer division. A viewport of 501 gives (501 - 176) / 2 = 162 for each time column,
    // with one pixel left over.
    EXPECT_EQ(grid->columnWidth(2), (grid->viewport()->width() - 176) / 2);
    EXPECT_EQ(grid->columnWidth(3), grid->columnWidth(2));
}

TEST_F(ErrorLogWindow, EveryCellTextFitsItsColumnAtBothFonts)
{
    for (const double factor : {1.0, 1.75}) {
        SCOPED_TRACE(factor);
        const ScaledFont font(factor);
        // The forms are built anew after the font is set, since ones made before could keep widths
        // worked out for the old font.
        recreateForms();
        showWindow();
        QCoreApplication::processEvents();
        QTableWidget* grid = frmErrorLog->StringGrid1;
        if (factor == 1.0) {
            // At the design font, from the first show: the design's rule.
            EXPECT_EQ(grid->columnWidth(0), 157);
            EXPECT_EQ(grid->columnWidth(2), (grid->viewport()->width() - 176) / 2);
        }
        const QFontMetrics metrics(grid->font());
        for (int r = 0; r < grid->rowCount(); ++r)
            for (const int c : {0, 2, 3}) {
                const std::string text = frmErrorLog->cellText(r, c);
                EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(text)) + 6, grid->columnWidth(c))
                    << r << "," << c << " '" << text << "'";
            }
    }
}

TEST_F(ErrorLogWindow, TheSystemLogIsSavedWithTheReadingsTimerHeldAndRestored)
{
    {
        const auto state = peer->state();
        state->syslog = {"line one", "line two", "line three"};
    }
    showWindow();
    // The order matters: the first pass reads all three lines, so the second finds nothing new and
    // reports that. The timer must end as it began in both, whether data came or not.
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running);
        if (running)
            frmSelCon->Timer1->start();
        else
            frmSelCon->Timer1->stop();
        const std::string file = path(running ? "sys-a.txt" : "sys-b.txt");
        dialogs.answer(file);
        sink.clear();
        QTest::mouseClick(frmErrorLog->ButtonSaveSyslog, Qt::LeftButton);
        EXPECT_EQ(frmSelCon->Timer1->isActive(), running);
        EXPECT_EQ(dialogs.requests().back().fileName, "Syslog01234.txt");
        EXPECT_EQ(dialogs.requests().back().filter, "Text file|*.txt");
        if (running) {
            EXPECT_EQ(texts(), std::vector<std::string>{"3 lines of system log saved to file"});
            EXPECT_NE(readFile(file).find("line three"), std::string::npos);
        } else {
            EXPECT_EQ(texts(), std::vector<std::string>{"No new system log data.\nRewind to get old system log."});
        }
    }
    frmSelCon->Timer1->start();
    dialogs.answer(std::nullopt);  // a cancel gives the timer back too
    QTest::mouseClick(frmErrorLog->ButtonSaveSyslog, Qt::LeftButton);
    EXPECT_TRUE(frmSelCon->Timer1->isActive());
    frmSelCon->Timer1->stop();
}

TEST_F(ErrorLogWindow, SystemLogFailuresAreReported)
{
    showWindow();
    sink.clear();
    // The path failure comes before the fault is set, so its message cannot be owed to the link.
    // The three boxes are then compared in one go, in the order of the clicks.
    dialogs.answer(path("no-such-folder/sys.txt"));
    QTest::mouseClick(frmErrorLog->ButtonSaveSyslog, Qt::LeftButton);
    peer->setFault(CMD_GET_SYSLOG, AnalyserPeer::Fault::Drop);
    dialogs.answer(path("sys.txt"));
    QTest::mouseClick(frmErrorLog->ButtonSaveSyslog, Qt::LeftButton);
    peer->setCommandStatus(-3);
    QTest::mouseClick(frmErrorLog->ButtonRewindSyslog, Qt::LeftButton);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Could not write to file", "Could not get data.\nTransmission failed.",
                                                 "Could not execute command.\nTransmission failed"}));
}

TEST_F(ErrorLogWindow, RewindingMovesTheSystemLogBack100Lines)
{
    showWindow();
    clearSent();
    QTest::mouseClick(frmErrorLog->ButtonRewindSyslog, Qt::LeftButton);
    EXPECT_EQ(sentCodes(), std::vector<int>{CMD_REWIND_SYSLOG});
    EXPECT_EQ(peer->state()->lastIntFrame, std::vector<std::int32_t>{-100});
    const auto boxes = sink.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "System log rewound OK");
    EXPECT_EQ(boxes[0].caption, AppCaption);
    EXPECT_EQ(boxes[0].icon, platform::BoxIcon::None);
}
