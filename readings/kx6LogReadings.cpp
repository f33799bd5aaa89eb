#include "kx6LogReadings.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

#include "data/checked_file.h"
#include "data/enums.h"
#include "data/instrument_vars.h"
#include "data/messages.h"
#include "kit/form_layout.h"
#include "kit/forms.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "readings/kx6ReadThread.h"
#include "readings/kx6SelLogVar.h"
#include "readings/log_writers.h"

// ---------------------------------------------------------------------------
// The up-down

TUpDown::TUpDown(QLineEdit* associate, QWidget* parent) : QWidget(parent), edit_(associate)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Down = new QToolButton(this);
    Down->setArrowType(Qt::LeftArrow);
    Up = new QToolButton(this);
    Up->setArrowType(Qt::RightArrow);
    for (QToolButton* arrow : {Down, Up}) {
        // Without focus the arrows leave the cursor in the edit, so clicking one causes no
        // focus-out there. Typed text may therefore still be uncommitted when a click arrives.
        arrow->setFocusPolicy(Qt::NoFocus);
        row->addWidget(arrow);
    }
    connect(Down, &QToolButton::clicked, this, [this] {
        // Typed text is taken before stepping, so the step starts from what the edit shows: with
        // 120 typed over a position of 60, Up gives 121, not 61. If the text is not a number in
        // range, the step starts from the last good position.
        takeFromEdit();
        setPosition(position_ - Increment);
    });
    connect(Up, &QToolButton::clicked, this, [this] {
        takeFromEdit();
        setPosition(position_ + Increment);
    });
}

void TUpDown::setPosition(int position)
{
    // Clamping makes the arrows stop at the ends: at 3600, Up asks for 3601 and gets 3600 again.
    position_ = std::clamp(position, Min, Max);
    const QString text = QString::number(position_);
    // Writing only a differing text ends the loop with Edit3Change, which runs on a text change
    // and calls back here. It also leaves the cursor alone when the text is already right.
    if (edit_->text() != text)
        edit_->setText(text);
}

void TUpDown::takeFromEdit()
{
    const std::string text = fromQ(edit_->text());
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number: "60s" stops before the end, and an empty text or one too
    // large for an int gives an error. In those cases, and outside Min..Max, the position stays as
    // it was and the edit is not corrected here; the callers do that.
    if (error == std::errc() && end == text.data() + text.size() && value >= Min && value <= Max)
        position_ = value;
}

// ---------------------------------------------------------------------------
// Event-report settings

namespace {

std::string stringOption(const char* name, const char* fallback)
{
    // The fallback is used only when the read reports failure, so a value that was read
    // successfully is returned as it is.
    std::string value;
    return regReadString(name, value) ? value : std::string(fallback);
}

std::string withSeparator(std::string folder)
{
    // The closing separator lets callers append a relative path directly, and makes eventLink cut
    // the root at a folder boundary. An empty folder gets none, since that would turn it into a
    // path from the top of the drive.
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    return platform::nativePath(folder);
}

bool unreserved(unsigned char c)
{
    // These are the characters a URL may carry unescaped, plus "/", which has to survive as the
    // separator between folders.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

std::string urlEscaped(const std::string& path)
{
    std::string out;
    // Works byte by byte, so a multi-byte character becomes several escapes. The unsigned type
    // keeps bytes above 127 from turning negative, which would print more than two hex digits; a
    // space becomes %20.
    for (unsigned char c : path)
        out += unreserved(c) ? std::string(1, char(c)) : printedText("%%%02X", c);
    return out;
}

std::string htmlEscaped(const std::string& text)
{
    std::string out;
    // One pass over the input, so the ampersand of an inserted entity is not escaped a second
    // time.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string eventReportRoot()
{
    std::string root;
    return withSeparator(regReadPath("EVENT_REPORT_ROOT", root) ? root : std::string("M:\\"));
}

std::string eventServer()
{
    return stringOption("EVENT_REPORT_SERVER", "http://eventreport");
}

std::string loggingMachine()
{
    return stringOption("EVENT_REPORT_MACHINE", "LOGGER");
}

std::string eventLink(const std::string& root, const std::string& logPath)
{
    // With root "M:\" and log "M:\00012\a b.log" this leaves "00012\a b.log", which ends in the
    // link as "00012/a%20b.log". A path that does not begin with root is used whole.
    std::string relative = logPath.compare(0, root.size(), root) == 0 ? logPath.substr(root.size()) : logPath;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    // The path is escaped for the URL first and the finished link for HTML second, because the
    // link is placed inside a quoted href attribute.
    return htmlEscaped(eventServer() + "//mnt/home4/eventreport/" + urlEscaped(relative));
}

// ---------------------------------------------------------------------------
// The window

namespace {

QLabel* label(const char* text, QWidget* parent)
{
    return new RowLabel(toQ(text), QSize(0, 21), parent);
}

QLineEdit* intervalEdit(QWidget* parent)
{
    // The starting text equals the up-down's initial position of 60, which TUpDown's constructor
    // does not write itself. Four characters are enough for its default Max of 3600.
    auto* edit = new QLineEdit(QStringLiteral("60"), parent);
    edit->setMaxLength(4);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    return edit;
}

QPushButton* button(const char* text, QWidget* parent)
{
    auto* b = new QPushButton(toQ(text), parent);
    b->setMinimumSize(b->sizeHint().expandedTo(QSize(75, 25)));
    return b;
}

// Wide enough for its stop caption too.
QPushButton* startStopButton(const char* start, const char* stop, QWidget* parent)
{
    QPushButton* b = button(start, parent);
    b->setMinimumWidth(std::max(b->minimumWidth(), b->fontMetrics().horizontalAdvance(toQ(stop)) + 24));
    return b;
}

// Widgets side by side; a null entry is a stretch.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets)
{
    auto* r = new QHBoxLayout;
    for (QWidget* w : widgets) {
        if (w)
            r->addWidget(w);
        else
            r->addStretch();
    }
    return r;
}

// Builds the record log's file name for the current local date. It is worked out anew on each
// call, so a name obtained earlier can belong to a previous day.
std::string dayFileToday()
{
    const std::time_t now = logNow();
    std::tm local{};
    localtime_r(&now, &local);
    return recordDayFile(instrumentVars, local);
}

}  // namespace

TfrmLogReadings::TfrmLogReadings(QWidget* parent) : TForm(parent)
{
    setCaption(" Log readings");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint);

    PageControl1 = new QTabWidget(this);
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    PageControl1->addTab(TabSheet1, QStringLiteral("       Custom Logging       "));
    PageControl1->addTab(TabSheet2, QStringLiteral("   ZUR-Graph Logging     "));

    // Custom logging.
    Label1 = label("Sampling period ( sec ) :", TabSheet1);
    Edit1 = intervalEdit(TabSheet1);
    UpDown1 = new TUpDown(Edit1, TabSheet1);
    Label2 = label("Filename:", TabSheet1);
    Edit2 = new QLineEdit(TabSheet1);
    Edit2->setMinimumWidth(260);
    Button3 = new QPushButton(QStringLiteral("..."), TabSheet1);
    CheckBox1 = new QCheckBox(QStringLiteral("New file at midnight"), TabSheet1);
    Button2 = button("&Select parameters", TabSheet1);
    Button4 = startStopButton("Start &custom logging", "Stop custom logging", TabSheet1);
    {
        auto* grid = new QGridLayout(TabSheet1);
        grid->addWidget(Label1, 0, 0);
        grid->addLayout(row({Edit1, UpDown1, nullptr}), 0, 1, 1, 2);
        grid->addWidget(Label2, 1, 0);
        grid->addWidget(Edit2, 1, 1);
        grid->addWidget(Button3, 1, 2);
        grid->addWidget(CheckBox1, 2, 1, 1, 2);
        grid->addLayout(row({Button2, nullptr, Button4}), 3, 0, 1, 3);
        grid->setRowStretch(4, 1);
    }

    // Record logging.
    Label3 = label("Sampling period ( sec ) :", TabSheet2);
    Edit3 = intervalEdit(TabSheet2);
    UpDown2 = new TUpDown(Edit3, TabSheet2);
    Label4 = label("Filename:", TabSheet2);
    Edit4 = new QLineEdit(TabSheet2);
    Edit4->setEnabled(false);
    Label5 = label("New file at midnight", TabSheet2);
    CheckBox2 = new QCheckBox(TabSheet2);
    CheckBox2->setChecked(true);
    CheckBox2->setEnabled(false);
    Button7 = startStopButton("Start &ZUR-Graph logging", "Stop ZUR-Graph logging", TabSheet2);
    {
        auto* grid = new QGridLayout(TabSheet2);
        grid->addWidget(Label3, 0, 0);
        grid->addLayout(row({Edit3, UpDown2, nullptr}), 0, 1);
        grid->addWidget(Label4, 1, 0);
        grid->addWidget(Edit4, 1, 1);
        grid->addLayout(row({CheckBox2, Label5, nullptr}), 2, 1);
        grid->addLayout(row({nullptr, Button7}), 3, 0, 1, 2);
        grid->setRowStretch(4, 1);
    }

    Button1 = button("E&xit menu", this);
    auto* content = new QVBoxLayout;
    content->addWidget(PageControl1);
    content->addLayout(row({nullptr, Button1}));
    setFixedLayout(this, content, QSize(440, 240));
    centreOnScreen(this);

    OpenDialog1.filter = "Log file (*.log)|*.log|Text file (*.txt)|*.txt|All files (*.*)|*.*";

    onClick(Button1, [this] { Button1Click(); });
    onClick(Button2, [this] { Button2Click(); });
    onClick(Button3, [this] { Button3Click(); });
    onClick(Button4, [this] { Button4Click(); });
    onClick(Button7, [this] { Button7Click(); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { guarded([this] { Edit2Change(); }); });
    connect(Edit3, &QLineEdit::textChanged, this, [this] { guarded([this] { Edit3Change(); }); });
    Edit1->installEventFilter(this);
}

bool TfrmLogReadings::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::FocusOut)
        guarded([this] { Edit1Exit(); });
    // The event is passed on even after Edit1Exit, so the edit still does its own focus-out
    // handling.
    return TForm::eventFilter(watched, event);
}

bool TfrmLogReadings::FormShortCut(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Escape) {
        Close();
        return true;
    }
    return false;
}

void TfrmLogReadings::FormShow()
{
    setCaption(std::to_string(instrumentVars.info.instSerNo) + " Log readings");

    const bool ownBrand = forms::calls.brand() == Brand::Own;
    PageControl1->setTabVisible(1, ownBrand);
    if (ownBrand)
        Edit4->setText(platform::pathToText(dayFileToday()));

    for (TUpDown* upDown : {UpDown1, UpDown2}) {
        upDown->Increment = 1;
        upDown->Min = 1;
        upDown->setPosition(upDown->Position());
    }

    if (logWindowFirstShow || CheckBox1->isChecked())
        Edit2->setText(platform::pathToText(logSettings.textLog.file));

    if (logWindowFirstShow) {
        frmSelLogVar->ShowValues();
        frmSelLogVar->ButtonCheckAllClick();
        frmSelLogVar->AcceptSelection();
        logWindowFirstShow = 0;
    }

    if (!logSettings.textLog.on) {
        setTextLogControlsEnabled(true);
        Button4->setText(QStringLiteral("Start &custom logging"));
    }
    if (!logSettings.recordLog.on) {
        setRecordLogControlsEnabled(true);
        Button7->setText(QStringLiteral("Start &ZUR-Graph logging"));
    }
}

void TfrmLogReadings::FormClose()
{
    if (frmSelLogVar->isVisible())
        frmSelLogVar->Close();
}

void TfrmLogReadings::setTextLogControlsEnabled(bool enabled)
{
    // Button2 is left out, so the parameter window can be opened while the log runs.
    for (QWidget* control : std::initializer_list<QWidget*>{Edit1, UpDown1, Edit2, Button3, CheckBox1})
        control->setEnabled(enabled);
}

void TfrmLogReadings::setRecordLogControlsEnabled(bool enabled)
{
    Edit3->setEnabled(enabled);
    UpDown2->setEnabled(enabled);
}

void TfrmLogReadings::Button1Click()
{
    Close();
}

void TfrmLogReadings::Button2Click()
{
    showOrFocusForm(frmSelLogVar);
}

void TfrmLogReadings::Button3Click()
{
    FileDialogRequest request = OpenDialog1;
    request.fileName = platform::textToPath(Edit2->text());
    std::string chosen;
    if (fileDialogSink().openFile(request, chosen))
        Edit2->setText(platform::pathToText(chosen));
}

void TfrmLogReadings::Edit1Exit()
{
    // Text that is not a number in range leaves the position alone, so the line below puts the
    // last good number back into the edit.
    UpDown1->takeFromEdit();
    Edit1->setText(QString::number(UpDown1->Position()));
}

void TfrmLogReadings::Edit3Change()
{
    // Corrects the edit while it is being typed in: going from 600 to 6000 exceeds Max and puts
    // 600 back, and emptying the field restores the previous number. UpDown2's position therefore
    // matches the edit after each change.
    UpDown2->takeFromEdit();
    UpDown2->setPosition(UpDown2->Position());
}

void TfrmLogReadings::Edit2Change()
{
    if (Edit2->text() != QStringLiteral("evrep")) {
        CheckBox1->setEnabled(true);
        Edit2->setEnabled(true);
        return;
    }
    const std::string answer =
        fileDialogSink().inputBox("Logging to " + loggingMachine(), "Enter partNo of instrument", "");
    int partNo = 0;
    const auto [end, error] = std::from_chars(answer.data(), answer.data() + answer.size(), partNo);
    if (answer.empty() || error != std::errc() || end != answer.data() + answer.size())
        return;

    const std::time_t now = logNow();
    const std::string date =
        std::string(formatInstrumentTime(pcToInstrumentTime(static_cast<std::uint32_t>(now)))).substr(0, 6);
    const std::string path =
        eventReportRoot() + platform::nativePath(printedText("%05i\\%05u\\%i_kx%s.log", partNo,
                                                             static_cast<unsigned>(instrumentVars.info.instSerNo),
                                                             static_cast<int>(now), date.c_str()));
    Edit2->setText(platform::pathToText(path));
    Edit2->setEnabled(false);
    CheckBox1->setChecked(false);
    CheckBox1->setEnabled(false);
}

bool TfrmLogReadings::writeEventEntry()
{
    const std::string logPath = platform::textToPath(Edit2->text());
    const std::size_t cut = logPath.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? std::string() : logPath.substr(0, cut + 1);
    const std::string eventFile = folder + "event.txt";
    const std::string lockFile = printedText("%s.lock", eventFile.c_str());

    // Created exclusively, so that of two stations starting at once only one holds it.
    const int lock = ::open(lockFile.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (lock < 0) {
        selCon().Alert("%s", "Couldn't lock event file");
        return false;
    }
    const std::time_t now = logNow();
    const std::string stamp = printedText("%i\n", static_cast<int>(now));
    const bool stamped = ::write(lock, stamp.data(), stamp.size()) == static_cast<ssize_t>(stamp.size());
    ::close(lock);
    (void)stamped;  // the lock holds by its existence; its text is for people

    // A shared file of every station: an entry goes whole or not at all.
    filetext::AppendFile events(eventFile);
    if (std::FILE* file = events.get()) {
        std::tm local{};
        localtime_r(&now, &local);
        std::fprintf(file, "BEGIN\nevent_type: Tilknyttet-Fil\nFileDescription: Automatisk logging fra %s\n",
                     AppCaption.c_str());
        std::fprintf(file, "OriginalFileName: <a href=\"%s\">", eventLink(eventReportRoot(), logPath).c_str());
        std::fprintf(file, "%s</a>\n", htmlEscaped(logPath).c_str());
        std::fprintf(file, "Date: %04i-%02i-%02i\nEND\n", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    }
    if (!events.close())
        selCon().Alert("Could not write to file %s", eventFile.c_str());
    std::remove(lockFile.c_str());
    return true;
}

void TfrmLogReadings::Button4Click()
{
    LogChannel& log = logSettings.textLog;
    if (log.on) {
        setTextLogControlsEnabled(true);
        log.on = 0;
        Button4->setText(QStringLiteral("Start &custom logging"));
        return;
    }
    if (!Edit2->isEnabled() && !writeEventEntry())
        return;
    if (std::none_of(std::begin(textLogOptions.columns), std::end(textLogOptions.columns),
                     [](byte flag) { return flag != 0; })) {
        selCon().Alert("%s", "No parameters selected for logging");
        return;
    }
    std::snprintf(log.file, sizeof log.file, "%s", platform::textToPath(Edit2->text()).c_str());
    UpDown1->takeFromEdit();
    log.interval = UpDown1->Position();
    log.newFileDaily = CheckBox1->isChecked() ? 1 : 0;
    setTextLogControlsEnabled(false);
    log.on = 1;
    textLogOptions.headerWritten = 0;
    Button4->setText(QStringLiteral("Stop &custom logging"));
}

void TfrmLogReadings::Button7Click()
{
    LogChannel& log = logSettings.recordLog;
    if (log.on) {
        setRecordLogControlsEnabled(true);
        log.on = 0;
        Button7->setText(QStringLiteral("Start &ZUR-Graph logging"));
        return;
    }
    // The name is worked out again instead of read from Edit4, whose text dates from the last time
    // the window was shown and may name an earlier day's file.
    std::snprintf(log.file, sizeof log.file, "%s", dayFileToday().c_str());
    // No takeFromEdit is needed here, because Edit3Change has already brought the position in line
    // with the text.
    log.interval = UpDown2->Position();
    setRecordLogControlsEnabled(false);
    log.on = 1;
    Button7->setText(QStringLiteral("Stop &ZUR-Graph logging"));
}
