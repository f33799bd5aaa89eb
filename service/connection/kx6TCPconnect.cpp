#include "kx6TCPconnect.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "data/instrument_vars.h"
#include "data/messages.h"
#include "kit/form_layout.h"
#include "link/requests.h"
#include "link/serial.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "platform/tcp_socket.h"
#include "service/connection/kx6Password.h"
#include "service/connection/kx6mainf.h"

TcpRoadState tcpRoad;

namespace {

constexpr int PORT_MIN = 1;
constexpr int PORT_MAX = 65535;

// The platform's text-to-integer conversion: leading blanks, an optional sign
// and decimal digits; anything else is a conversion error.
int strToInt(const std::string& text)
{
    const char* p = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(p, &end, 10);
    bool digits = false;
    for (const char* q = p; q != end; ++q)
        if (*q >= '0' && *q <= '9')
            digits = true;
    if (!digits || !end || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        char message[160];
        std::snprintf(message, sizeof message, "'%.100s' is not a valid integer value", text.c_str());
        throw std::runtime_error(message);
    }
    return static_cast<int>(value);
}

}  // namespace

TfrmTCPCon::TfrmTCPCon(QWidget* parent) : TForm(parent)
{
    setCaption("TCP/IP connection");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);

    Label1 = new QLabel(QStringLiteral("IP Address:"), this);
    Label1->setMinimumWidth(80);
    Edit1 = new QLineEdit(this);
    Edit1->setMinimumSize(134, 26);
    Label2 = new QLabel(QStringLiteral("Port:"), this);
    Label2->setMinimumWidth(80);
    Edit2 = new QLineEdit(this);
    Edit2->setMinimumSize(134, 26);
    ButtonConnect = new QPushButton(QStringLiteral("&Connect"), this);
    ButtonConnect->setMinimumSize(104, 32);
    ButtonCancel = new QPushButton(QStringLiteral("C&ancel"), this);
    ButtonCancel->setMinimumSize(104, 32);

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->setRowStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonConnect);
    buttons->addWidget(ButtonCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    setFixedLayout(this, grid, QSize(250, 158));
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, ButtonConnect);
    setTabOrder(ButtonConnect, ButtonCancel);

    onClick(ButtonConnect, [this] { ButtonConnectClick(); });
    onClick(ButtonCancel, [this] { ButtonCancelClick(); });
    onEnter(Edit1, [this] { Edit2->setFocus(); });
    onEnter(Edit2, [this] {
        if (linkState.tcpConnecting == 0)
            ButtonConnectClick();
    });

    tcpRoad.tcpFirstConnect = 1;
    centreOnScreen(this);
}

TfrmTCPCon::~TfrmTCPCon()
{
    tcpRoad.reset();
}

void TfrmTCPCon::FormShow()
{
    ButtonConnect->setEnabled(linkState.tcpConnecting == 0);
}

void TfrmTCPCon::FormClose()
{
    frmSelCon->setEnabled(true);
}

void TfrmTCPCon::ButtonConnectClick()
{
    // One connect at a time: a report still running owns the dialog.
    if (linkState.tcpConnecting)
        return;
    const std::string address = fromQ(Edit1->text());
    const int port = strToInt(fromQ(Edit2->text()));
    if (port < PORT_MIN || port > PORT_MAX) {
        frmSelCon->Alert("Port must be a number from %d to %d", PORT_MIN, PORT_MAX);
        return;
    }
    CS().host = address;
    CS().port = port;
    regWriteString("REMOTE_IP", address);
    regWriteInt("REMOTE_PORT", port);

    ButtonConnect->setEnabled(false);
    ButtonConnect->setText(QStringLiteral("Connecting..."));

    if (tcpRoad.connectTcpThread)
        tcpRoad.connectTcpThread->Stop();
    tcpRoad.connectTcpThread = std::make_unique<TConnectTCPThread>();
    tcpRoad.connectTcpThread->Resume();
}

void TfrmTCPCon::ButtonCancelClick()
{
    if (linkState.tcpConnecting) {
        try {
            if (tcpRoad.connectTcpThread)
                tcpRoad.connectTcpThread->Terminate();
            ButtonConnect->setText(QStringLiteral("Terminating..."));
            ButtonConnect->setEnabled(false);
            ButtonCancel->setEnabled(false);
            platform::sleepMs(500);
        } catch (...) {
        }
        return;
    }
    ButtonConnect->setEnabled(true);
    ButtonCancel->setEnabled(true);
    Close();
}

bool TfrmTCPCon::FormShortCut(int key, Qt::KeyboardModifiers)
{
    if (linkState.tcpConnecting) {
        // Any key cancels the connect and still reaches the focused control.
        ButtonCancelClick();
        return false;
    }
    if (key == Qt::Key_Escape) {
        frmSelCon->setEnabled(true);
        hide();
        return true;
    }
    return false;
}

TConnectTCPThread::~TConnectTCPThread()
{
    Stop();
}

void TConnectTCPThread::Execute()
{
    Connected = Aborted = Failed = false;
    linkState.tcpConnecting = 1;
    try {
        // A cancel ends the connect at once; it is reported as "Terminated" alone.
        openTcpLink([this] { return Terminated(); });
        const bool open = CS().active();
        if (Terminated()) {
            Aborted = true;
            closeLink();
        } else if (open) {
            Connected = true;
        } else {
            Failed = true;
        }
    } catch (...) {
        if (Terminated())
            Aborted = true;
        else
            Failed = true;
    }
    Synchronize([this] { ReportResult(); });
    linkState.tcpConnecting = 0;
}

void TConnectTCPThread::ReportResult()
{
    TfrmTCPCon& dialog = *frmTCPCon;
    auto idle = [&] {
        dialog.ButtonConnect->setText(QStringLiteral("&Connect"));
        dialog.ButtonConnect->setEnabled(true);
        dialog.ButtonCancel->setEnabled(true);
    };

    if (!Connected) {
        setTag(dialog.ButtonConnect, 0);
        idle();
        dialog.Edit1->setEnabled(true);
        dialog.Edit2->setEnabled(true);
        if (Aborted)
            frmSelCon->Alert("Terminated");
        else if (Failed)
            frmSelCon->Alert("Could not make connection");
        return;
    }

    if (tcpRoad.tcpFirstConnect) {
        int flags;
        try {
            flags = readAllVariables(instrumentVars);
        } catch (...) {
            closeLink();
            idle();
            throw;
        }
        char message[101] = "";
        if (flags & READ_ALL_INCOMPATIBLE)
            std::snprintf(message, sizeof message, "Eprom %s is incompatible with service program.",
                          instrumentVars.info.progVer);
        else if (flags & READ_ALL_NO_INFO)
            std::snprintf(message, sizeof message, "Could not find instrument at TCP %s",
                          fromQ(dialog.Edit1->text()).c_str());
        else if (flags)
            std::snprintf(message, sizeof message, "Error reading instrument!\nEcode=0x%04x",
                          static_cast<unsigned>(flags));
        if (message[0]) {
            frmSelCon->Alert("%s", message);
            closeLink();
            idle();
            return;
        }
        ApplicationTitle = AppCaption + std::to_string(instrumentVars.info.instSerNo);
        tcpRoad.tcpFirstConnect = 0;
        frmSelCon->hide();
        dialog.Close();
        frmPassword->show();
    } else {
        dialog.Close();
        frmSelCon->Alert("Connection resumed!");
    }
    idle();
}

void stopConnectThread()
{
    if (tcpRoad.connectTcpThread)
        tcpRoad.connectTcpThread->Stop();
}

void TcpRoadState::reset()
{
    stopConnectThread();
    connectTcpThread.reset();
    tcpFirstConnect = 1;
}
