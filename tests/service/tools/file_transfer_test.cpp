// The file window against the fake analyser: the two downloads into files the
// program's readers load back, the upload of a settings file with its whole
// check before anything goes, the windows it closes, and what every transfer
// puts back as it was.
#include "tests/support/editor_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/readings_file.h"
#include "data/settings_file.h"
#include "kit/forms.h"
#include "link/requests.h"
#include "readings/kx6ReadThread.h"
#include "service/connection/kx6mainf.h"
#include "service/editors/kx6GuardVar.h"
#include "service/editors/kx6InfoVar.h"
#include "service/editors/kx6LineParams.h"
#include "service/editors/kx6MeasureConf.h"
#include "service/editors/kx6SettingsVar.h"
#include "service/tools/kx6CalibrateInstrument.h"
#include "service/tools/kx6FileDownUp.h"
#include "tests/support/file_support.h"
#include "tests/support/full_disk.h"
#include "tests/support/short_timings.h"

namespace {

// Every group of a whole upload, each followed by its save, in the order sent.
const std::vector<int> wholeUpload = {
    CMD_INFO,     CMD_SAVE, CMD_SETTINGS, CMD_SAVE, CMD_GUARD,    CMD_SAVE, CMD_CONFIG, CMD_SAVE,
    CMD_GASLINE0, CMD_SAVE, CMD_GASLINE1, CMD_SAVE, CMD_GASLINE2, CMD_SAVE, CMD_BACKGR, CMD_SAVE,
};

const std::vector<int> wholeRead = {CMD_GET_INFO,     CMD_GET_SETTINGS, CMD_GET_GUARD,    CMD_GET_CONFIG,
                                    CMD_GET_BACKGR,   CMD_GET_GASLINE0, CMD_GET_GASLINE1, CMD_GET_GASLINE2};

// The saves are in wholeUpload too, so a lone CMD_SAVE also counts as a write; reads do not.
bool isWrite(int code)
{
    for (int c : wholeUpload)
        if (c == code)
            return true;
    return false;
}

// The groups that differ, empty when none does.
std::string imageDifferences(const InstrumentVars& a, const InstrumentVars& b)
{
    // Names the groups rather than giving a yes or no, so a failed comparison against "" prints
    // what differs. The readings are not compared; liveReadingsKept() looks after those.
    std::string differ;
    const auto note = [&](bool same, const std::string& group) {
        if (!same)
            differ += group + " ";
    };
    note(sameFields(a.info, b.info), "info");
    note(sameFields(a.settings, b.settings), "settings");
    note(sameFields(a.guard, b.guard), "guard");
    note(sameFields(a.config, b.config), "config");
    // The file keeps a background value to six digits.
    bool backgrSame = true;
    // The tolerance grows with the value: about 1e-6 near zero and 5e-6 for a background of 4. A
    // NaN fails the comparison and so counts as a difference.
    for (int i = 0; i < SPECTRUM_POINTS; ++i)
        backgrSame = backgrSame && std::fabs(a.backgr[i] - b.backgr[i]) <= 1e-6f * (1.0f + std::fabs(b.backgr[i]));
    note(backgrSame, "backgr");
    for (int i = 0; i < MAX_GAS_LINES; ++i)
        note(sameFields(a.gasline[i], b.gasline[i]), "gasline" + std::to_string(i));
    return differ;
}

// Fixture for the file window. It keeps three things to compare against: the analyser's image at
// set-up, marked live readings, and the text of the last upload question. A typical test prepares
// a file, runs upload() or clicks a download, then compares the analyser's state and
// instrumentVars with the image it expects.
class FileTransfer : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        frmSelCon->AccessMode = Access::Service;
        // A copy, so it keeps the starting values when a test or an upload changes the analyser.
        analyser = peer->state()->vars;
        // The live readings differ from the analyser's, so that a transfer's
        // own reads would show if they were left in them.
        instrumentVars.readings = ReadingsRecord{};
        instrumentVars.readings.rawCount = 3;
        instrumentVars.readings.transmission = -7.0f;
        showOrFocusForm(frmFileDownUp);
        clearSent();
    }

    void TearDown() override
    {
        frmSelCon->Timer1->stop();
        EditorTest::TearDown();
    }

    // An empty name gives the folder itself, which the "a folder" case relies on.
    std::string path(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }

    std::string writeFile(const char* name, const std::string& text) const
    {
        const std::string p = path(name);
        // Binary mode writes the line ends as given, be it \r\n, \n or none at the end. The stream
        // is a temporary, so the file is closed and complete before its path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    // A settings file of the analyser as it is now, from the window's own download.
    std::string downloadSettings()
    {
        const std::string p = path("analyser.set");
        frmFileDownUp->Edit3->setText(QString::fromStdString(p));
        frmFileDownUp->ButtonDnldSettings->click();
        EXPECT_EQ(texts(), std::vector<std::string>{"Settings saved to file"});
        clearSent();
        return p;
    }

    // Runs the upload of file; the records and boxes start when the question
    // comes, so sentCodes() holds the upload alone.
    void upload(const std::string& file, int answer = platform::BOX_YES)
    {
        frmFileDownUp->Edit2->setText(QString::fromStdString(file));
        sink.answer(answer);
        // Called while a box is open. Clearing the records at the Yes/No question drops the reads
        // that came before it; doing so at every box would also drop the writes when the verdict
        // appears. If the upload is refused before the question, nothing is cleared and question
        // keeps its previous text.
        sink.whileOpen([this](const platform::MessageBoxRequest& box) {
            if (box.buttons == platform::BoxButtons::YesNo) {
                question = box.text;
                peer->clearRecords();
            }
        });
        frmFileDownUp->ButtonUpload->click();
        // The hook captures this fixture, so it is taken out before it could run for a later box.
        sink.whileOpen(nullptr);
    }

    // Meant for uploads that end before the question: the records then still hold the fresh reads,
    // so an empty sentCodes() cannot be asked for.
    std::vector<int> writesSent() const
    {
        std::vector<int> writes;
        for (int code : sentCodes())
            if (isWrite(code))
                writes.push_back(code);
        return writes;
    }

    bool liveReadingsKept() const
    {
        return instrumentVars.readings.rawCount == 3 && instrumentVars.readings.transmission == -7.0f;
    }

    QTemporaryDir dir;
    InstrumentVars analyser{};
    std::string question;
};

}  // namespace

TEST_F(FileTransfer, ShowsItsControlsAndTheKeysCloseAndUpload)
{
    TfrmFileDownUp& f = *frmFileDownUp;
    EXPECT_EQ(f.caption(), "12345 File");
    EXPECT_EQ(f.Edit1->text(), "readings.rea");
    EXPECT_EQ(f.Edit3->text(), "settings.set");
    EXPECT_EQ(f.Edit2->text(), "settings.set");
    EXPECT_EQ(f.ButtonDnldReadings->text(), "  Download &readings");
    EXPECT_EQ(f.ButtonDnldSettings->text(), "Download &settings");
    EXPECT_EQ(f.ButtonUpload->text(), "&Upload settings");

    // F1 from any control runs the upload, here its logging refusal.
    logSettings.textLog.on = 1;
    // The refusal is enough to show that F1 reached the upload, without a transfer having to run.
    pressKey(f.Edit1, Qt::Key_F1);
    EXPECT_EQ(texts(), std::vector<std::string>{"Logging must be turned off"});
    EXPECT_TRUE(sentCodes().empty());
    pressKey(f.Edit2, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    showOrFocusForm(&f);
    f.ButtonExit->click();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(FileTransfer, EachBrowseButtonPutsTheChosenFileIntoItsOwnEdit)
{
    TfrmFileDownUp& f = *frmFileDownUp;
    // Button numbers and edit numbers do not match up: Button7 belongs to Edit3 and Button4 to
    // Edit2. The filter holds descriptions and patterns in pairs, split by bars.
    const struct {
        QPushButton* button;
        QLineEdit* edit;
        const char* filter;
    } cases[] = {
        {f.Button1, f.Edit1, "Readings file (*.rea,*.dmp)|*.rea;*.dmp|All files (*.*)|*.*"},
        {f.Button7, f.Edit3, "Settings file (*.set,*.stt)|*.set;*.stt|All files (*.*)|*.*"},
        {f.Button4, f.Edit2, "Settings file (*.set,*.stt)|*.set;*.stt|All files (*.*)|*.*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const QString others = f.Edit1->text() + f.Edit2->text() + f.Edit3->text();
        dialogs.answer(std::nullopt);
        c.button->click();
        EXPECT_EQ(f.Edit1->text() + f.Edit2->text() + f.Edit3->text(), others);  // cancel keeps the texts
        // The first four letters of the filter make the name, "Read" for readings and "Sett" for
        // settings, so a name in the wrong kind of edit is noticed.
        dialogs.answer("/data/chosen " + std::string(c.filter, 4));
        c.button->click();
        EXPECT_EQ(c.edit->text().toStdString(), "/data/chosen " + std::string(c.filter, 4));
        EXPECT_EQ(dialogs.requests().back().filter, c.filter);
    }
    // Checked again after the loop, to show that the later buttons left the earlier edits alone.
    EXPECT_EQ(f.Edit1->text(), "/data/chosen Read");
    EXPECT_EQ(f.Edit3->text(), "/data/chosen Sett");
}

TEST_F(FileTransfer, SettingsDownloadWritesAFileTheReaderLoadsBackToTheAnalysersImage)
{
    // With the program's image wiped, a match afterwards can come only from a new read. Wiping
    // clears the marker readings as well, so they are set again.
    instrumentVars = InstrumentVars{};  // the download reads afresh
    instrumentVars.readings.rawCount = 3;
    instrumentVars.readings.transmission = -7.0f;
    const std::string file = downloadSettings();
    EXPECT_EQ(imageDifferences(instrumentVars, analyser), "");
    EXPECT_TRUE(liveReadingsKept());

    // Starts from zeros, so a field the download left out of the file shows as a difference
    // wherever the analyser's value is not zero.
    const auto loaded = std::make_unique<InstrumentVars>();
    EXPECT_GT(loadSettingsFile(file, *loaded), 0);
    EXPECT_EQ(imageDifferences(*loaded, analyser), "");
}

TEST_F(FileTransfer, UploadSendsEveryGroupWithItsSaveAndTheAnalyserTakesTheFile)
{
    const std::string file = downloadSettings();
    // The analyser drifts away from the file; the upload brings it back.
    {
        // One value is changed in each of four groups, so the comparison at the end shows that
        // each of them was restored.
        const auto state = peer->state();
        state->vars.settings.laserDC = 77;
        state->vars.guard.maxLaserTemp = 9.5f;
        state->vars.gasline[2].gasAt4mA = 0.75f;
        state->vars.backgr[5] = 4.0f;
    }
    upload(file);
    // The expected count comes from loading the same file again, so this test does not depend on
    // how many keys a settings file has.
    EXPECT_EQ(question, "Upload " + std::to_string(loadSettingsFile(file, *std::make_unique<InstrumentVars>())) +
                            " parameters to instrument?");
    EXPECT_EQ(sentCodes(), wholeUpload);
    EXPECT_EQ(texts().back(), "Upload completed successfully");
    EXPECT_EQ(imageDifferences(peer->state()->vars, analyser), "");
    EXPECT_EQ(imageDifferences(instrumentVars, analyser), "");
    EXPECT_TRUE(liveReadingsKept());
}

TEST_F(FileTransfer, KeysAbsentFromTheFileKeepTheAnalysersCurrentValues)
{
    // Both line-end styles, comments and a blank line between the blocks must be accepted, and
    // values from both blocks taken.
    const std::string file = writeFile("two.set", "# one block\r\nsettings.laserDC = 140\r\n\r\n"
                                                  "# another block\nguard.maxLaserTemp = 3.5\n");
    instrumentVars.settings.rampSlope = 1;  // stale: the upload reads afresh first
    upload(file);
    EXPECT_EQ(question, "Upload 2 parameters to instrument?");  // both blocks count
    // Two keys still send all groups, because the file's values are laid over a complete fresh
    // image and that goes out whole.
    EXPECT_EQ(sentCodes(), wholeUpload);
    InstrumentVars expected = analyser;
    expected.settings.laserDC = 140;
    expected.guard.maxLaserTemp = 3.5f;
    EXPECT_EQ(imageDifferences(peer->state()->vars, expected), "");
    EXPECT_EQ(imageDifferences(instrumentVars, expected), "");
}

TEST_F(FileTransfer, ACutLastLineOfAFileNeverReachesTheAnalyser)
{
    // If the analyser already had 13, a cut line that was wrongly applied would leave no trace.
    ASSERT_NE(analyser.settings.laserDC, 13);
    // A last line without a line end may be the front part of a longer one: 13 could be what is
    // left of 130. It is neither counted nor applied, while the complete line before it is.
    const std::string file = writeFile("cut.set", "settings.darkDC = 9\r\nsettings.laserDC = 13");
    upload(file);
    EXPECT_EQ(question, "Upload 1 parameters to instrument?");
    InstrumentVars expected = analyser;
    expected.settings.darkDC = 9;
    EXPECT_EQ(imageDifferences(peer->state()->vars, expected), "");
}

TEST_F(FileTransfer, AFileThatCannotGoWholeSendsNothing)
{
    // The text list has one entry when the upload is refused before the question; a No to the
    // question gives two. In the damaged files a good laserDC line stands beside the bad one, so a
    // partial upload would be seen.
    const struct {
        const char* name;
        std::string file;
        int answer;
        std::vector<std::string> texts;
    } cases[] = {
        {"no file", path("missing.set"), platform::BOX_YES, {"Could not read from file"}},
        {"empty name", "", platform::BOX_YES, {"Could not read from file"}},
        {"a folder", path(""), platform::BOX_YES, {"Could not read from file"}},
        {"comments only", writeFile("comments.set", "# PC-time: now\r\n# nothing else\r\n"), platform::BOX_YES,
         {"File does not contain parameters"}},
        // Refused before the question: none of its groups may reach the analyser.
        {"main mode 9", writeFile("mode9.set", "settings.laserDC = 140\r\nsettings.mainMode = 9\r\n"),
         platform::BOX_YES, {"Invalid mainMode: 9"}},
        // A damaged format is refused as the gas-line editor refuses it.
        {"format ppm", writeFile("ppm.set", "settings.laserDC = 140\r\ngasline[0].concFmt = ppm\r\n"),
         platform::BOX_YES, {"Format should look like '%X.Yf'"}},
        {"format %s%n%s", writeFile("sns.set", "gasline[0].concFmt = %s%n%s\r\nsettings.laserDC = 140\r\n"),
         platform::BOX_YES, {"Format should look like '%X.Yf'"}},
        {"answered no", writeFile("no.set", "settings.laserDC = 140\r\n"), platform::BOX_NO,
         {"Upload 1 parameters to instrument?", "Upload aborted"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearSent();
        upload(c.file, c.answer);
        EXPECT_EQ(texts(), c.texts);
        EXPECT_TRUE(writesSent().empty());
        EXPECT_EQ(imageDifferences(peer->state()->vars, analyser), "");
        EXPECT_EQ(imageDifferences(instrumentVars, analyser), "");  // as the fresh read left it
        EXPECT_TRUE(liveReadingsKept());
    }
}

TEST_F(FileTransfer, EachGasLineOfAFileGoesToItsOwnLine)
{
    // A file naming another line for gas line 1 must not write line 1's values into line 0.
    const std::string file = writeFile("lines.set", "gasline[1].lineNr = 0\r\ngasline[1].gasAt4mA = 0.625\r\n");
    upload(file);
    EXPECT_EQ(sentCodes(), wholeUpload);
    // Only gasAt4mA is changed in the expected image: the lineNr of 0 in the file must have no
    // effect on either line.
    InstrumentVars expected = analyser;
    expected.gasline[1].gasAt4mA = 0.625f;
    EXPECT_EQ(imageDifferences(peer->state()->vars, expected), "");
    EXPECT_EQ(instrumentVars.gasline[1].lineNr, 1);
}

TEST_F(FileTransfer, FailedTransfersReportFailureNeverSuccess)
{
    // Cases with a dropped command wait for the link to give up, so the timings are shortened
    // here.
    ShortLinkTimings quick;
    TfrmFileDownUp& f = *frmFileDownUp;
    const std::string goodReadings = path("r.rea");
    const std::string goodSettings = path("s.set");
    const std::string uploadFile = writeFile("u.set", "settings.laserDC = 140\r\n");
    const std::string noFolder = path("no/such/folder/x");
    const std::string diskFull = "/dev/full";  // opens, but takes no byte
    // A faultCode of 0 means no link fault. Failed reads set a bit per group, here 0x0008 for
    // guard and 0x0010 for config. The two file names are references: the named strings are
    // declared before the table, and the std::string() temporaries live as long as the table,
    // because it is brace-initialised.
    const struct {
        const char* name;
        QPushButton* button;
        int faultCode;
        const std::string& readingsFile;
        const std::string& settingsFile;
        std::string text;
    } cases[] = {
        {"no readings", f.ButtonDnldReadings, CMD_GET_SPECTRUM, goodReadings, goodSettings,
         "Could not get readings.\nTransmission failed."},
        {"readings file", f.ButtonDnldReadings, 0, noFolder, goodSettings, "Could not save readings to file"},
        {"readings name empty", f.ButtonDnldReadings, 0, std::string(), goodSettings,
         "Could not save readings to file"},
        {"readings disk full", f.ButtonDnldReadings, 0, diskFull, goodSettings, "Could not save readings to file"},
        {"settings read", f.ButtonDnldSettings, CMD_GET_GUARD, goodReadings, goodSettings,
         "Error reading instrument!\nEcode=0x0008"},
        {"settings file", f.ButtonDnldSettings, 0, goodReadings, noFolder, "Could not save settings to file"},
        {"settings name empty", f.ButtonDnldSettings, 0, goodReadings, std::string(),
         "Could not save settings to file"},
        {"settings disk full", f.ButtonDnldSettings, 0, goodReadings, diskFull, "Could not save settings to file"},
        {"upload read", f.ButtonUpload, CMD_GET_CONFIG, goodReadings, goodSettings,
         "Error reading instrument!\nEcode=0x0010"},
        {"upload write", f.ButtonUpload, CMD_GUARD, goodReadings, goodSettings,
         "Upload failed\nWritten to the instrument before the failure: info, settings."},
    };
    f.Edit2->setText(QString::fromStdString(uploadFile));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer->clearFaults();
        if (c.faultCode)
            peer->setFault(c.faultCode, AnalyserPeer::Fault::Drop);
        f.Edit1->setText(QString::fromStdString(c.readingsFile));
        f.Edit3->setText(QString::fromStdString(c.settingsFile));
        clearSent();
        c.button->click();
        ASSERT_FALSE(texts().empty());
        EXPECT_EQ(texts().back(), c.text);
        EXPECT_TRUE(liveReadingsKept());
        EXPECT_TRUE(sink.boxes().back().icon == platform::BoxIcon::Warning);
    }
    // The failed write left the analyser with the groups sent before it.
    EXPECT_EQ(peer->state()->vars.settings.laserDC, 140);
    // The last two checks read what the "upload write" case left, so it must stay the last row.
    // The analyser already holds 140 from the settings group, but the program's image is not
    // changed by an upload that failed.
    EXPECT_EQ(instrumentVars.settings.laserDC, analyser.settings.laserDC);
}

TEST_F(FileTransfer, AReadingsDownloadTheDiskTakesOnlyInPartLeavesTheFileAsItWas)
{
    TfrmFileDownUp& f = *frmFileDownUp;
    const std::string file = path("kept.rea");
    f.Edit1->setText(QString::fromStdString(file));
    for (const bool existing : {true, false}) {
        std::filesystem::remove(file);
        if (existing) {
            f.ButtonDnldReadings->click();
            ASSERT_EQ(texts(), std::vector<std::string>{"Readings saved to file"});
        }
        const std::string before = existing ? filetest::readBytes(file) : std::string();
        // In the first header line, inside the spectrum rows.
        for (const off_t room : {off_t(12), off_t(2500)}) {
            SCOPED_TRACE(testing::Message() << (existing ? "existing file" : "new file") << ", room " << room);
            // The outcome is turned into 0 or 1 for the check below; the boxes are cleared first,
            // so one left from the round before cannot count.
            const int reported = withRoomFor(file, room, [&] {
                sink.clear();
                f.ButtonDnldReadings->click();
                return texts() == std::vector<std::string>{"Could not save readings to file"} ? 0 : 1;
            });
            EXPECT_EQ(reported, 0);
            EXPECT_EQ(std::filesystem::exists(file), existing);
            if (existing) {
                EXPECT_EQ(filetest::readBytes(file), before);
                ReadingsRecord back{};
                // This loader returns 0 for success, unlike loadSettingsFile(), which returns the
                // number of accepted lines.
                EXPECT_EQ(loadReadingsFile(file, back), 0);  // still a good readings file
            }
        }
        sink.clear();
    }
}

TEST_F(FileTransfer, FileNamesOutsideAsciiAreTheNamesOnTheDisk)
{
    TfrmFileDownUp& f = *frmFileDownUp;
    // The first of the two special characters exists in Latin-1, the second does not, so a
    // conversion through Latin-1 would lose it. path() reads its name as Latin-1 and is therefore
    // not used here.
    const QString readings = dir.filePath(QString::fromUtf8("Messwerte-\u00fc\u20ac.rea"));
    const QString settings = dir.filePath(QString::fromUtf8("Einstellungen-\u00fc\u20ac.set"));
    // Typed into the edits.
    f.Edit1->setText(readings);
    f.ButtonDnldReadings->click();
    f.Edit3->setText(settings);
    f.ButtonDnldSettings->click();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Readings saved to file", "Settings saved to file"}));
    EXPECT_TRUE(QFile::exists(readings));
    EXPECT_TRUE(QFile::exists(settings));
    // Chosen in a dialog: the edit shows the name as it is.
    dialogs.answer(settings.toUtf8().toStdString());
    // The dialog hands over UTF-8 bytes; the edit must turn them back into the same text as was
    // typed before.
    f.Button4Click();
    EXPECT_EQ(f.Edit2->text(), settings);
}

TEST_F(FileTransfer, ALinkLostMidUploadEndsWithTheUploadsVerdictNamingWhatWent)
{
    ShortLinkTimings quick;
    // Set after the short timings so that they do not overwrite it: 300 ms to reopen against 1200
    // ms of absence means the link is given up before the analyser is back.
    linkTimings.tcpReopenMs = 300;  // gives up while the analyser is still away
    const std::string file = downloadSettings();
    // Gone at the guard's save: the info and settings groups went whole.
    peer->setFaultMs(1200);
    // In an upload the first two saves belong to info and settings, the third to guard. The guard
    // values have been sent by then, but a group is named as written only after its save, so guard
    // is missing from the verdict.
    peer->setFault(CMD_SAVE, AnalyserPeer::Fault::Vanish, -1, 2);
    upload(file);
    ASSERT_FALSE(texts().empty());
    EXPECT_EQ(texts().back(), "Upload failed\nWritten to the instrument before the failure: info, settings.");
    EXPECT_TRUE(sink.boxes().back().icon == platform::BoxIcon::Warning);
    EXPECT_TRUE(liveReadingsKept());
    peer->clearFaults();
    peer->link().comeBack();
}

TEST_F(FileTransfer, ReadingsDownloadWritesTheAnalysersSpectrum)
{
    frmFileDownUp->Edit1->setText(QString::fromStdString(path("now.rea")));
    frmFileDownUp->ButtonDnldReadings->click();
    EXPECT_EQ(texts(), std::vector<std::string>{"Readings saved to file"});
    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_GET_SPECTRUM, CMD_GET_TIME}));
    EXPECT_TRUE(liveReadingsKept());

    ReadingsRecord loaded{};
    ASSERT_EQ(loadReadingsFile(path("now.rea"), loaded), 0);
    const ReadingsRecord& sent = analyser.readings;
    EXPECT_EQ(loaded.rawCount, sent.rawCount);
    EXPECT_FLOAT_EQ(loaded.transmission, sent.transmission);
    for (int i = 0; i < SPECTRUM_POINTS; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(loaded.spectrum[i].harm, sent.spectrum[i].harm);
        EXPECT_NEAR(loaded.spectrum[i].backgr, sent.spectrum[i].backgr, 1e-5);
        if (i >= 2) {
            EXPECT_EQ(loaded.spectrum[i].direct, sent.spectrum[i].direct);
        }
    }
}

TEST_F(FileTransfer, EveryTransferPausesTheReadingsTimerAndGivesItBackItsState)
{
    const std::string uploadFile = writeFile("u.set", "settings.laserDC = 140\r\n");
    TfrmFileDownUp& f = *frmFileDownUp;
    f.Edit1->setText(QString::fromStdString(path("r.rea")));
    f.Edit3->setText(QString::fromStdString(path("s.set")));
    f.Edit2->setText(QString::fromStdString(uploadFile));
    QTimer* timer = frmSelCon->Timer1;
    std::vector<bool> activeInBoxes;
    // Looks at the timer while a box is open, which is the moment the test can see inside a
    // transfer.
    sink.whileOpen([&](const platform::MessageBoxRequest&) { activeInBoxes.push_back(timer->isActive()); });
    for (const bool running : {true, false}) {
        for (QPushButton* button : {f.ButtonDnldReadings, f.ButtonDnldSettings, f.ButtonUpload}) {
            SCOPED_TRACE(button->text().toStdString() + (running ? " running" : " stopped"));
            // An hour's interval keeps the timer from firing during the test, so only its state
            // matters.
            if (running)
                timer->start(3600 * 1000);
            else
                timer->stop();
            activeInBoxes.clear();
            button->click();
            // Without a box the comparison below would hold two empty lists and pass without
            // showing anything.
            EXPECT_FALSE(activeInBoxes.empty());
            EXPECT_EQ(activeInBoxes, std::vector<bool>(activeInBoxes.size(), false));
            EXPECT_EQ(timer->isActive(), running);
        }
    }
    // The hook refers to local variables of this test and must not outlive them.
    sink.whileOpen(nullptr);
}

TEST_F(FileTransfer, ASuccessfulUploadHidesTheEditorsItWroteOverWithoutTheirQuestion)
{
    const std::string file = writeFile("u.set", "settings.laserDC = 140\r\n");
    const std::vector<TVarEditor*> editors = {frmSettingsVar, frmMeasureConf, frmLineParam, frmGuardVar, frmInfoVar};
    // A failed upload must leave the editors open; a successful one hides them, as what they show
    // is out of date by then.
    for (const bool uploadFails : {true, false}) {
        SCOPED_TRACE(uploadFails ? "failed upload" : "upload");
        for (TVarEditor* editor : editors) {
            editor->show();
            editor->changed = true;  // stale edits that would go out on an update
        }
        peer->clearFaults();
        // The analyser answers the first gas line with a refusal, so the four groups before it are
        // written and named.
        if (uploadFails)
            peer->setFault(CMD_GASLINE0, AnalyserPeer::Fault::Status, -1);
        upload(file);
        for (TVarEditor* editor : editors)
            EXPECT_EQ(editor->isVisible(), uploadFails) << editor->metaObject()->className();
        EXPECT_EQ(texts().back(), uploadFails ? "Upload failed\nWritten to the instrument before the failure: "
                                                "info, settings, guard, config."
                                              : "Upload completed successfully");
        // Only the file's writes went out; no close question, no editor's update.
        EXPECT_EQ(texts().size(), 2u);
        if (!uploadFails) {
            EXPECT_EQ(sentCodes(), wholeUpload);
        }
        clearSent();
    }
    // An editor sending its stale edits could have put its own value over the file's 140.
    EXPECT_EQ(peer->state()->vars.settings.laserDC, 140);
    for (TVarEditor* editor : editors)
        editor->hide();
}

TEST_F(FileTransfer, TheCalibrationWindowGoesAtEveryTransfer)
{
    TfrmFileDownUp& f = *frmFileDownUp;
    f.Edit1->setText(QString::fromStdString(path("r.rea")));
    f.Edit3->setText(QString::fromStdString(path("s.set")));
    f.Edit2->setText(QString::fromStdString(writeFile("u.set", "settings.laserDC = 140\r\n")));
    for (QPushButton* button : {f.ButtonDnldReadings, f.ButtonDnldSettings, f.ButtonUpload}) {
        SCOPED_TRACE(button->text().toStdString());
        frmCalibrateInstrument->show();
        button->click();
        EXPECT_FALSE(frmCalibrateInstrument->isVisible());
    }
}

TEST_F(FileTransfer, ANewMainModeClosesTheReadingsWindowsOfTheAccessMode)
{
    // Whether windows go depends on a change of main mode, here from 3 to 0, and on the access
    // mode: with service access all three close, with user access the text window stays. With 3 in
    // the file nothing changes and nothing closes.
    const struct {
        Access accessMode;
        int mainMode;
        bool textShown, graphShown, spectrumShown;
    } cases[] = {
        {Access::Service, 0, false, false, false},  // the measurement window goes, taking its tools along
        {Access::User, 0, true, false, false},      // the trend and spectrum windows go
        {Access::Service, 3, true, true, true},     // the same main mode leaves them all
        {Access::User, 3, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.accessMode) << " " << c.mainMode);
        // The upload reads this value afresh, so the file's mode is measured against it. It is set
        // for every case because the one before may have left 0.
        peer->state()->vars.settings.mainMode = 3;
        frmSelCon->AccessMode = c.accessMode;
        const std::string file =
            writeFile("mode.set", "settings.mainMode = " + std::to_string(c.mainMode) + "\r\n");
        for (TForm* window : {forms::instReadText, forms::instReadGraph, forms::instReadSecHarm})
            window->show();
        upload(file);
        EXPECT_EQ(texts().back(), "Upload completed successfully");
        EXPECT_EQ(forms::instReadText->isVisible(), c.textShown);
        EXPECT_EQ(forms::instReadGraph->isVisible(), c.graphShown);
        EXPECT_EQ(forms::instReadSecHarm->isVisible(), c.spectrumShown);
        EXPECT_EQ(instrumentVars.settings.mainMode, c.mainMode);
        for (TForm* window : {forms::instReadText, forms::instReadGraph, forms::instReadSecHarm})
            window->hide();
        clearSent();
    }
}

TEST_F(FileTransfer, WithLoggingOnOnlyTheUploadIsRefused)
{
    TfrmFileDownUp& f = *frmFileDownUp;
    f.Edit1->setText(QString::fromStdString(path("r.rea")));
    f.Edit3->setText(QString::fromStdString(path("s.set")));
    for (const bool textLog : {true, false}) {
        SCOPED_TRACE(textLog ? "text log" : "record log");
        // One log at a time, so that each is shown to block the upload by itself.
        logSettings.textLog.on = textLog;
        logSettings.recordLog.on = !textLog;
        clearSent();
        f.ButtonUpload->click();
        EXPECT_EQ(texts(), std::vector<std::string>{"Logging must be turned off"});
        // The refusal comes before the fresh read, so not even a read is sent.
        EXPECT_TRUE(sentCodes().empty());
        f.ButtonDnldReadings->click();
        f.ButtonDnldSettings->click();
        EXPECT_EQ(texts(), (std::vector<std::string>{"Logging must be turned off", "Readings saved to file",
                                                     "Settings saved to file"}));
    }
}

TEST_F(FileTransfer, InDemoModeTheUploadAsksSendsNothingAndSucceeds)
{
    // The demo source reads the analyser from the files just downloaded.
    const std::string settings = downloadSettings();
    // Both files have to exist before demo mode can read them, so they are downloaded while the
    // link is still in use.
    frmFileDownUp->Edit1->setText(QString::fromStdString(path("demo.rea")));
    frmFileDownUp->ButtonDnldReadings->click();
    linkState.demoSettingsFile = settings;
    linkState.demoReadingsFile = path("demo.rea");
    linkState.demoMode = 1;
    // Drops the commands and boxes of the downloads, so that the lists below speak for the upload
    // alone.
    clearSent();
    upload(writeFile("u.set", "settings.laserDC = 140\r\n"));
    // Switched off at once, so that the clean-up works with the fake analyser again.
    linkState.demoMode = 0;
    EXPECT_EQ(texts(), (std::vector<std::string>{"Upload 1 parameters to instrument?", "Upload completed successfully"}));
    EXPECT_TRUE(sentCodes().empty());
    // The program's image takes the file's value as after a real upload, though the analyser keeps
    // its own.
    EXPECT_EQ(instrumentVars.settings.laserDC, 140);
    EXPECT_TRUE(liveReadingsKept());  // the demo read brought the file's readings
}
