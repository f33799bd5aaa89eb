// The TCP connection dialog and its connect thread.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/form_kit.h"
#include "kit/forms.h"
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

// The TCP road's state, in one record with one reset.
struct TcpRoadState {
    // The thread started by the last connect. It outlives its run, so that a
    // termination request never reaches a freed thread; the next connect or
    // the exit joins it.
    std::unique_ptr<TConnectTCPThread> connectTcpThread;
    // The next successful connect reads the variables and opens the password window.
    std::uint8_t tcpFirstConnect = 1;

    // Back to the state at program start: the connect thread ended without
    // its report and gone, the next connect the first.
    void reset();
};

extern TcpRoadState tcpRoad;

// Exit: ends a running connect without its report and waits for the thread.
void stopConnectThread();
