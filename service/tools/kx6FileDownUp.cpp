/*
 * Moves readings and settings between the analyser and files on the PC. Each transfer runs inside
 * a TransferScope, which pauses the readings timer and puts the live readings back on every way
 * out. A download reads from the analyser and then writes the file. An upload reads the analyser
 * first, lays the file over a copy of the image, checks it, asks the user and sends it group by
 * group; the copy replaces instrumentVars only when every group has been taken. Message texts and
 * checks come from the rules functions, and the handlers here keep the order.
 */
#include "kx6FileDownUp.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/messages.h"
#include "data/settings_file.h"
#include "kit/form_layout.h"
#include "kit/forms.h"
#include "link/requests.h"
#include "platform/paths.h"
#include "platform/tcp_socket.h"
#include "readings/kx6ReadThread.h"
#include "service/connection/kx6mainf.h"
#include "service/editors/kx6GuardVar.h"
#include "service/editors/kx6InfoVar.h"
#include "service/editors/kx6LineParams.h"
#include "service/editors/kx6MeasureConf.h"
#include "service/editors/kx6SettingsVar.h"
#include "service/tools/kx6CalibrateInstrument.h"
#include "service/tools/kx6FileDownUp_rules.h"

namespace {

const char* const SETTINGS_FILTER = "Settings file (*.set,*.stt)|*.set;*.stt|All files (*.*)|*.*";
const char* const READINGS_FILTER = "Readings file (*.rea,*.dmp)|*.rea;*.dmp|All files (*.*)|*.*";

// What every transfer does around its work: the calibration window goes, the
// readings timer pauses, and on every way out the live readings are put back
// as they were, whatever the transfer's own reads wrote into them, before the
// timer gets its former state back.
class TransferScope {
public:
    explicit TransferScope(ReadingsRecord& saved) : saved_(saved), pause_(readingsTimer())
    {
        // The timer is already paused at this point, because initialisers run before the body. The
        // copy goes into the caller's record, not a private one, so the caller can still change
        // what will be restored.
        saved_ = instrumentVars.readings;
        if (frmCalibrateInstrument && frmCalibrateInstrument->isVisible())
            frmCalibrateInstrument->Close();
    }
    // Restores what the record holds at this moment, which ButtonUploadClick renews halfway
    // through.
    ~TransferScope() { instrumentVars.readings = saved_; }
    // A copy would put the readings back a second time, at its own end.
    TransferScope(const TransferScope&) = delete;
    TransferScope& operator=(const TransferScope&) = delete;

private:
    ReadingsRecord& saved_;
    TimerPause pause_;  // destroyed after the readings are put back
};

// The text is passed as an argument to "%s", so a percent sign in it, from a file name for
// instance, is not read as a format.
void report(const TransferReport& r)
{
    if (r.alert)
        selCon().Alert("%s", r.text.c_str());
    else
        selCon().Notify("%s", r.text.c_str());
}

// The editors an upload has just written over. Their values are older than
// the file's, so they go without their close question: an update from it
// would send them back over what the file wrote.
void hideStaleEditors()
{
    // The casts give the list one element type, as the editors are of different classes. An editor
    // may be null, which the loop skips.
    for (TVarEditor* editor : {static_cast<TVarEditor*>(frmSettingsVar), static_cast<TVarEditor*>(frmMeasureConf),
                               static_cast<TVarEditor*>(frmLineParam), static_cast<TVarEditor*>(frmGuardVar),
                               static_cast<TVarEditor*>(frmInfoVar)}) {
        if (editor && editor->isVisible()) {
            editor->changed = false;
            editor->hide();
        }
    }
}

// On OK the chosen file replaces the edit's text. A download target may be a
// new file, so it is picked as a save is (no question before an existing
// file: both writers append).
void browseInto(QLineEdit* edit, const FileDialogRequest& dialog, bool downloadTarget)
{
    std::string path;
    const bool chosen = downloadTarget ? fileDialogSink().saveFile(dialog, path) : fileDialogSink().openFile(dialog, path);
    // The edit holds the path as display text; the transfer handlers turn it back with textToPath.
    if (chosen)
        edit->setText(platform::pathToText(path));
}

// A new main mode changes the gas lines the readings windows are laid out for.
void closeReadingsWindows()
{
    // Without a selCon the access counts as User, which leads to the graph windows below.
    const Access accessMode = forms::selCon ? forms::selCon->AccessMode : Access::User;
    const auto closeShown = [](TForm* form) {
        if (form && form->isVisible())
            form->Close();
    };
    if (accessMode == Access::Service) {
        closeShown(forms::instReadText);
    } else {
        closeShown(forms::instReadGraph);
        closeShown(forms::instReadSecHarm);
    }
}

}  // namespace

bool uploadAllVariables(const InstrumentVars& vars, std::vector<std::string>* written)
{
    std::vector<std::string> sent;
    // Notes a group only after its send has succeeded, so a group whose send throws is not listed.
    const auto put = [&sent](bool ok, std::string group) {
        if (ok)
            sent.push_back(std::move(group));
        return ok;
    };
    bool ok = false;
    try {
        if (put(putInfo(vars.info), "info") && put(putSettings(vars.settings), "settings")) {
            // Counted from the settings being sent, not from the live ones, so a new main mode
            // brings its own number of gas lines.
            const int lines = lineCount(vars.settings);
            ok = put(putGuard(vars.guard), "guard") && put(putConfig(vars.config), "config");
            for (int i = 0; ok && i < lines; ++i)
                ok = put(putGasline(vars.gasline[i]), "gas line " + std::to_string(i + 1));
            ok = ok && put(putBackground(vars.backgr), "background");
        }
    } catch (const platform::SocketError&) {
        // The link has shown its error; the verdict is the upload's.
        ok = false;
    }
    // Handed over after a failure too, as the failure message is built from it. A caller that does
    // not need the names passes null.
    if (written)
        *written = std::move(sent);
    return ok;
}

TfrmFileDownUp::TfrmFileDownUp(QWidget* parent) : TForm(parent)
{
    setCaption(" File");
    // CustomizeWindowHint drops the default title bar buttons, so each wanted one is named. The
    // maximise button is left out, which suits a window of fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);

    const auto label = [this](const char* text) { return new QLabel(QString::fromLatin1(text), this); };
    const auto edit = [this](const char* text) { return new QLineEdit(QString::fromLatin1(text), this); };
    const auto button = [this](const char* text) { return new QPushButton(QString::fromLatin1(text), this); };

    GroupBox1 = new QGroupBox(QStringLiteral("Download  ( Instrument --> PC )"), this);
    Label1 = label("Readings filename:");
    Edit1 = edit("readings.rea");
    Button1 = button("...");
    ButtonDnldReadings = button("  Download &readings");
    Label3 = label("Settings filename:");
    Edit3 = edit("settings.set");
    Button7 = button("...");
    ButtonDnldSettings = button("Download &settings");
    GroupBox2 = new QGroupBox(QStringLiteral("Upload       ( PC --> Instrument )"), this);
    Label2 = label("Settings filename:");
    Edit2 = edit("settings.set");
    Button4 = button("...");
    ButtonUpload = button("&Upload settings");
    ButtonExit = button("E&xit menu");

    // The dialogs' numbers do not follow the edits': 1 is for the upload (Edit2), 2 for the
    // readings (Edit1) and 3 for the settings download (Edit3).
    OpenDialog1.filter = SETTINGS_FILTER;
    OpenDialog2.filter = READINGS_FILTER;
    OpenDialog3.filter = SETTINGS_FILTER;

    // A file name row: label above, edit with its browse button, then the action.
    const auto addFileRows = [](QGridLayout* grid, int row, QLabel* l, QLineEdit* e, QPushButton* browse,
                                QPushButton* action) {
        // Measured in the font in use: four dots plus 16 pixels leave room around the button's
        // three.
        browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
        grid->addWidget(l, row, 0, 1, 2);
        grid->addWidget(e, row + 1, 0);
        grid->addWidget(browse, row + 1, 1);
        grid->addWidget(action, row + 2, 0, 1, 2, Qt::AlignLeft);
    };
    auto* download = new QGridLayout(GroupBox1);
    addFileRows(download, 0, Label1, Edit1, Button1, ButtonDnldReadings);
    // Each block takes three grid rows, 0 to 2 and 4 to 6; the empty row 3 is the gap between
    // them.
    download->setRowMinimumHeight(3, 12);
    addFileRows(download, 4, Label3, Edit3, Button7, ButtonDnldSettings);
    auto* upload = new QGridLayout(GroupBox2);
    addFileRows(upload, 0, Label2, Edit2, Button4, ButtonUpload);

    auto* column = new QVBoxLayout;
    column->addWidget(GroupBox1);
    column->addWidget(GroupBox2);
    column->addStretch();
    column->addWidget(ButtonExit, 0, Qt::AlignRight);
    setFixedLayout(this, column, QSize(310, 383));

    onClick(Button1, [this] { Button1Click(); });
    onClick(Button7, [this] { Button7Click(); });
    onClick(Button4, [this] { Button4Click(); });
    onClick(ButtonExit, [this] { ButtonExitClick(); });
    onClick(ButtonDnldReadings, [this] { ButtonDnldReadingsClick(); });
    onClick(ButtonDnldSettings, [this] { ButtonDnldSettingsClick(); });
    onClick(ButtonUpload, [this] { ButtonUploadClick(); });
}

void TfrmFileDownUp::FormShow()
{
    setCaption(std::to_string(instrumentVars.info.instSerNo) + " File");
}

// F1 starts the same upload as the button, with the same checks and question. Other keys are
// reported as not handled, without asking the base class.
bool TfrmFileDownUp::FormShortCut(int key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_Escape:
        Close();
        return true;
    case Qt::Key_F1:
        ButtonUploadClick();
        return true;
    default:
        return false;
    }
}

void TfrmFileDownUp::Button1Click()
{
    browseInto(Edit1, OpenDialog2, true);
}

void TfrmFileDownUp::Button7Click()
{
    browseInto(Edit3, OpenDialog3, true);
}

void TfrmFileDownUp::Button4Click()
{
    browseInto(Edit2, OpenDialog1, false);
}

void TfrmFileDownUp::ButtonExitClick()
{
    Close();
}

void TfrmFileDownUp::ButtonDnldReadingsClick()
{
    // Lives until the handler ends, so the timer is still paused while the report is given.
    const TransferScope transfer(savedReadings_);
    report(readingsDownloadReport(downloadReadingsFile(platform::textToPath(Edit1->text()), instrumentVars)));
}

void TfrmFileDownUp::ButtonDnldSettingsClick()
{
    const TransferScope transfer(savedReadings_);
    const int ecode = readAllVariables(instrumentVars);
    // A failed read ends here, before writeSettingsFile is called, so an incomplete image never
    // reaches the file.
    if (ecode != 0) {
        selCon().Alert("%s", readErrorText(ecode).c_str());
        return;
    }
    // May come back empty; the writer is given the optional as it is.
    const std::optional<std::uint32_t> clock = instrumentTimeNow();
    report(settingsDownloadReport(writeSettingsFile(platform::textToPath(Edit3->text()), instrumentVars, clock)));
}

void TfrmFileDownUp::ButtonUploadClick()
{
    // Checked before the scope is set up, so a refusal neither closes the calibration window nor
    // pauses the timer.
    if (logSettings.textLog.on || logSettings.recordLog.on) {
        selCon().Alert("%s", "Logging must be turned off");
        return;
    }
    const TransferScope transfer(savedReadings_);
    // Fresh from the analyser first, so that what the file leaves out keeps
    // the analyser's current values.
    const int ecode = readAllVariables(instrumentVars);
    // Put back now and not just at the scope's end: the copy for the file is made from this image,
    // and savedReadings_ is taken from it again further down.
    instrumentVars.readings = savedReadings_;
    if (ecode != 0) {
        selCon().Alert("%s", readErrorText(ecode).c_str());
        return;
    }
    // The file is loaded into a copy, so a refused file or a No to the question leaves
    // instrumentVars as just read from the analyser.
    const auto fromFile = std::make_unique<InstrumentVars>(instrumentVars);
    const int accepted = loadSettingsFile(platform::textToPath(Edit2->text()), *fromFile);
    std::string refusal = settingsLoadRefusal(accepted);
    // Only a file that loaded is prepared; the first refusal found is the one shown.
    if (refusal.empty())
        refusal = prepareUpload(*fromFile);
    if (!refusal.empty()) {
        selCon().Alert("%s", refusal.c_str());
        return;
    }
    // Nothing has been sent up to here, so a No leaves the analyser's variables as they were.
    if (!askYesNo(uploadQuestion(accepted))) {
        selCon().Alert("%s", "Upload aborted");
        return;
    }
    // Taken anew after the question: should the readings have changed while it was open, the newer
    // ones are restored.
    savedReadings_ = instrumentVars.readings;
    std::vector<std::string> written;
    // On failure instrumentVars keeps the values read before the upload, and the message is built
    // from the groups already written.
    if (!uploadAllVariables(*fromFile, &written)) {
        selCon().Alert("%s", uploadFailureText(written).c_str());
        return;
    }
    hideStaleEditors();
    // Must be compared before the assignment below, after which both sides would be equal.
    const bool mainModeChanged = fromFile->settings.mainMode != instrumentVars.settings.mainMode;
    instrumentVars = *fromFile;
    // The copy's readings date from before the question, so the assignment has just brought old
    // ones in.
    instrumentVars.readings = savedReadings_;
    if (mainModeChanged)
        closeReadingsWindows();
    selCon().Alert("%s", "Upload completed successfully");
}
