#include "kx6ProgressBar.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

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
    waitUntilExposed();
    ProgressBar1->repaint();
}

void TfrmProgressBar::waitUntilExposed()
{
    // repaint() draws nothing into a window the display has not exposed yet,
    // and the window thread processes no events until its transaction ends.
    // Wait briefly for the expose, letting neither input nor timers run.
    QElapsedTimer waited;
    waited.start();
    QWindow* window = windowHandle();
    while (window && !window->isExposed() && waited.elapsed() < EXPOSE_WAIT_MS) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
        if (!window->isExposed())
            QThread::msleep(1);
    }
}

void TfrmProgressBar::Step(int amount)
{
    const int position = ProgressBar1->value();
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
    return QThread::currentThread() == qApp->thread() && QApplication::activeWindow() != nullptr;
}
