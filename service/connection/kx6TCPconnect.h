// The TCP connection dialog and its connect thread.
#pragma once

#include <cstdint>

#include "kit/form_kit.h"
#include "platform/worker_thread.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmTCPCon : public TForm {
    Q_OBJECT
public:
    explicit TfrmTCPCon(QWidget* parent = nullptr);
    ~TfrmTCPCon() override;  // stops and frees the connect thread

    void ButtonConnectClick();
    void ButtonCancelClick();
    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers) override;

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPushButton* ButtonConnect;
    QPushButton* ButtonCancel;

protected:
    void FormShow() override;
    void FormClose() override;
};

extern TfrmTCPCon* frmTCPCon;

class TConnectTCPThread : public WorkerThread {
public:
    ~TConnectTCPThread() override;  // waits for the connect, so Execute never outlives the flags

    bool Connected = false;
    bool Aborted = false;
    bool Failed = false;

    // Window thread.
    void ReportResult();

protected:
    void Execute() override;
};

// The thread started by the last connect.
extern TConnectTCPThread* connectTcpThread;
// The next successful connect reads the variables and opens the password window.
extern std::uint8_t tcpFirstConnect;

// Exit: ends a running connect without its report and waits for the thread.
void stopConnectThread();
