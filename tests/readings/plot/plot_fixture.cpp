/*
 * Puts every plot test on the same image, plot settings and spectrum range, and supplies helpers
 * that count pixels and send mouse events. A test that needs a link calls connectPeer, which
 * copies the program's current image into a fake analyser, so changes meant for the peer's copy
 * belong before that call. TearDown takes the forms down before it drops the peer.
 */
#include "plot_fixture.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTimer>

#include "data/instrument_vars.h"
#include "link/input_ring.h"
#include "link/serial.h"
#include "platform/tcp_socket.h"
#include "readings/kx6InstReadGraph.h"
#include "readings/kx6graph.h"
#include "service/connection/kx6mainf.h"

void PlotWindowTest::SetUp()
{
    StartupTest::SetUp();
    frmSelCon->hide();
    plotSettings = PlotSettings{};
    spectrumLimits = PlotLimits{0, 64, -1, 1};
    fillPlausibleImage(instrumentVars, 3);
}

void PlotWindowTest::TearDown()
{
    // Stopped first, so no timer tick reaches forms that are being taken down.
    frmSelCon->Timer1->stop();
    StartupTest::TearDown();
    if (peer) {
        peer.reset();
        linkState.reset();
    }
}

void PlotWindowTest::connectPeer()
{
    peer = std::make_unique<AnalyserPeer>();
    peer->state()->vars = instrumentVars;
    openTcpLinkTo(*peer);
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_TRUE(CS().active());
}

int pixelsOf(const QImage& image, std::uint32_t colour, QRect area)
{
    // The lowest byte is red: 0x0000FF counts red pixels.
    const QRgb wanted = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    int count = 0;
    // A rectangle wholly outside the image becomes empty and the count stays 0.
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF);
    return count;
}

int inkIn(const QImage& image, QRect area, QRect* box)
{
    int count = 0;
    QRect found;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                ++count;
                // Uniting with the initial null rectangle yields the pixel itself, so without ink
                // the box stays null.
                found |= QRect(x, y, 1, 1);
            }
        }
    }
    if (box)
        *box = found;
    return count;
}

namespace {

void send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    const QPointF local(at);
    // As in Qt's own events, a released button no longer counts as held; a move with NoButton is a
    // hover and not a drag.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

void releaseAt(QWidget* widget, QPoint at, Qt::MouseButton button)
{
    send(widget, QEvent::MouseButtonRelease, at, button);
}

void pressAt(QWidget* widget, QPoint at, Qt::MouseButton button)
{
    send(widget, QEvent::MouseButtonPress, at, button);
}

void moveTo(QWidget* widget, QPoint at)
{
    send(widget, QEvent::MouseMove, at, Qt::NoButton);
}
