// Folder and file names with letters outside ASCII, as the engineer writes
// them in the options and the logging window, are the names on the disk.
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <cstring>
#include <string>

#include "readings/kx6LogReadings.h"
#include "readings/kx6ReadThread.h"
#include "readings/log_writers.h"
#include "tests/support/log_clock.h"
#include "tests/support/startup_fixture.h"

namespace {

const QString ROOT_NAME = QString::fromUtf8("Messdaten-\u00fc\u20ac");
const QString LOG_NAME = QString::fromUtf8("Werte-\u00fc\u20ac.txt");

class NonAsciiPaths : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // As the engineer writes the option: text, not bytes.
        QSettings(QStringLiteral("ZUR"), QStringLiteral("winKX6")).setValue(QStringLiteral("LOG_ROOT"),
                                                                           dir.filePath(ROOT_NAME));
        logSettings = LogSettings{};
        initTextLogOptions(&textLogOptions);
        instrumentVars.info.instSerNo = 567;
        instrumentVars.settings.mainMode = 1;
        instrumentVars.gasline[0].gasType = 2;
    }
    void TearDown() override
    {
        logSettings = LogSettings{};
        initTextLogOptions(&textLogOptions);
        QSettings(QStringLiteral("ZUR"), QStringLiteral("winKX6")).remove(QStringLiteral("LOG_ROOT"));
        StartupTest::TearDown();
    }

    // The UTF-8 bytes of a name in the test's folder.
    std::string bytesOf(const QString& name) const { return dir.filePath(name).toUtf8().toStdString(); }

    QTemporaryDir dir;
    FixedLogClock clock;
};

TEST_F(NonAsciiPaths, TheLogRootAndATypedLogFileNameAreTheNamesOnTheDisk)
{
    EXPECT_EQ(logRoot(), bytesOf(ROOT_NAME));

    frmLogReadings->show();
    pump();
    EXPECT_TRUE(frmLogReadings->Edit4->text().startsWith(dir.filePath(ROOT_NAME) + QStringLiteral("/00567/")))
        << frmLogReadings->Edit4->text().toStdString();
    frmLogReadings->Edit2->setText(dir.filePath(LOG_NAME));
    frmLogReadings->Button4->click();
    ASSERT_EQ(logSettings.textLog.on, 1);
    EXPECT_EQ(std::string(logSettings.textLog.file), bytesOf(LOG_NAME));

    logReadingsText(&logSettings, &instrumentVars.readings, &textLogOptions);
    logReadingsRecord(&logSettings, &instrumentVars.readings);
    const QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(names.join(QLatin1Char('|')).toStdString(), (ROOT_NAME + QLatin1Char('|') + LOG_NAME).toStdString());
    EXPECT_TRUE(QDir(dir.filePath(ROOT_NAME)).exists(QStringLiteral("00567")));

    // Shown again, the edit holds the name as it was typed.
    frmLogReadings->Button4->click();
    frmLogReadings->hide();
    frmLogReadings->CheckBox1->setChecked(true);
    frmLogReadings->show();
    pump();
    EXPECT_EQ(frmLogReadings->Edit2->text(), dir.filePath(LOG_NAME));
    frmLogReadings->hide();
}

}  // namespace
