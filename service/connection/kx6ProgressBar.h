// "PC <--> Instrument": shows that the program is talking to the analyser.
// Driven only by transactions of the window thread.
#pragma once

#include <QWidget>

#include "kit/forms.h"
#include "link/com_queue.h"

class QProgressBar;

class TfrmProgressBar : public QWidget, public ProgressDisplay {
    Q_OBJECT
public:
    explicit TfrmProgressBar(QWidget* parent = nullptr);

    void Start();
    void Step(int amount);
    int position() const;

    // ProgressDisplay
    void showBar() override { Start(); }
    void advanceBar(int amount) override { Step(amount); }
    void hideBar() override { hide(); }
    bool callerOwnsActiveWindow() override;

    QProgressBar* ProgressBar1;

private:
    static constexpr int EXPOSE_WAIT_MS = 500;
    void waitUntilExposed();
};
