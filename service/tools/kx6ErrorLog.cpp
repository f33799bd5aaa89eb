/*
 * Shows one grid row per error kind and saves or clears the log behind it. ReloadErrors reads the
 * analyser's record into errorLog and derives the grid's state and time cells from it; showing the
 * window, the reload button, a successful clear and a save all go through it. Saving takes the
 * flags from errorLog but the texts back out of the grid, so both should stem from the same
 * reload. Grid rows are counted here with the header as row 0, one more than Qt counts them.
 */
#include "kx6ErrorLog.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <string>

#include "data/checked_file.h"
#include "data/messages.h"
#include "kit/form_layout.h"
#include "link/requests.h"
#include "service/tools/kx6ErrorLog_rules.h"
#include "service/tools/kx6InstrumentControl.h"

namespace {

constexpr int GRID_COLUMNS = 4;
constexpr int NAME_COLUMN_WIDTH = 157;

}  // namespace

TfrmErrorLog::TfrmErrorLog(QWidget* parent) : TForm(parent)
{
    setCaption(" Error log");

    StringGrid1 = new QTableWidget(ERROR_KINDS, GRID_COLUMNS, this);
    StringGrid1->setHorizontalHeaderLabels({QString(), QString(), QStringLiteral("ON time"), QStringLiteral("OFF time")});
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid1->setMaximumHeight(622);
    StringGrid1->setToolTip(QStringLiteral("X means that the error is still in effect.\n"
                                           "- means that the error is no longer active."));
    // 18 pixels at the design font; never less than a line of the font in use.
    StringGrid1->verticalHeader()->setDefaultSectionSize(std::max(18, StringGrid1->fontMetrics().height() + 4));
    StringGrid1->horizontalHeader()->setMinimumSectionSize(0);  // the state column is 16 pixels
    // Starting widths: FormResize later sets columns 0, 2 and 3 again, and just the state column
    // keeps its 16.
    const int widths[GRID_COLUMNS] = {140, 16, 115, 115};
    for (int column = 0; column < GRID_COLUMNS; ++column)
        StringGrid1->setColumnWidth(column, widths[column]);
    // The names are written once, here; ReloadErrors empties the cells from column 1 on and leaves
    // them alone.
    for (int kind = 0; kind < ERROR_KINDS; ++kind)
        setCell(kind + 1, 0, errorKindNames[kind]);
    // The design's widths, unless the texts need more at the font in use.
    const QFontMetrics metrics(StringGrid1->font());
    // The margin Qt's item views keep on both sides of a cell's text. With a style margin of 3
    // this is 2 * (3 + 1) = 8 pixels, without which a text that just fits would be cut short.
    const int padding = 2 * (StringGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, StringGrid1) + 1);
    int names = 0;
    for (const char* name : errorKindNames)
        names = std::max(names, metrics.horizontalAdvance(QString::fromLatin1(name)));
    nameColumnWidth_ = std::max(NAME_COLUMN_WIDTH, names + padding);
    const int times = metrics.horizontalAdvance(QStringLiteral("000000 00:00:00")) + padding;
    // The viewport is watched, not the grid, because its width already excludes the frame and the
    // scroll bar. nameColumnWidth_ must be set by now, as a resize event leads to FormResize,
    // which uses it.
    StringGrid1->viewport()->installEventFilter(this);
    // From client width to outer width: the scroll bar, which is always shown, and the frame on
    // both sides come on top.
    StringGrid1->setMinimumWidth(errorLogClientWidth(nameColumnWidth_, times) +
                                 StringGrid1->verticalScrollBar()->sizeHint().width() + 2 * StringGrid1->frameWidth());

    ButtonSaveSyslog = new QPushButton(QStringLiteral("Save &system log ..."), this);
    ButtonRewindSyslog = new QPushButton(QStringLiteral("Re&wind system log 100 lines"), this);
    ButtonSaveErrors = new QPushButton(QStringLiteral("Save &error log ..."), this);
    ButtonReload = new QPushButton(QStringLiteral("&Reload errors"), this);
    ButtonClearErrors = new QPushButton(QStringLiteral("&Clear error log"), this);
    ButtonExit = new QPushButton(QStringLiteral("E&xit menu"), this);

    auto* buttons = new QGridLayout;
    buttons->addWidget(ButtonSaveSyslog, 0, 0);
    buttons->addWidget(ButtonRewindSyslog, 0, 1);
    buttons->addWidget(ButtonSaveErrors, 1, 0);
    buttons->addWidget(ButtonReload, 1, 1);
    buttons->addWidget(ButtonClearErrors, 2, 0);
    buttons->addWidget(ButtonExit, 2, 1);

    auto* layout = new QVBoxLayout;
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(buttons);
    layOutAtLeast(this, layout, QSize(438, 170));
    // The width stays at the design width unless the buttons' texts need more.
    setMaximumSize(std::max(438, minimumSizeHint().width()), 1200);
    resize(minimumSizeHint().width(), 736);

    onClick(ButtonReload, [this] { ButtonReloadClick(); });
    onClick(ButtonClearErrors, [this] { ButtonClearErrorsClick(); });
    onClick(ButtonSaveErrors, [this] { ButtonSaveErrorsClick(); });
    onClick(ButtonSaveSyslog, [this] { ButtonSaveSyslogClick(); });
    onClick(ButtonRewindSyslog, [this] { ButtonRewindSyslogClick(); });
    onClick(ButtonExit, [this] { ButtonExitClick(); });
}

void TfrmErrorLog::FormShow()
{
    // Set at each show, so the caption carries the serial number the image holds at that time.
    setCaption(std::to_string(instrumentVars.info.instSerNo) + " Error log");
    ReloadErrors();
}

// The time columns share the grid's client width, which the layout sets only
// after the form's own resize.
bool TfrmErrorLog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StringGrid1->viewport() && event->type() == QEvent::Resize)
        FormResize();
    // The event is passed on, so the grid still does its own work for the new size.
    return TForm::eventFilter(watched, event);
}

// Shares out the client width: the names keep their width and the two time columns get equal parts
// of what errorLogTimeColumnWidth finds left. A width dragged by hand in one of these three
// columns lasts until the next resize.
void TfrmErrorLog::FormResize()
{
    StringGrid1->setColumnWidth(0, nameColumnWidth_);
    const int timeWidth = errorLogTimeColumnWidth(StringGrid1->viewport()->width(), nameColumnWidth_);
    StringGrid1->setColumnWidth(2, timeWidth);
    StringGrid1->setColumnWidth(3, timeWidth);
}

bool TfrmErrorLog::FormShortCut(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TForm::FormShortCut(key, modifiers);
}

// Row 1 is Qt's row 0, so the header cannot be written through here. The grid owns the new item
// and deletes the one it replaces, which makes repeated reloads free of leaks.
void TfrmErrorLog::setCell(int row, int column, const std::string& text)
{
    StringGrid1->setItem(row - 1, column, new QTableWidgetItem(toQ(text)));
}

// Takes the same row numbers as setCell. A cell without an item reads as empty.
std::string TfrmErrorLog::cellText(int row, int column) const
{
    if (row == 0) {
        const QTableWidgetItem* header = StringGrid1->horizontalHeaderItem(column);
        return header ? fromQ(header->text()) : std::string();
    }
    const QTableWidgetItem* item = StringGrid1->item(row - 1, column);
    return item ? fromQ(item->text()) : std::string();
}

bool TfrmErrorLog::ReloadErrors()
{
    // Emptied before the transfer, so that after a failed one the grid is blank and does not show
    // old times as if they were current.
    for (int row = 1; row <= ERROR_KINDS; ++row)
        for (int column = 1; column < GRID_COLUMNS; ++column)
            setCell(row, column, {});
    if (!getErrorLog(errorLog)) {
        selCon().Alert("Could not get error log. Transmission failed.");
        return false;
    }
    for (int kind = 0; kind < ERROR_KINDS; ++kind) {
        const ErrorLogCells cells = errorLogCells(errorLog, kind);
        setCell(kind + 1, 1, cells.state);
        setCell(kind + 1, 2, cells.onTime);
        setCell(kind + 1, 3, cells.offTime);
    }
    return true;
}

void TfrmErrorLog::ButtonReloadClick()
{
    ReloadErrors();
}

void TfrmErrorLog::ButtonClearErrorsClick()
{
    // Cleared here whether or not the analyser takes the command.
    std::fill(std::begin(errorLog.errorFlags), std::end(errorLog.errorFlags), 0);
    if (!sendCommand(CMD_CLEAR_ERRLOG)) {
        selCon().Alert("Clearing error log failed");
        return;
    }
    selCon().Notify("Error log cleared OK");
    // Reads the log back, so the grid shows what the analyser holds after the command and not what
    // it is assumed to hold.
    ReloadErrors();
}

void TfrmErrorLog::ButtonSaveErrorsClick()
{
    FileDialogRequest request;
    request.filter = "Text files (*.txt)|*.txt|All files (*.*)|*.*";
    request.fileName = errorLogFileName(instrumentVars.info.instSerNo);
    // The file is chosen before the reload: a cancelled dialog costs no transfer, and the log
    // saved is the one read after the choice.
    std::string path;
    if (!fileDialogSink().saveFile(request, path))
        return;
    // A failed reload has already said so; saving then would write the flags
    // of an older reload as if they were the analyser's.
    if (ReloadErrors())
        SaveErrors(path);
}

void TfrmErrorLog::SaveErrors(const std::string& path)
{
    // Has to be found out before the append file is opened, since opening a missing file for
    // appending creates it and it would then look like an old one.
    bool existed = false;
    if (std::FILE* probe = std::fopen(path.c_str(), "r")) {
        existed = true;
        std::fclose(probe);
    }
    filetext::AppendFile file(path);
    if (!file.isOpen()) {
        selCon().Alert("Could not write to file");
        return;
    }
    const std::time_t now = std::time(nullptr);
    // One header per file: a second save to the same file adds only its block.
    if (!existed)
        std::fputs(errorLogFileHeader(instrumentVars.info.instSerNo).c_str(), file.get());
    std::array<ErrorLogRow, ERROR_KINDS> rows;
    // Copied from the grid, so the file shows the same texts as the window. Kind 0 is grid row 1
    // but rows[0].
    for (int kind = 0; kind < ERROR_KINDS; ++kind)
        for (int column = 0; column < GRID_COLUMNS; ++column)
            rows[kind][column] = cellText(kind + 1, column);
    const std::string block = errorLogBlock(errorLog, rows, std::ctime(&now));
    // With no kind flagged the block is empty and nothing is added; a new file then holds its
    // header alone.
    std::fputs(block.c_str(), file.get());
    // A full disk shows only here: the log is then not saved, whatever it held.
    if (!file.close())
        selCon().Alert("Could not write to file");
    else if (!block.empty())
        selCon().Notify("Error log saved to file");
    else
        selCon().Alert("Error log is empty");
}

// Runs the other window's own handler, so frmInstrumentControl must already have been created. The
// same goes for the rewind below.
void TfrmErrorLog::ButtonSaveSyslogClick()
{
    frmInstrumentControl->ButtonSaveSyslogClick();
}

void TfrmErrorLog::ButtonRewindSyslogClick()
{
    frmInstrumentControl->ButtonRewindSyslogClick();
}

void TfrmErrorLog::ButtonExitClick()
{
    Close();
}
