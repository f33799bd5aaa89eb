// The logging window: starting and stopping both logs, its refusals, the
// brandings and the event-report mode with its lock.
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "data/enums.h"
#include "data/instrument_vars.h"
#include "data/messages.h"
#include "kit/forms.h"
#include "platform/registry.h"
#include "readings/kx6LogReadings.h"
#include "readings/kx6ReadThread.h"
#include "readings/kx6SelLogVar.h"
#include "readings/log_writers.h"
#include "tests/support/full_disk.h"
#include "tests/support/log_clock.h"
#include "tests/support/startup_fixture.h"

namespace fs = std::filesystem;

namespace {

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    // A file that cannot be opened gives an empty text, the same as an empty file. Tests that need
    // the difference ask fs::exists.
    text << in.rdbuf();
    return text.str();
}

std::string text(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

class LoggingWindow : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        root = dir.filePath(QStringLiteral("root")).toStdString();
        // Ends with a slash because the part number folder is appended to it directly.
        events = dir.filePath(QStringLiteral("net")).toStdString() + "/";
        ASSERT_TRUE(regWriteString("LOG_ROOT", root));
        ASSERT_TRUE(regWriteString("EVENT_REPORT_ROOT", events));
        // The log settings and options are globals shared with the window, so each test sets them
        // to their defaults before it begins and again when it ends.
        logSettings = LogSettings{};
        initTextLogOptions(&textLogOptions);
        instrumentVars.info.instSerNo = 567;
        // With mode 1 the analyser has a single gas line, which decides the columns that the first
        // show ticks.
        instrumentVars.settings.mainMode = 1;
        instrumentVars.gasline[0].gasType = 2;
    }
    void TearDown() override
    {
        logSettings = LogSettings{};
        initTextLogOptions(&textLogOptions);
        StartupTest::TearDown();
    }

    void show()
    {
        frmLogReadings->show();
        pump();
    }

    // Types "evrep" and answers the part number box.
    void armEventReport(const char* partNo)
    {
        // The answer has to be waiting before the text is set, because the window asks for the
        // part number as soon as the edit reads "evrep".
        dialogs.answerInput(partNo);
        frmLogReadings->Edit2->setText(QStringLiteral("evrep"));
    }

    QTemporaryDir dir;
    FixedLogClock clock;
    std::string root, events;
};

TEST_F(LoggingWindow, FirstShowNamesTheFilesAndAcceptsWhatCheckAllTicks)
{
    makeLogFileName(logSettings.textLog.file, sizeof logSettings.textLog.file);
    show();

    EXPECT_EQ(frmLogReadings->caption(), "567 Log readings");
    EXPECT_EQ(text(frmLogReadings->Edit2), std::string(logSettings.textLog.file));
    EXPECT_EQ(text(frmLogReadings->Edit2).substr(0, 2), "Kx");
    EXPECT_EQ(text(frmLogReadings->Edit4), root + "/00567/20240315.B");
    EXPECT_TRUE(frmLogReadings->PageControl1->isTabVisible(1));
    // Flags 0 to 5 belong to the one gas line. 6 to 17 are for the other two lines and 22 to 24
    // for the spectral temperature, so they stay off; the rest of 18 to 34 is on.
    for (int flag = 0; flag < TEXT_LOG_COLUMNS; ++flag)
        EXPECT_EQ(textLogOptions.columns[flag], (flag <= 5 || (flag >= 18 && flag <= 34 && (flag < 22 || flag > 24))))
            << flag << ": one line and no spectral temperature";
    // Once this is 0, a later show no longer fills in the file name, which is what keeps the typed
    // name below.
    EXPECT_EQ(frmLogReadings->logWindowFirstShow, 0);

    // A later show keeps a name the user typed.
    frmLogReadings->hide();
    frmLogReadings->Edit2->setText(QStringLiteral("mine.log"));
    show();
    EXPECT_EQ(text(frmLogReadings->Edit2), "mine.log");
}

TEST_F(LoggingWindow, PartnerBrandingsHideTheRecordLogPage)
{
    for (Brand brand : {Brand::Own, Brand::Olm, Brand::Brandex}) {
        // The function stays installed after the loop body has ended, so it holds its own copy of
        // the brand.
        forms::calls.brand = [brand] { return brand; };
        // Showing a window that is already visible does nothing in Qt. It has to be hidden first
        // for the new brand to be looked up.
        frmLogReadings->hide();
        show();
        EXPECT_EQ(frmLogReadings->PageControl1->isTabVisible(1), brand == Brand::Own) << int(brand);
    }
}

TEST_F(LoggingWindow, StartsAndStopsTheTextLogWithTheWindowsChoices)
{
    show();
    const std::string file = dir.filePath(QStringLiteral("text.log")).toStdString();
    frmLogReadings->Edit2->setText(QString::fromStdString(file));
    frmLogReadings->Edit1->setText(QStringLiteral("15"));
    frmLogReadings->CheckBox1->setChecked(true);
    // Set by hand so that the 0 checked after the start can only come from the start itself.
    textLogOptions.headerWritten = 1;

    frmLogReadings->Button4->click();
    EXPECT_EQ(logSettings.textLog.on, 1);
    EXPECT_EQ(std::string(logSettings.textLog.file), file);
    EXPECT_EQ(logSettings.textLog.interval, 15);
    EXPECT_EQ(logSettings.textLog.newFileDaily, 1);
    EXPECT_EQ(textLogOptions.headerWritten, 0) << "the next line begins with a header";
    EXPECT_EQ(frmLogReadings->Button4->text().toStdString(), "Stop &custom logging");
    // While the log runs, the interval, the file name and the daily choice are locked. They are
    // read at the start, and a later edit would show something the log does not do.
    for (QWidget* control : std::initializer_list<QWidget*>{frmLogReadings->Edit1, frmLogReadings->UpDown1,
                                                            frmLogReadings->Edit2, frmLogReadings->Button3,
                                                            frmLogReadings->CheckBox1})
        EXPECT_FALSE(control->isEnabled());

    // Closing the window leaves the log running.
    frmLogReadings->Close();
    EXPECT_EQ(logSettings.textLog.on, 1);
    show();
    // The window is shown again with the log still running, so the caption has to follow
    // logSettings and not a state of the window that ends with its closing.
    EXPECT_EQ(frmLogReadings->Button4->text().toStdString(), "Stop &custom logging");

    frmLogReadings->Button4->click();
    EXPECT_EQ(logSettings.textLog.on, 0);
    EXPECT_EQ(frmLogReadings->Button4->text().toStdString(), "Start &custom logging");
    EXPECT_TRUE(frmLogReadings->Edit2->isEnabled());
    EXPECT_TRUE(texts().empty());
}

TEST_F(LoggingWindow, ALogRootAndALogFileNameOutsideAsciiAreTheNamesOnTheDisk)
{
    // The euro sign does not exist in Latin-1, so a conversion through that character set would
    // lose it even where the umlaut survives. The names are expected on the disk in UTF-8.
    const QString rootName = QString::fromUtf8("Messdaten-\u00fc\u20ac");
    const QString logName = QString::fromUtf8("Werte-\u00fc\u20ac.txt");
    const auto bytesOf = [this](const QString& name) { return dir.filePath(name).toUtf8().toStdString(); };
    // As the engineer writes the option: text, not bytes.
    QSettings(QStringLiteral("ZUR"), QStringLiteral("winKX6")).setValue(QStringLiteral("LOG_ROOT"),
                                                                       dir.filePath(rootName));
    EXPECT_EQ(logRoot(), bytesOf(rootName));

    show();
    EXPECT_TRUE(frmLogReadings->Edit4->text().startsWith(dir.filePath(rootName) + QStringLiteral("/00567/")))
        << frmLogReadings->Edit4->text().toStdString();
    frmLogReadings->Edit2->setText(dir.filePath(logName));
    frmLogReadings->Button4->click();
    ASSERT_EQ(logSettings.textLog.on, 1);
    EXPECT_EQ(std::string(logSettings.textLog.file), bytesOf(logName));

    logReadingsText(&logSettings, &instrumentVars.readings, &textLogOptions);
    logReadingsRecord(&logSettings, &instrumentVars.readings);
    // The filters compare whole names, so a folder or file written in another encoding would not
    // be found. The star also catches a folder whose name has something appended. The entries come
    // sorted by name, which puts the root before the log file.
    const QStringList names = QDir(dir.path()).entryList({rootName + QLatin1Char('*'), logName});
    EXPECT_EQ(names.join(QLatin1Char('|')).toStdString(), (rootName + QLatin1Char('|') + logName).toStdString());
    EXPECT_TRUE(QDir(dir.filePath(rootName)).exists(QStringLiteral("00567")));

    // Shown again, the edit holds the name as it was typed.
    frmLogReadings->Button4->click();
    frmLogReadings->hide();
    // With a new file each day ticked and the log stopped, the next show still has to leave the
    // chosen name alone.
    frmLogReadings->CheckBox1->setChecked(true);
    show();
    EXPECT_EQ(frmLogReadings->Edit2->text(), dir.filePath(logName));
}

TEST_F(LoggingWindow, RefusesToStartWithoutAColumn)
{
    show();
    // Cleared only after the show, because the first show ticks columns itself.
    std::fill(std::begin(textLogOptions.columns), std::end(textLogOptions.columns), byte(0));
    frmLogReadings->Button4->click();
    EXPECT_EQ(texts(), std::vector<std::string>{"No parameters selected for logging"});
    EXPECT_EQ(logSettings.textLog.on, 0);
    EXPECT_EQ(frmLogReadings->Button4->text().toStdString(), "Start &custom logging");
    EXPECT_TRUE(frmLogReadings->Edit2->isEnabled());
}

TEST_F(LoggingWindow, StartsAndStopsTheRecordLogOnTodaysDayFile)
{
    show();
    frmLogReadings->Edit3->setText(QStringLiteral("90"));
    frmLogReadings->Button7->click();
    EXPECT_EQ(logSettings.recordLog.on, 1);
    EXPECT_EQ(std::string(logSettings.recordLog.file), root + "/00567/20240315.B");
    EXPECT_EQ(logSettings.recordLog.interval, 90);
    EXPECT_FALSE(frmLogReadings->Edit3->isEnabled());
    EXPECT_EQ(frmLogReadings->Button7->text().toStdString(), "Stop &ZUR-Graph logging");
    EXPECT_FALSE(frmLogReadings->CheckBox2->isEnabled());
    // The box for a daily file is ticked and locked while the record log runs, since that log goes
    // by day files.
    EXPECT_TRUE(frmLogReadings->CheckBox2->isChecked());

    frmLogReadings->Button7->click();
    EXPECT_EQ(logSettings.recordLog.on, 0);
    EXPECT_TRUE(frmLogReadings->Edit3->isEnabled());
    EXPECT_EQ(frmLogReadings->Button7->text().toStdString(), "Start &ZUR-Graph logging");
}

TEST_F(LoggingWindow, IntervalsOutsideOneTo3600FallBackToTheUpDown)
{
    show();
    struct Case {
        const char* typed;
        const char* shown;
    };
    // 1 and 3600 are the ends that still count. Zero, 5000 and a text that is no number fall back
    // to the 60 set on the up-down just before.
    const Case cases[] = {{"0", "60"}, {"5000", "60"}, {"abc", "60"}, {"3600", "3600"}, {"1", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        frmLogReadings->UpDown1->setPosition(60);
        frmLogReadings->Edit1->setText(QString::fromLatin1(c.typed));
        // The first edit is corrected only when it is left, so the exit is called by hand. The
        // second is corrected on each change of its text and needs no such call.
        frmLogReadings->Edit1Exit();
        EXPECT_EQ(text(frmLogReadings->Edit1), c.shown);

        frmLogReadings->UpDown2->setPosition(60);
        frmLogReadings->Edit3->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(text(frmLogReadings->Edit3), c.shown) << "rewritten at every change";
    }
    // The arrows stop at the ends.
    frmLogReadings->UpDown1->setPosition(3600);
    frmLogReadings->UpDown1->Up->click();
    EXPECT_EQ(text(frmLogReadings->Edit1), "3600");
    frmLogReadings->UpDown1->setPosition(1);
    frmLogReadings->UpDown1->Down->click();
    EXPECT_EQ(text(frmLogReadings->Edit1), "1");
}

TEST_F(LoggingWindow, EventReportStartWritesOneEntryAndLeavesNoLock)
{
    // The blanks around the name reach the entry unchanged, which explains the two blanks in a row
    // in the expected description.
    AppCaption = " winkx6 ";
    show();
    armEventReport("1234");
    const std::string folder = events + "01234/00567/";
    // Part and serial number are both padded to five digits. The file name begins with the clock's
    // seconds since 1970, so two starts at different seconds get different files.
    const std::string path = folder + std::to_string(clock.now) + "_kx240315.log";
    EXPECT_EQ(text(frmLogReadings->Edit2), path);
    EXPECT_FALSE(frmLogReadings->Edit2->isEnabled());
    EXPECT_FALSE(frmLogReadings->CheckBox1->isEnabled());
    EXPECT_FALSE(frmLogReadings->CheckBox1->isChecked());
    EXPECT_EQ(dialogs.inputRequests(), std::vector<std::string>{"Logging to LOGGER|Enter partNo of instrument"});

    fs::create_directories(folder);
    frmLogReadings->Button4->click();
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(logSettings.textLog.on, 1);
    EXPECT_EQ(std::string(logSettings.textLog.file), path);
    EXPECT_EQ(readText(folder + "event.txt"),
              "BEGIN\nevent_type: Tilknyttet-Fil\nFileDescription: Automatisk logging fra  winkx6 \n"
              "OriginalFileName: <a href=\"http://eventreport//mnt/home4/eventreport/01234/00567/" +
                  std::to_string(clock.now) + "_kx240315.log\">" + path +
                  "</a>\nDate: 2024-03-15\nEND\n");
    EXPECT_FALSE(fs::exists(folder + "event.txt.lock"));

    // The stop ends the mode; a later start is an ordinary one.
    frmLogReadings->Button4->click();
    EXPECT_TRUE(frmLogReadings->Edit2->isEnabled());
    frmLogReadings->Button4->click();
    // The search starts behind the first letter and so passes over the entry's own BEGIN. Finding
    // no other shows that the ordinary start added no second entry.
    EXPECT_EQ(readText(folder + "event.txt").find("BEGIN", 1), std::string::npos);
}

TEST_F(LoggingWindow, AnEventEntryTheDiskTakesOnlyInPartLeavesTheSharedFileAsItWas)
{
    show();
    armEventReport("1234");
    const std::string folder = events + "01234/00567/";
    fs::create_directories(folder);
    const std::string eventFile = folder + "event.txt";
    const std::string before = "BEGIN\nevent_type: another station\nEND\n";
    // The temporary stream is closed at the end of the statement, so the text is on the disk
    // before its size is used to limit the room.
    std::ofstream(eventFile) << before;
    // 0: as on a full disk, the entry is said not to be written; 1: silent; 2: the log did not start.
    const int result = withRoomFor(eventFile, 40, [&] {
        frmLogReadings->Button4->click();
        if (logSettings.textLog.on != 1)
            return 2;
        // Runs in the child, where a failed expectation would not reach the parent's test result.
        // The outcome is therefore returned as an exit code.
        return texts() == std::vector<std::string>{"Could not write to file " + eventFile} ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
    // The file is shared with other stations, so a partly written entry has to be cut off again
    // and their text has to stay byte for byte.
    EXPECT_EQ(readText(eventFile), before);
    EXPECT_FALSE(fs::exists(eventFile + ".lock"));
}

TEST_F(LoggingWindow, ASerialNumberBeyondInt32NamesCaptionFolderAndEventPathUnsigned)
{
    instrumentVars.info.instSerNo = 4000000001u;
    show();
    EXPECT_EQ(frmLogReadings->caption(), "4000000001 Log readings");
    EXPECT_EQ(text(frmLogReadings->Edit4), root + "/4000000001/20240315.B");
    armEventReport("1234");
    EXPECT_EQ(text(frmLogReadings->Edit2), events + "01234/4000000001/" + std::to_string(clock.now) + "_kx240315.log");
}

TEST_F(LoggingWindow, APartNumberThatIsNoNumberLeavesTheModeUnarmed)
{
    show();
    for (const char* answer : {"", "12a", "x"}) {
        SCOPED_TRACE(answer);
        armEventReport(answer);
        EXPECT_EQ(text(frmLogReadings->Edit2), "evrep");
        EXPECT_TRUE(frmLogReadings->Edit2->isEnabled());
        // Qt reports a text change only when the text differs, so without clearing, the next
        // "evrep" would not ask for a part number.
        frmLogReadings->Edit2->clear();
    }
}

TEST_F(LoggingWindow, AnotherStationsLockRefusesTheStart)
{
    show();
    armEventReport("1234");
    const std::string folder = events + "01234/00567/";
    fs::create_directories(folder);
    struct Lock {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const Lock locks[] = {
        {"a lock file", [](const std::string& lock) { std::ofstream(lock) << "1710500000\n"; }},
        // It cannot be read, yet it is there.
        {"a lock that cannot be read", [](const std::string& lock) { fs::create_symlink("gone", lock); }},
    };
    for (const Lock& lock : locks) {
        SCOPED_TRACE(lock.name);
        const std::string lockFile = folder + "event.txt.lock";
        // Removes the link itself, not its target, and does nothing on the first pass, when there
        // is no lock yet.
        fs::remove(lockFile);
        lock.make(lockFile);
        sink.clear();
        // The refused start leaves the event mode armed, so the second lock can be tried without
        // entering the part number again.
        frmLogReadings->Button4->click();
        EXPECT_EQ(texts(), std::vector<std::string>{"Couldn't lock event file"});
        EXPECT_EQ(logSettings.textLog.on, 0);
        EXPECT_FALSE(fs::exists(folder + "event.txt")) << "no entry without the lock";
        // exists follows a link and would report the dangling one as missing, so the link is asked
        // for first.
        EXPECT_TRUE(fs::is_symlink(lockFile) || fs::exists(lockFile)) << "another station's lock stays";
    }
}

TEST(EventLink, EscapesWhatAPathOfItsOwnNeverHolds)
{
    const std::string root = "/net/";
    EXPECT_EQ(eventLink(root, "/net/01234/00567/1710504000_kx240315.log"),
              "http://eventreport//mnt/home4/eventreport/01234/00567/1710504000_kx240315.log");
    // Blank, ampersand and angle brackets become percent codes, as they would otherwise break the
    // link or the tag around it. The slashes between folders stay.
    EXPECT_EQ(eventLink(root, "/net/a b/x&y<z>.log"),
              "http://eventreport//mnt/home4/eventreport/a%20b/x%26y%3Cz%3E.log");
    // A root with a drive letter is cut off like any other, and the backslashes after it become
    // slashes.
    EXPECT_EQ(eventLink("M:\\", "M:\\01234\\1_kx.log"), "http://eventreport//mnt/home4/eventreport/01234/1_kx.log");
}

}  // namespace
