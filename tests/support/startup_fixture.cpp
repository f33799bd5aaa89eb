/*
 * Brings the program's global state, options and forms to a known start around each test, and
 * drives the forms by key presses and event processing. Options and state are reset before the
 * forms are created, and the forms are destroyed before the state is reset again. The focus
 * helpers ask the form for its focus widget, which does not need the window to be active.
 */
#include "startup_fixture.h"

#include <QSettings>
#include <QThread>
#include <QWidget>

#include <cstring>

#include "data/instrument_vars.h"
#include "data/messages.h"
#include "link/protocol.h"
#include "link/requests.h"
#include "link/serial.h"
#include "readings/kx6InstReadGraph.h"
#include "readings/log_writers.h"
#include "service/app_forms.h"
#include "service/connection/kx6ModemConnect.h"
#include "service/connection/kx6TCPconnect.h"
#include "service/connection/kx6mainf.h"

void resetOptionsWithoutPorts()
{
    QSettings options(QStringLiteral("ZUR"), QStringLiteral("winKX6"));
    options.clear();
    for (int n = 1; n <= 15; ++n)
        options.setValue(QStringLiteral("COM%1").arg(n), QStringLiteral("/nonexistent/kx-test-port"));
    options.sync();
}

void resetProgramState()
{
    linkState.reset();
    codecState.reset();
    tcpRoad.reset();
    modemRoad.reset();
    selConState.reset();
    trend.reset();
    resetLogWriters();
    std::memset(&instrumentVars, 0, sizeof instrumentVars);
    AppCaption.clear();
    ApplicationTitle.clear();
    resetProgramEnded();
}

void StartupTest::SetUp()
{
    resetOptionsWithoutPorts();
    resetProgramState();
    setProgramFilePath("/opt/kx/winkx6");
    createAllForms();
}

void StartupTest::TearDown()
{
    // Forms go first, so that none is alive while the state is cleared.
    destroyAllForms();
    resetProgramState();
}

void StartupTest::recreateForms()
{
    destroyAllForms();
    createAllForms();
}

void StartupTest::pump(int ms)
{
    QCoreApplication::processEvents();
    if (ms > 0)
        QTest::qWait(ms);
    // Run once more for events posted during the wait.
    QCoreApplication::processEvents();
}

void pressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(widget, key, modifiers);
}

std::vector<QWidget*> tabWalk(QWidget* form, bool forward, int presses)
{
    std::vector<QWidget*> reached;
    // Without a focused control the walk returns an empty list.
    QWidget* start = form->focusWidget();
    for (int i = 0; start && i < presses; ++i) {
        pressKey(form->focusWidget(), Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        reached.push_back(form->focusWidget());
        // The start itself is listed last when the walk closes: from A through B and C it gives B,
        // C, A.
        if (reached.back() == start)
            break;
    }
    return reached;
}

bool tabTo(QWidget* control, int presses)
{
    QWidget* form = control->window();
    for (int i = 0; i < presses && form->focusWidget() != control; ++i)
        pressKey(form->focusWidget(), Qt::Key_Tab);
    return form->focusWidget() == control;
}

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    // Only the sleeps are counted, so slow event handlers lengthen the real wait. A limit of 25
    // tests done() at 0, 10 and 20, then once more after the loop.
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        if (done())
            return true;
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return done();
}
