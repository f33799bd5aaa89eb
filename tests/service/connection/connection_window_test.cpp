// Start-up and the connection window without an analyser: the forms, the
// brand, the port list, the LAN dialog's fields and the demo road.
#include "tests/support/startup_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

#include "data/instrument_vars.h"
#include "data/messages.h"
#include "link/requests.h"
#include "link/serial.h"
#include "platform/registry.h"
#include "readings/kx6InstReadGraph.h"
#include "readings/kx6InstReadSecHarm.h"
#include "readings/kx6InstReadText.h"
#include "readings/kx6LogReadings.h"
#include "readings/kx6MinMaxDlg.h"
#include "readings/kx6SelLogVar.h"
#include "service/connection/kx6ModemConnect.h"
#include "service/connection/kx6Password.h"
#include "service/connection/kx6ProgressBar.h"
#include "service/connection/kx6TCPconnect.h"
#include "service/connection/kx6mainf.h"
#include "service/connection/kx6servicemenu.h"
#include "service/editors/kx6GuardVar.h"
#include "service/editors/kx6InfoVar.h"
#include "service/editors/kx6LineParams.h"
#include "service/editors/kx6MeasureConf.h"
#include "service/editors/kx6SettingsVar.h"
#include "service/editors/kx6TCPConfig.h"
#include "service/tools/AuxTest.h"
#include "service/tools/kx6ADControl.h"
#include "service/tools/kx6About.h"
#include "service/tools/kx6CalibrateInstrument.h"
#include "service/tools/kx6ErrorLog.h"
#include "service/tools/kx6FileDownUp.h"
#include "service/tools/kx6InstrumentControl.h"

using ConnectionWindow = StartupTest;

TEST_F(ConnectionWindow, AllFormsExistAndOnlyTheConnectionWindowShows)
{
    struct Form {
        QWidget* widget;
        const char* className;
    };
    const Form forms[] = {
        {frmSelCon, "TfrmSelCon"},
        {frmTCPCon, "TfrmTCPCon"},
        {frmPassword, "TfrmPassword"},
        {frmServiceMenu, "TfrmServiceMenu"},
        {frmInfoVar, "TfrmInfoVar"},
        {frmInstReadText, "TfrmInstReadText"},
        {frmSettingsVar, "TfrmSettingsVar"},
        {frmInstReadGraph, "TfrmInstReadGraph"},
        {dlgMinMax, "TdlgMinMax"},
        {frmLineParam, "TfrmLineParam"},
        {frmGuardVar, "TfrmGuardVar"},
        {frmFileDownUp, "TfrmFileDownUp"},
        {frmLogReadings, "TfrmLogReadings"},
        {frmMeasureConf, "TfrmMeasureConf"},
        {frmSelLogVar, "TfrmSelLogVar"},
        {frmErrorLog, "TfrmErrorLog"},
        {frmInstReadSecHarm, "TfrmInstReadSecHarm"},
        {frmInstrumentControl, "TfrmInstrumentControl"},
        {frmCalibrateInstrument, "TfrmCalibrateInstrument"},
        {frmModemCon, "TfrmModemCon"},
        {frmTCPConfig, "TfrmTCPConfig"},
        {frmAbout, "TfrmAbout"},
        {frmADControl, "TfrmADControl"},
        {frmProgressBar, "TfrmProgressBar"},
        {frmAuxTest, "TfrmAuxTest"},
    };
    for (const Form& form : forms) {
        ASSERT_NE(form.widget, nullptr) << form.className;
        EXPECT_STREQ(form.widget->metaObject()->className(), form.className);
        EXPECT_TRUE(form.widget->isWindow()) << form.className;
        // The password window and the service menu are captioned when shown.
        if (form.widget != frmPassword && form.widget != frmServiceMenu) {
            EXPECT_FALSE(form.widget->windowTitle().isEmpty()) << form.className;
        }
        EXPECT_EQ(form.widget->isVisible(), form.widget == frmSelCon) << form.className;
    }
    EXPECT_EQ(frmSelCon->AccessMode, Access::Choosing);  // the password window waits
    EXPECT_FALSE(frmSelCon->Timer1->isActive());
    EXPECT_EQ(frmSelCon->Timer1->interval(), 500);
    EXPECT_EQ(frmSelCon->Button1->text(), " -> &Serial port");
    EXPECT_EQ(frmSelCon->Button2->text(), "-> &Modem -> Serial port");
    EXPECT_EQ(frmSelCon->Button3->text(), "-> &LAN ( TCP/IP )");
    EXPECT_EQ(frmSelCon->Button4->text(), "&Demo mode (no connection)");
    EXPECT_EQ(frmSelCon->Label4->text(), "V. " KX_PROGRAM_VERSION);
    EXPECT_EQ(frmSelCon->size(), QSize(402, 392));
}

TEST_F(ConnectionWindow, OptionsMissingAtStartAreWrittenBackWithTheirDefaults)
{
    int value = -1;
    ASSERT_TRUE(regReadInt("NotifyOnOK", value));
    EXPECT_EQ(value, 1);
    ASSERT_TRUE(regReadInt("UploadOnEnter", value));
    EXPECT_EQ(value, 0);
    ASSERT_TRUE(regReadInt("PlotLineWidth", value));
    EXPECT_EQ(value, 1);

    regWriteInt("NotifyOnOK", 0);
    regWriteInt("PlotLineWidth", 3);
    recreateForms();
    EXPECT_EQ(frmSelCon->NotifyOnOK, 0);
    EXPECT_EQ(frmSelCon->PlotLineWidth, 3);
    EXPECT_EQ(frmSelCon->UploadOnEnter, 0);
}

TEST_F(ConnectionWindow, BrandAndCaptionFollowTheProgramName)
{
    struct Case {
        const char* path;
        Brand brand;
        const char* label;
        const char* caption;
    };
    const Case cases[] = {
        {"/opt/kx/winkx6", Brand::Own, "GAS MONITOR RV-II / RV-Q", " winkx6 "},
        {"/opt/kx/winkx6-qt40", Brand::Olm, "GAS ANALYZER QT40", " winkx6-qt40 "},
        {"C:\\Program Files\\kx\\ServiceQT-40.exe", Brand::Olm, "GAS ANALYZER QT40", " ServiceQT-40 "},
        {"olmservice", Brand::Olm, "GAS ANALYZER QT40", " olmservice "},
        {"/x/pello.service.bin", Brand::Brandex, "GAS ANALYSER", " pello.service "},
        {"/x/GrimdTool", Brand::Brandex, "GAS ANALYSER", " GrimdTool "},
        {"/x/kwn", Brand::Brandex, "GAS ANALYSER", " kwn "},
        {"/x/qvd-kx", Brand::Brandex, "GAS ANALYSER", " qvd-kx "},
        {"/x/olm-pello", Brand::Olm, "GAS ANALYZER QT40", " olm-pello "},  // the Olm brand is tried first
        {"/x.y/plain", Brand::Own, "GAS MONITOR RV-II / RV-Q", " plain "},
    };
    for (const Case& c : cases) {
        setProgramFilePath(c.path);
        recreateForms();
        EXPECT_EQ(selConState.brand, c.brand) << c.path;
        EXPECT_EQ(frmSelCon->Label1->text().toStdString(), c.label) << c.path;
        EXPECT_EQ(AppCaption, c.caption) << c.path;
        EXPECT_EQ(frmSelCon->caption(), c.caption) << c.path;
        EXPECT_FALSE(frmSelCon->Image1->pixmap().isNull()) << c.path;
    }
}

TEST_F(ConnectionWindow, WithoutPortsTheListSaysAbsentAndEverySerialRoadStops)
{
    ASSERT_EQ(frmSelCon->ComboBoxPortSelect->count(), 1);
    EXPECT_EQ(frmSelCon->ComboBoxPortSelect->currentText(), "Absent");
    EXPECT_EQ(tag(frmSelCon->ComboBoxPortSelect), 0);

    const std::function<void()> roads[] = {
        [] { frmSelCon->Button1->click(); },
        [] { frmSelCon->Button2->click(); },
        [] { pressKey(frmSelCon->Button1, Qt::Key_G, Qt::ControlModifier); },
        [] { pressKey(frmSelCon->Button1, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier); },
    };
    for (const auto& road : roads) {
        sink.clear();
        road();
        EXPECT_EQ(texts(), (std::vector<std::string>{"No serial port available"}));
        EXPECT_EQ(linkState.linkMode, LinkMode::None);
        EXPECT_EQ(linkState.modemLink, 0);
        EXPECT_TRUE(frmSelCon->isVisible());
        EXPECT_TRUE(frmSelCon->isEnabled());
        EXPECT_FALSE(frmModemCon->isVisible());
    }
}

TEST_F(ConnectionWindow, LanButtonFillsTheDialogFromTheOptions)
{
    struct Case {
        std::optional<const char*> address;
        std::optional<int> port;
        const char* shownAddress;
        const char* shownPort;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, "0.0.0.0", "5001"},
        {"", 0, "0.0.0.0", "5001"},
        {"10.1.2.3", 6000, "10.1.2.3", "6000"},
        {"analyser.local", std::nullopt, "analyser.local", "5001"},
    };
    for (const Case& c : cases) {
        QSettings options(QStringLiteral("ZUR"), QStringLiteral("winKX6"));
        options.remove(QStringLiteral("REMOTE_IP"));
        options.remove(QStringLiteral("REMOTE_PORT"));
        if (c.address)
            options.setValue(QStringLiteral("REMOTE_IP"), QString::fromLatin1(*c.address));
        if (c.port)
            options.setValue(QStringLiteral("REMOTE_PORT"), *c.port);
        options.sync();

        frmSelCon->Button3->click();
        EXPECT_EQ(frmTCPCon->Edit1->text().toStdString(), c.shownAddress);
        EXPECT_EQ(frmTCPCon->Edit2->text().toStdString(), c.shownPort);
        EXPECT_TRUE(frmTCPCon->isVisible());
        EXPECT_FALSE(frmSelCon->isEnabled());
        EXPECT_TRUE(frmTCPCon->ButtonConnect->isEnabled());

        // Esc hides the dialog, gives the connection window back and keeps the texts.
        pressKey(frmTCPCon->Edit1, Qt::Key_Escape);
        EXPECT_FALSE(frmTCPCon->isVisible());
        EXPECT_TRUE(frmSelCon->isEnabled());
        EXPECT_EQ(frmTCPCon->Edit1->text().toStdString(), c.shownAddress);
    }
    EXPECT_TRUE(texts().empty());
}

TEST_F(ConnectionWindow, TcpDialogRefusesABadPortBeforeSavingOrConnecting)
{
    regWriteString("REMOTE_IP", "192.0.2.1");
    regWriteInt("REMOTE_PORT", 4000);
    struct Case {
        const char* port;
        const char* message;
    };
    const Case cases[] = {
        {"0", "Port must be a number from 1 to 65535"},
        {"65536", "Port must be a number from 1 to 65535"},
        {"-1", "Port must be a number from 1 to 65535"},
        {"abc", "'abc' is not a valid integer value."},
        {"", "'' is not a valid integer value."},
        {"50 01", "'50 01' is not a valid integer value."},
        {"99999999999", "'99999999999' is not a valid integer value."},
    };
    frmSelCon->Button3->click();
    for (const Case& c : cases) {
        sink.clear();
        frmTCPCon->Edit1->setText(QStringLiteral("127.0.0.1"));
        frmTCPCon->Edit2->setText(QString::fromLatin1(c.port));
        frmTCPCon->ButtonConnect->click();
        EXPECT_EQ(texts(), (std::vector<std::string>{c.message})) << c.port;
        EXPECT_EQ(linkState.tcpConnecting, 0);
        EXPECT_EQ(tcpRoad.connectTcpThread, nullptr);
        EXPECT_TRUE(frmTCPCon->ButtonConnect->isEnabled());
        EXPECT_EQ(frmTCPCon->ButtonConnect->text(), "&Connect");
        std::string address;
        int port = 0;
        EXPECT_TRUE(regReadString("REMOTE_IP", address) && address == "192.0.2.1");
        EXPECT_TRUE(regReadInt("REMOTE_PORT", port) && port == 4000);
    }
}

TEST_F(ConnectionWindow, TcpDialogKeys)
{
    frmSelCon->Button3->click();
    frmTCPCon->activateWindow();
    frmTCPCon->Edit1->setFocus();
    pressKey(frmTCPCon->Edit1, Qt::Key_Return);
    EXPECT_EQ(frmTCPCon->focusWidget(), frmTCPCon->Edit2);
    EXPECT_EQ(frmTCPCon->caption(), "TCP/IP connection");

    // Cancel while idle closes the dialog and gives the connection window back.
    frmTCPCon->ButtonCancel->click();
    EXPECT_FALSE(frmTCPCon->isVisible());
    EXPECT_TRUE(frmSelCon->isEnabled());
}

class DemoRoad : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        readingsFile = dir.filePath(QStringLiteral("demo.rea")).toStdString();
        std::ofstream(readingsFile) << "# a readings file\n";
    }

    QTemporaryDir dir;
    std::string readingsFile;
};

TEST_F(DemoRoad, ShippedFilesReachThePasswordWindowWithoutALink)
{
    const std::string shipped = QT_TESTCASE_SOURCEDIR "/../demo/";
    ApplicationTitle = "before";
    dialogs.answer(shipped + "readings.rea");
    dialogs.answer(shipped + "settings.set");
    frmSelCon->Button4->click();

    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(linkState.demoMode, 1);
    EXPECT_EQ(linkState.demoReadingsFile, shipped + "readings.rea");
    EXPECT_EQ(linkState.demoSettingsFile, shipped + "settings.set");
    EXPECT_EQ(instrumentVars.info.instSerNo, 10457u);
    EXPECT_FALSE(frmSelCon->isVisible());
    EXPECT_TRUE(frmPassword->isVisible());
    EXPECT_EQ(frmPassword->caption(), AppCaption + "10457");
    EXPECT_EQ(ApplicationTitle, "before");
    EXPECT_EQ(linkState.linkMode, LinkMode::None);

    ASSERT_EQ(dialogs.requests().size(), 2u);
    EXPECT_EQ(dialogs.requests()[0].title, "Select readings file for demo");
    EXPECT_EQ(dialogs.requests()[0].filter, "Readings file (*.rea,*.dmp)|*.rea;*.dmp|All files (*.*)|*.*");
    EXPECT_EQ(dialogs.requests()[1].title, "Select settings file for demo");
    EXPECT_EQ(dialogs.requests()[1].filter, "Settings file (*.set,*.stt)|*.set;*.stt|All files (*.*)|*.*");

    // The demo analyser's password comes from the settings file.
    frmPassword->EditPassword->setText(QString::fromLatin1(instrumentVars.info.passw));
    frmPassword->ButtonAdvanced->click();
    EXPECT_TRUE(frmServiceMenu->isVisible());
    EXPECT_EQ(frmSelCon->AccessMode, Access::Service);
    EXPECT_EQ(linkState.linkMode, LinkMode::None);
}

TEST_F(DemoRoad, AFileThatCannotBeChosenOrReadLeavesDemoModeOff)
{
    const std::string missing = dir.filePath(QStringLiteral("missing.rea")).toStdString();
    const std::string folder = dir.path().toStdString();
    // A settings file that reads well but names a main mode no analyser has.
    const std::string badModeFile = dir.filePath(QStringLiteral("mode99.set")).toStdString();
    {
        std::ifstream in(QT_TESTCASE_SOURCEDIR "/../demo/settings.set", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string line = "settings.mainMode       = 3";
        ASSERT_NE(text.find(line), std::string::npos);
        text.replace(text.find(line), line.size(), "settings.mainMode       = 99");
        std::ofstream(badModeFile, std::ios::binary) << text;
    }
    struct Case {
        std::vector<std::optional<std::string>> answers;
        const char* message;
    };
    const Case cases[] = {
        {{std::nullopt}, "Readings file is not selected"},
        {{missing}, "File does not exist / can not be read"},
        {{folder}, "File does not exist / can not be read"},
        {{readingsFile, std::nullopt}, "Settings file is not selected"},
        {{readingsFile, missing}, "File does not exist / can not be read"},
        {{readingsFile, badModeFile}, "Invalid mainMode: 99"},
    };
    for (const Case& c : cases) {
        sink.clear();
        for (const auto& a : c.answers)
            dialogs.answer(a);
        frmSelCon->Button4->click();
        EXPECT_EQ(texts(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(linkState.demoMode, 0);
        EXPECT_TRUE(frmSelCon->isVisible());
        EXPECT_FALSE(frmPassword->isVisible());
        EXPECT_EQ(instrumentVars.info.instSerNo, 0u);
    }
}

TEST_F(ConnectionWindow, ActivationNumbersTheGasLines)
{
    for (auto& line : instrumentVars.gasline)
        line.lineNr = 7;
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(frmSelCon, &activate);
    for (int i = 0; i < MAX_GAS_LINES; ++i)
        EXPECT_EQ(instrumentVars.gasline[i].lineNr, i);
}

TEST_F(ConnectionWindow, EscClosesTheConnectionWindowAndEndsTheProgram)
{
    pressKey(frmSelCon->Button1, Qt::Key_Escape);
    EXPECT_FALSE(frmSelCon->isVisible());
    EXPECT_TRUE(programEnded());
}
