/*
 * Shows a small progress window that Start resets and Step moves on, painting at once instead of
 * waiting for the event loop.
 */
#include "kx6ProgressBar.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

TfrmProgressBar* frmProgressBar = nullptr;

TfrmProgressBar::TfrmProgressBar(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("PC <--> Instrument"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    layout->addWidget(ProgressBar1);
    setFixedSize(172, 11);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TfrmProgressBar::Start()
{
    ProgressBar1->setValue(0);
    show();
    ProgressBar1->repaint();
}

void TfrmProgressBar::Step(int amount)
{
    const int position = ProgressBar1->value();
    // At 95 a step of 4 gives 99, but a step of 5 would reach 100 and wraps to 2, so the bar goes
    // on moving however many steps come.
    ProgressBar1->setValue(position + amount < 100 ? position + amount : 2);
    // The window thread is inside a transaction and does not process paint events.
    ProgressBar1->repaint();
}

int TfrmProgressBar::position() const
{
    return ProgressBar1->value();
}

bool TfrmProgressBar::callerOwnsActiveWindow()
{
    // The thread test comes first, so that && skips the widget query outside the GUI thread.
    return QThread::currentThread() == qApp->thread() && QApplication::activeWindow() != nullptr;
}
