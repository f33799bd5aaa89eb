#include "AuxTest.h"

#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QTime>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "data/checked_file.h"
#include "data/messages.h"
#include "kit/form_layout.h"
#include "link/requests.h"
#include "platform/paths.h"
#include "service/connection/kx6mainf.h"
#include "service/tools/kx6ADControl.h"

namespace {

QTableWidget* resultGrid(QWidget* parent, const std::array<int, 3>& widths)
{
    auto* grid = new QTableWidget(4, 3, parent);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->horizontalHeader()->setMinimumSectionSize(0);
    const AuxGrid widest = loopGrid({});
    const AuxGrid widestRelays = relayGrid({});
    int total = 0;
    for (int column = 0; column < 3; ++column) {
        // The design widths, or what the longest text needs at the font in use.
        int width = widths[column];
        for (int row = 0; row < 4; ++row)
            for (const AuxGrid* texts : {&widest, &widestRelays})
                width = std::max(width, grid->fontMetrics().horizontalAdvance(toQ((*texts)[row][column])) + 8);
        grid->setColumnWidth(column, width);
        total += width;
    }
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    grid->setFixedSize(total + 2 * grid->frameWidth(), 4 * rowHeight + 2 * grid->frameWidth());
    return grid;
}

void fillGrid(QTableWidget* grid, const AuxGrid& rows)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            grid->setItem(row, column, new QTableWidgetItem(toQ(rows[row][column])));
}

std::vector<std::string> memoLines(const QPlainTextEdit* memo)
{
    std::vector<std::string> lines;
    for (const QString& line : memo->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(fromQ(line));
    return lines;
}

void setMemoLines(QPlainTextEdit* memo, const std::vector<std::string>& lines)
{
    QStringList text;
    for (const std::string& line : lines)
        text << toQ(line);
    memo->setPlainText(text.join(QLatin1Char('\n')));
}

// The system's short date and its time with seconds; Qt's long time format
// would add the time zone, which a report of the local clock does not carry.
std::string localNow()
{
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    return fromQ(locale.toString(QDate::currentDate(), QLocale::ShortFormat) + QLatin1Char(' ') +
                 locale.toString(QTime::currentTime(), timeFormat.trimmed()));
}

bool runTestSteps()
{
    if (!sendCommand(CMD_SLEEP))
        return false;
    for (const std::int32_t cmd : AUX_TEST_STEPS)
        if (!putInputsOutputs(auxTestStep(cmd)))
            return false;
    return true;
}

}  // namespace

TfrmAuxTest::TfrmAuxTest(QWidget* parent) : TForm(parent)
{
    setCaption("AUX loopback test");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    Memo1 = new QPlainTextEdit(QStringLiteral("Memo1"), this);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGridPLS = resultGrid(this, {21, 147, 50});
    StringGridRelays = resultGrid(this, {22, 148, 50});
    ButtonSave = new QPushButton(QStringLiteral("&Save to file ..."), this);
    ButtonRepeat = new QPushButton(QStringLiteral("&Repeat test"), this);
    ButtonExit = new QPushButton(QStringLiteral("E&xit menu"), this);
    SaveDialog1.filter = "Text files (*.txt)|*.txt|Aux board (Aux*.txt)|Aux*.txt|Main board (Main*.txt)|Main*.txt|"
                         "All files (*.*)|*.*";
    SaveDialog1.defaultExt = "txt";

    auto* grids = new QHBoxLayout;
    grids->addWidget(StringGridPLS);
    grids->addWidget(StringGridRelays);
    grids->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonSave);
    buttons->addWidget(ButtonRepeat);
    buttons->addStretch(1);
    buttons->addWidget(ButtonExit);
    auto* column = new QVBoxLayout;
    column->addWidget(Memo1, 1);
    column->addLayout(grids);
    column->addLayout(buttons);
    layOutAtLeast(this, column, QSize(480, 420));

    onClick(ButtonSave, [this] { ButtonSaveClick(); });
    onClick(ButtonRepeat, [this] { ButtonRepeatClick(); });
    onClick(ButtonExit, [this] { ButtonExitClick(); });
}

void TfrmAuxTest::FormShow()
{
    FillGrids();
    Memo1->setVisible(true);
}

bool TfrmAuxTest::FormShortCut(int key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Escape)
        return false;
    Close();
    return true;
}

void TfrmAuxTest::FillGrids()
{
    fillGrid(StringGridPLS, loopGrid(loopResult, judged));
    fillGrid(StringGridRelays, relayGrid(relayResult, judged));
}

std::string TfrmAuxTest::cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? fromQ(item->text()) : std::string();
}

void TfrmAuxTest::RunTest()
{
    // No readings requests and no output writes while the board is under test.
    const TimerPause readings(readingsTimer());
    const TimerPause outputs(frmADControl ? frmADControl->Timer1 : nullptr);
    // The steps drive the board's outputs themselves: whatever this run comes
    // to, the outputs window puts its own back at its next tick.
    if (frmADControl) {
        frmADControl->outputsChanged = true;
        frmADControl->relaysChanged = true;
    }
    // Even when the window is already open, it shows this run.
    const ScopeExit grids([this] { FillGrids(); });

    if (!runTestSteps()) {
        selCon().Alert("Transmission failed.");
        return;
    }
    // A private file of our own, gone however the evaluation ends.
    QTemporaryFile log(QDir(QDir::tempPath())
                           .filePath(QString::asprintf("SlgTmp%05u-XXXXXX.txt", unsigned(instrumentVars.info.instSerNo))));
    const std::string path = log.open() ? platform::textToPath(log.fileName()) : std::string();
    // Nothing is asked of the analyser for a file that did not open.
    const SyslogSave save = path.empty() ? SyslogSave{SyslogSave::End::NotOpened, 0} : saveSyslog(path);
    if (save.end == SyslogSave::End::NotOpened || save.end == SyslogSave::End::NotWritten) {
        judged = false;
        setMemoLines(Memo1, unstoredAuxLogMemo(localNow()));
        FillGrids();
        selCon().Alert("%s", AUX_LOG_NOT_STORED);
        return;
    }
    // A log cut off part way may end before the run just made.
    const bool saved = save.end == SyslogSave::End::Complete && save.lines > 0;
    const int result = EvaluateLog(path, Memo1, saved);
    if (result != 1) {
        // The verdict beside the grids of the run it judges, on the first run
        // too, when the window is not open yet.
        FillGrids();
        showOrFocusForm(this);
        activateWindow();
        selCon().Alert("Test summary: FAILED");
    }
}

int TfrmAuxTest::EvaluateLog(const std::string& path, QPlainTextEdit* memo, bool logSaved)
{
    const std::optional<std::vector<std::string>> log = readAuxLog(path);
    if (!log)
        return -1;
    const AuxEvaluation e = evaluateAuxLog(*log, localNow(), logSaved);
    setMemoLines(memo, e.memo);
    judged = true;
    loopResult = e.loopResult;
    relayResult = e.relayResult;
    return e.passed ? 1 : 0;
}

void TfrmAuxTest::ButtonRepeatClick()
{
    RunTest();
    FillGrids();
}

void TfrmAuxTest::ButtonSaveClick()
{
    std::string path;
    if (!fileDialogSink().saveFile(SaveDialog1, path))
        return;
    // The head stays in the memo, so each save adds two more lines at its top.
    const std::vector<std::string> lines = withReportHead(memoLines(Memo1), path);
    setMemoLines(Memo1, lines);
    // An existing report file gets this one at its end.
    filetext::AppendFile file(path);
    if (!file.isOpen()) {
        selCon().Alert("Could not write to file");
        return;
    }
    const std::string text = reportText(lines);
    std::fwrite(text.data(), 1, text.size(), file.get());
    if (!file.close())
        selCon().Alert("Could not write to file");
}

void TfrmAuxTest::ButtonExitClick()
{
    Close();
}
