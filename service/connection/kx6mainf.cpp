#include "kx6mainf.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "data/demo.h"
#include "data/enums.h"
#include "data/instrument_vars.h"
#include "data/settings_file.h"
#include "kit/form_layout.h"
#include "link/requests.h"
#include "link/serial.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/serial_port.h"
#include "platform/tcp_socket.h"
#include "platform/worker_thread.h"
#include "readings/kx6ReadThread.h"
#include "service/connection/kx6ModemConnect.h"
#include "service/connection/kx6Password.h"
#include "service/connection/kx6TCPconnect.h"

QTimer* readingsTimer()
{
    return frmSelCon ? frmSelCon->Timer1 : nullptr;
}
SelConState selConState;

namespace {

constexpr int FIRST_PORT = 1;
constexpr int LAST_LISTED_PORT = 11;
constexpr int LAST_SELECTABLE_PORT = 15;

bool readableFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return false;
    struct stat info {};
    const bool regular = fstat(fileno(file), &info) == 0 && !S_ISDIR(info.st_mode);
    std::fclose(file);
    return regular;
}

QPushButton* makeButton(QWidget* parent, const char* text)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setMinimumSize(220, 30);
    return button;
}

}  // namespace

void SelConState::reset()
{
    *this = SelConState{};
}

void setProgramFilePath(const std::string& path)
{
    selConState.programPath = path;
}

std::string programFilePath()
{
    if (!selConState.programPath.empty())
        return selConState.programPath;
    const QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty() && !arguments.front().isEmpty())
        return platform::textToPath(arguments.front());
    return platform::textToPath(QCoreApplication::applicationFilePath());
}

std::string programNameOf(const std::string& path)
{
    std::string name = path;
    const auto slash = name.find_last_of("\\/");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

Branding brandingOf(const std::string& upperName)
{
    auto has = [&](const char* word) { return upperName.find(word) != std::string::npos; };
    if (has("OLM") || has("QT40") || has("QT-40"))
        return {Brand::Olm, "GAS ANALYZER QT40", "OLMLOGO"};
    if (has("PELLO") || has("GRIMD") || has("QVD") || has("KWN"))
        return {Brand::Brandex, "GAS ANALYSER", "PELLOGRIMD"};
    return {Brand::Own, "GAS MONITOR RV-II / RV-Q", "ZURLOGO-25"};
}

void exitProgram(bool restoreMeasureMode)
{
    if (!frmSelCon)
        return;
    frmSelCon->Timer1->stop();
    if (restoreMeasureMode)
        forms::calls.restoreNormalMode();
    frmSelCon->Close();
}

TfrmSelCon::TfrmSelCon(QWidget* parent) : TForm(parent)
{
    setSelCon(this);
    ReadingsThread = new TReadingsThread();

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    Timer1->stop();
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });

    AccessMode = Access::User;

    readOptions();

    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    buildBrand();
    buildConnectionChoice();
    Label4 = new QLabel(this);
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layOut();

    onClick(Button1, [this] { Button1Click(); });
    onClick(Button2, [this] { Button2Click(); });
    onClick(Button3, [this] { Button3Click(); });
    onClick(Button4, [this] { Button4Click(); });

    OpenDialog1.title = "Select readings file for demo";
    OpenDialog1.filter = "Readings file (*.rea,*.dmp)|*.rea;*.dmp|All files (*.*)|*.*";
    OpenDialog2.title = "Select settings file for demo";
    OpenDialog2.filter = "Settings file (*.set,*.stt)|*.set;*.stt|All files (*.*)|*.*";

    guarded([this] { FormCreate(); });
    // The brand and version texts are known now: size the window before centring it.
    layout()->activate();
    centreOnScreen(this);
}

void TfrmSelCon::readOptions()
{
    struct Option {
        const char* name;
        int* member;
        int fallback;
    };
    const Option options[] = {
        {"NotifyOnOK", &NotifyOnOK, 1},
        {"UploadOnEnter", &UploadOnEnter, 0},
        {"PlotLineWidth", &PlotLineWidth, 1},
    };
    for (const Option& option : options) {
        if (!regReadInt(option.name, *option.member)) {
            *option.member = option.fallback;
            regWriteInt(option.name, option.fallback);
        }
    }
}

void TfrmSelCon::buildBrand()
{
    Image1 = new QLabel(this);
    Image1->setMinimumSize(370, 116);
    Image1->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel(this);
    Label1->setAlignment(Qt::AlignCenter);
    QFont brandFont = Label1->font();
    brandFont.setBold(true);
    brandFont.setPointSize(brandFont.pointSize() + 3);
    Label1->setFont(brandFont);
    Label1->setMinimumHeight(24);
}

void TfrmSelCon::buildConnectionChoice()
{
    Label2 = new QLabel(QStringLiteral("Select connection:"), this);
    Button1 = makeButton(this, " -> &Serial port");
    Button2 = makeButton(this, "-> &Modem -> Serial port");
    Button3 = makeButton(this, "-> &LAN ( TCP/IP )");
    Button4 = makeButton(this, "&Demo mode (no connection)");
    Label3 = new QLabel(QStringLiteral("Port :"), this);
    ComboBoxPortSelect = new QComboBox(this);
    ComboBoxPortSelect->setMinimumSize(80, 26);
}

void TfrmSelCon::layOut()
{
    auto* grid = new QGridLayout;
    grid->addWidget(Image1, 0, 0, 1, 4);
    grid->addWidget(Label1, 1, 0, 1, 4);
    grid->addWidget(Label2, 2, 0, 1, 4);
    grid->addWidget(Button1, 3, 0);
    grid->addWidget(Label3, 3, 2);
    grid->addWidget(ComboBoxPortSelect, 3, 3);
    grid->addWidget(Button2, 4, 0);
    grid->addWidget(Button3, 5, 0);
    grid->addWidget(Button4, 6, 0);
    grid->setRowStretch(7, 1);
    grid->addWidget(Label4, 8, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    setFixedLayout(this, grid, QSize(402, 392));
}

TfrmSelCon::~TfrmSelCon()
{
    CS().onError = nullptr;
    setSelCon(nullptr);
    delete ReadingsThread;
}

void TfrmSelCon::FormCreate()
{
    std::string name = programNameOf(programFilePath());
    AppCaption = " " + name + " ";
    setCaption(AppCaption);
    if (ApplicationTitle.empty())
        ApplicationTitle = name;

    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const Branding branding = brandingOf(name);
    selConState.brand = branding.brand;
    Label1->setText(QString::fromLatin1(branding.label));
    Image1->setPixmap(QPixmap(QStringLiteral(":/") + QString::fromLatin1(branding.resource)));

    int trace = 0;
    linkState.msgLogOn = regReadInt("MSGLOG", trace) && trace != 0 ? 1 : 0;

    ComboBoxPortSelect->clear();
    int found = 0;
    for (int n = FIRST_PORT; n <= LAST_LISTED_PORT; ++n) {
        if (platform::serialPortExists(n)) {
            ComboBoxPortSelect->addItem(QStringLiteral("COM%1").arg(n));
            ++found;
        }
    }
    setTag(ComboBoxPortSelect, found);
    if (found == 0)
        ComboBoxPortSelect->addItem(QStringLiteral("Absent"));
    ComboBoxPortSelect->setCurrentIndex(0);

    const char* version = nullptr;
    if (programVersion(&version) == 0 && version)
        Label4->setText(QStringLiteral("V. ") + QString::fromLatin1(version));

    CS().onError = [this](int code) { CSError(code); };
}

void TfrmSelCon::FormActivate()
{
    for (int i = 0; i < MAX_GAS_LINES; ++i)
        instrumentVars.gasline[i].lineNr = i;
}

int TfrmSelCon::SelectedComPort()
{
    if (tag(ComboBoxPortSelect) == 0) {
        Alert("No serial port available");
        return -1;
    }
    const QString selected = ComboBoxPortSelect->currentText();
    for (int n = 1; n <= LAST_SELECTABLE_PORT; ++n)
        if (selected == QStringLiteral("COM%1").arg(n))
            return n;
    return -1;
}

void TfrmSelCon::Button1Click()
{
    const int port = SelectedComPort();
    if (port < 0)
        return;

    int r;
    if (comHandleOpen() && linkState.comBaud > 0 && linkState.comIndex == port - 1 && selConState.detectedPortIndex == port - 1) {
        r = 1;
    } else {
        r = detectComSpeed(static_cast<std::uint8_t>(port - 1), 2);
        selConState.detectedPortIndex = r > 0 ? port - 1 : -1;
    }

    char message[200] = "";
    if (r > 0) {
        const int bits = readAllVariables(instrumentVars);
        if (bits & READ_ALL_INCOMPATIBLE)
            std::snprintf(message, sizeof message, "Eprom %s is incompatible with service program.",
                          instrumentVars.info.progVer);
        else if (bits)
            std::snprintf(message, sizeof message, "Error reading instrument!\nEcode=0x%04x",
                          static_cast<unsigned>(bits));
    } else if (r == 0) {
        std::snprintf(message, sizeof message, "Could not detect speed on COM%i", port);
    } else {
        std::snprintf(message, sizeof message, "Instrument is not found on COM%i", port);
    }

    if (message[0]) {
        Alert("%s", message);
        closeLink();
        return;
    }
    ConnectedEnding();
}

void TfrmSelCon::Button2Click()
{
    linkState.modemLink = 1;
    selConState.detectedPortIndex = -1;
    const int port = SelectedComPort();
    if (port < 0) {
        linkState.modemLink = 0;
        return;
    }
    const int r = openComPort(static_cast<std::uint8_t>(port - 1), 9600);
    if (r > 0) {
        setEnabled(false);
        frmModemCon->show();
        return;
    }
    if (r < 0)
        Alert("Modem is not found on COM%i", port);
    else
        Alert("Could not open COM%i", port);
    closeLink();
    linkState.modemLink = 0;
}

void TfrmSelCon::Button3Click()
{
    std::string address;
    if (!regReadString("REMOTE_IP", address) || address.empty())
        address = "0.0.0.0";
    int port = 0;
    if (!regReadInt("REMOTE_PORT", port) || port == 0)
        port = 5001;
    frmTCPCon->Edit1->setText(toQ(address));
    frmTCPCon->Edit2->setText(QString::number(port));
    setEnabled(false);
    frmTCPCon->show();
}

void TfrmSelCon::Button4Click()
{
    linkState.demoMode = 1;
    const char* message = nullptr;
    std::string readingsFile;
    std::string settingsFile;
    if (!fileDialogSink().openFile(OpenDialog1, readingsFile))
        message = "Readings file is not selected";
    else if (!readableFile(readingsFile))
        message = "File does not exist / can not be read";
    else if (!fileDialogSink().openFile(OpenDialog2, settingsFile))
        message = "Settings file is not selected";
    else if (!readableFile(settingsFile))
        message = "File does not exist / can not be read";

    std::string refusal;
    if (!message) {
        try {
            loadDemoSettings(settingsFile, instrumentVars);
        } catch (const std::runtime_error& e) {
            refusal = e.what();
            message = refusal.c_str();
        }
    }
    if (message) {
        Alert("%s", message);
        linkState.demoMode = 0;
        return;
    }
    linkState.demoReadingsFile = readingsFile;
    linkState.demoSettingsFile = settingsFile;
    hide();
    frmPassword->show();
}

bool TfrmSelCon::FormShortCut(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Escape) {
        Close();
        return true;
    }
    if (key == Qt::Key_G && (modifiers & Qt::ControlModifier)) {
        // Reopening the port would drop a modem call.
        if (linkState.modemLink)
            return true;
        const int port = SelectedComPort();
        if (port < 0)
            return true;
        const int tries = (modifiers & Qt::ShiftModifier) ? 7 : 2;
        if (detectComSpeed(static_cast<std::uint8_t>(port - 1), tries) > 0) {
            selConState.detectedPortIndex = port - 1;
            Alert("COM speed is %dbps!", linkState.comBaud);
        } else {
            selConState.detectedPortIndex = -1;
            Alert("Error detecting COM speed!");
        }
        return true;
    }
    return false;
}

void TfrmSelCon::Timer1Timer()
{
    readingsTick(*ReadingsThread);
}

void TfrmSelCon::exitProgram(bool restoreMeasureMode)
{
    ::exitProgram(restoreMeasureMode);
}

void TfrmSelCon::EnableTimer1()
{
    if (!Timer1->isActive())
        Timer1->start();
}

void TfrmSelCon::CSError(int code)
{
    platform::MessageBoxRequest request;
    request.caption = "Error";
    request.text = "WinSock error " + std::to_string(code);
    request.icon = platform::BoxIcon::None;
    request.buttons = platform::BoxButtons::Ok;
    platform::showMessageBox(request);
}

void TfrmSelCon::ConnectedEnding()
{
    ApplicationTitle = AppCaption + std::to_string(instrumentVars.info.instSerNo);
    hide();
    frmPassword->show();
}

void TfrmSelCon::FormClose()
{
    Timer1->stop();
    // Every worker is asked at once and ends its wait as soon as it is asked:
    // the joins below then take no longer than the slowest of them.
    WorkerThread::TerminateAll();
    // No worker may still be inside a transaction when the link goes.
    guarded([] { stopConnectThread(); });
    guarded([] { stopModemCallThread(); });
    guarded([this] { ReadingsThread->Stop(); });
    guarded([] { forms::calls.stopInputsReader(); });
    guarded([] { modemHangUp(); });
    guarded([] { closeLink(); });
    quitProgram();
}
