// The window kit: keys before the focused control, show and close rules, the
// exception guard, the message-box and file-dialog sinks, the worker thread.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include "kit/form_keys.h"
#include "kit/form_kit.h"
#include "platform/worker_thread.h"
#include "tests/support/recording_sink.h"

namespace {

// Notes each key press that gets as far as the control, then lets the line edit treat it as usual,
// so that a key it ignores still travels on to its parents.
class KeyLog : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        keys.push_back(event->key());
        QLineEdit::keyPressEvent(event);
    }
};

// Records a key at three stations: formKeys at the form, controlKeys at the handler attached to a
// control, and keys inside the edit itself. Comparing the lists shows where a key was stopped. The
// counters do the same for the click, show and close hooks.
class ProbeForm : public TForm {
public:
    ProbeForm()
    {
        edit = new KeyLog(this);
        other = new KeyLog(this);
        button = new QPushButton(QStringLiteral("&Go"), this);
        onClick(button, [this] { ++clicks; });
        // Attached to other alone, so edit stays a control without a key handler. Returning true
        // for Return consumes it before the line edit gets it.
        onKeyDown(other, [this](int key, Qt::KeyboardModifiers) {
            controlKeys.push_back(key);
            return key == Qt::Key_Return;
        });
    }

    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers) override
    {
        if (key == Qt::Key_Control || key == Qt::Key_Shift)
            return false;  // pressed on their own before the key they modify
        formKeys.push_back(key);
        lastModifiers = modifiers;
        // X stands for a key that the form keeps to itself; the rest go on to the control.
        return key == Qt::Key_X;
    }

    void FormShow() override { ++shows; }
    bool FormCloseQuery() override
    {
        ++questions;
        return allowClose;
    }
    void FormClose() override { ++closes; }

    KeyLog* edit;
    KeyLog* other;
    QPushButton* button;
    std::vector<int> formKeys;
    std::vector<int> controlKeys;
    Qt::KeyboardModifiers lastModifiers;
    int clicks = 0;
    int shows = 0;
    int questions = 0;
    int closes = 0;
    bool allowClose = true;
};

// A close request from the window manager, as opposed to close() from code.
void closeFromWindowManager(QWidget* window)
{
    QCloseEvent event;
    // Qt marks events from the window system as spontaneous, while close() from code sends one
    // without the mark. The flag has no public setter, so the helper from Qt's test module sets
    // it.
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::instance()->notify(window, &event);
    // An event delivered by hand does not hide the window by itself. A refused one leaves it
    // visible, which is what the tests check.
    if (event.isAccepted())
        window->hide();
}

}  // namespace

TEST(FormKit, FormSeesEveryKeyOnceBeforeTheFocusedControl)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int formKey;
        bool reachesEdit;
    };
    // The keypad's Enter must reach the form as Return and without the keypad modifier, so that a
    // handler needs to test for one key only.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, Qt::Key_Return, true},
        {Qt::Key_Enter, Qt::KeypadModifier, Qt::Key_Return, true},
        {Qt::Key_X, Qt::NoModifier, Qt::Key_X, false},  // consumed by the form
        {Qt::Key_A, Qt::NoModifier, Qt::Key_A, true},
        {Qt::Key_G, Qt::ControlModifier, Qt::Key_G, true},
    };
    for (const Case& c : cases) {
        // A new form for each case, so the key lists start empty.
        ProbeForm form;
        form.show();
        form.edit->setFocus();
        QTest::keyClick(form.edit, c.key, c.modifiers);
        // Return is ignored by a line edit and travels up to the window: still one sight.
        ASSERT_EQ(form.formKeys.size(), 1u) << c.key;
        EXPECT_EQ(form.formKeys[0], c.formKey);
        EXPECT_FALSE(form.lastModifiers & Qt::KeypadModifier);
        EXPECT_EQ(!form.edit->keys.empty(), c.reachesEdit) << c.key;
    }
}

namespace {

// A window whose F1 handler opens a box, with the edit two panels deep so that
// an ignored key has parents to travel to.
class BoxOnKeyForm : public TForm {
public:
    BoxOnKeyForm()
    {
        auto* outer = new QWidget(this);
        auto* inner = new QWidget(outer);
        edit = new KeyLog(inner);
    }

    bool FormShortCut(int key, Qt::KeyboardModifiers) override
    {
        // F1 is the one key that opens the box, so the A sent while it is open does not open
        // another.
        if (key != Qt::Key_F1)
            return false;
        ++runs;
        platform::MessageBoxRequest request{"", "Upload failed"};
        platform::showMessageBox(request);
        // Thrown after the box has closed, so the keys delivered during the box and the exception
        // fall within the same key press.
        if (throws)
            throw std::runtime_error("Connection refused");
        return false;
    }

    KeyLog* edit;
    bool throws = false;
    int runs = 0;
};

}  // namespace

TEST(FormKit, AKeyPressRunsTheFormHandlerOnceWhateverItsBoxDelivers)
{
    for (const bool throws : {true, false}) {
        RecordingSink sink;
        BoxOnKeyForm form;
        form.throws = throws;
        form.show();
        form.edit->setFocus();
        // The box's own event loop gets the key's release and another press.
        sink.whileOpen([&](const platform::MessageBoxRequest& request) {
            // Only the handler's own box gets the extra keys; a box with another text, such as a
            // report of the exception, must not send them again.
            if (request.text != "Upload failed")
                return;
            // These keys arrive while the F1 press is still being handled. Whatever keeps the form
            // from seeing one key twice must survive that: F1 goes on afterwards through the edit
            // and its two panels, and runs must still be 1.
            QTest::keyRelease(form.edit, Qt::Key_F1);
            QTest::keyClick(form.edit, Qt::Key_A);
        });
        QTest::keyPress(form.edit, Qt::Key_F1);
        EXPECT_EQ(form.runs, 1) << "throws " << throws;
        // A handler that throws has handled the key; otherwise the edit gets it.
        const int f1Seen = static_cast<int>(std::count(form.edit->keys.begin(), form.edit->keys.end(), Qt::Key_F1));
        EXPECT_EQ(f1Seen, throws ? 0 : 1);
        // The A pressed during the box reaches the edit once, whether or not the handler throws
        // afterwards.
        EXPECT_EQ(std::count(form.edit->keys.begin(), form.edit->keys.end(), Qt::Key_A), 1);

        // Without the callback, two more clicks must give two more runs, 1 + 2 = 3. Guarding
        // against a double sight must not swallow a later press of the same key.
        sink.whileOpen(nullptr);
        QTest::keyClick(form.edit, Qt::Key_F1);
        QTest::keyClick(form.edit, Qt::Key_F1);
        EXPECT_EQ(form.runs, 3) << "throws " << throws;
    }
}

TEST(FormKit, ControlKeyDownRunsOnlyWhenTheFormLetTheKeyPass)
{
    ProbeForm form;
    form.show();
    form.other->setFocus();
    QTest::keyClick(form.other, Qt::Key_X);       // the form consumes it
    QTest::keyClick(form.other, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(form.other, Qt::Key_B);
    // X is missing because the form consumed it. Enter arrives under the name Return, and B passes
    // the form, the handler and then the edit.
    EXPECT_EQ(form.controlKeys, (std::vector<int>{Qt::Key_Return, Qt::Key_B}));
    // The control's handler consumed Enter, so the edit itself never saw it.
    EXPECT_EQ(form.other->keys, (std::vector<int>{Qt::Key_B}));
}

TEST(FormKit, EnterOnAFocusedButtonClicksIt)
{
    ProbeForm form;
    form.show();
    form.button->setFocus();
    QTest::keyClick(form.button, Qt::Key_Return);
    QTest::keyClick(form.button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form.clicks, 2);
    form.button->setEnabled(false);
    // The key is sent straight to the button, so it is the disabled state that must stop the
    // click, not a lack of focus.
    QTest::keyClick(form.button, Qt::Key_Return);
    EXPECT_EQ(form.clicks, 2);
}

TEST(FormKit, TabWalksOutOfGridsAndMemosPastDisplayOnlyControlsAndCellsKeepWhatWasTyped)
{
    TForm form;
    auto* name = new QLineEdit(&form);
    auto* shown = new QLineEdit(QStringLiteral("read only"), &form);
    // The control lies between name and grid in creation order, yet Tab must go from one to the
    // other without stopping here.
    displayOnly(shown);
    auto* grid = new QTableWidget(2, 2, &form);
    auto* memo = new QPlainTextEdit(&form);
    auto* button = new QPushButton(QStringLiteral("&Go"), &form);
    auto* layout = new QVBoxLayout(&form);
    for (QWidget* w : std::initializer_list<QWidget*>{name, shown, grid, memo, button})
        layout->addWidget(w);
    form.show();
    // Focus and key handling depend on an active window; the short wait lets the events from
    // showing and activating it be processed first.
    QApplication::setActiveWindow(&form);
    QTest::qWait(20);
    ASSERT_EQ(form.focusWidget(), name);
    // Sends the key to whatever has the focus at that moment, which inside the grid may be a
    // cell's editor, and then lets queued events settle before the next check.
    const auto press = [&form](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(form.focusWidget(), key, modifiers);
        QCoreApplication::processEvents();
    };

    // The stops after name, in order; the fourth Tab closes the circle at name.
    const std::vector<QWidget*> round{grid, memo, button, name};
    for (QWidget* next : round) {
        press(Qt::Key_Tab);
        EXPECT_EQ(form.focusWidget(), next);
    }
    // The focus already rests on the last entry, name, so the way back starts one before it:
    // button, memo, grid.
    for (auto back = round.rbegin() + 1; back != round.rend(); ++back) {
        press(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(form.focusWidget(), *back);
    }
    // A plain text edit normally takes Tab as a character; none may have been typed on the way
    // through.
    EXPECT_TRUE(memo->toPlainText().isEmpty());

    // In the grid the arrows move; a cell being typed in is left either way.
    ASSERT_EQ(form.focusWidget(), grid);
    EXPECT_EQ(grid->currentRow(), 0);
    // Down leads to cell (1, 0), where typing 7 starts an edit. Shift+Tab must store the 7 and
    // leave the grid for name. Tab comes back to the same cell, Right moves to (1, 1), and the 8
    // typed there must survive a forward Tab to the memo.
    press(Qt::Key_Down);
    press(Qt::Key_7);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(form.focusWidget(), name);
    press(Qt::Key_Tab);
    press(Qt::Key_Right);
    press(Qt::Key_8);
    press(Qt::Key_Tab);
    EXPECT_EQ(form.focusWidget(), memo);
    // A table widget has no item for a cell that was never filled, so null here means that the
    // typed text was lost; the assertion also guards the calls below.
    ASSERT_NE(grid->item(1, 0), nullptr);
    ASSERT_NE(grid->item(1, 1), nullptr);
    EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("7"));
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("8"));
}

TEST(FormKit, ShowWorkRunsOnAShowFromCodeOnly)
{
    ProbeForm form;
    form.show();
    EXPECT_EQ(form.shows, 1);
    // Minimising and restoring are not a new show, and neither is the spontaneous show event sent
    // below: the count stays at 1.
    form.showMinimized();
    form.showNormal();
    QShowEvent restored;  // what the window system sends when a window is restored
    QSpontaneKeyEvent::setSpontaneous(&restored);
    QCoreApplication::instance()->notify(&form, &restored);
    EXPECT_EQ(form.shows, 1);
    // Once hidden from code, the next show() counts again.
    form.hide();
    form.show();
    EXPECT_EQ(form.shows, 2);
}

TEST(FormKit, CloseFromCodeAsksTheSameQuestionAsTheUser)
{
    ProbeForm form;
    form.show();
    form.allowClose = false;
    // Both ways of closing ask FormCloseQuery, which makes two questions. Because each is refused,
    // FormClose must not run.
    EXPECT_FALSE(form.Close());
    closeFromWindowManager(&form);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.questions, 2);
    EXPECT_EQ(form.closes, 0);

    form.allowClose = true;
    EXPECT_TRUE(form.Close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.closes, 1);
}

TEST(FormKit, DisabledWindowIgnoresTheWindowManagersClose)
{
    ProbeForm form;
    form.show();
    // A disabled window turns the request down before FormCloseQuery is asked, hence no questions
    // at all.
    form.setEnabled(false);
    closeFromWindowManager(&form);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.questions, 0);
    // The program's own close still goes through.
    EXPECT_TRUE(form.Close());
    EXPECT_EQ(form.closes, 1);
}

TEST(FormKit, GuardShowsAnExceptionAsTheApplicationWould)
{
    RecordingSink sink;
    // The title is global and serves as the caption of the error box; it is cleared at the end so
    // that other tests do not inherit it.
    ApplicationTitle = "winkx6";
    struct Case {
        std::function<void()> body;
        const char* text;
    };
    // A full stop is added to the exception's text unless it already ends with one. A thrown value
    // that is no std::exception, such as 42, has no text, but it still gets an error box.
    const Case cases[] = {
        {[] { throw std::runtime_error("Invalid mainMode: 9"); }, "Invalid mainMode: 9."},
        {[] { throw std::runtime_error("Already a sentence."); }, "Already a sentence."},
        {[] { throw 42; }, ""},
    };
    for (const Case& c : cases) {
        sink.clear();
        QPushButton button;
        onClick(&button, c.body);
        button.click();  // must not leave the handler
        const auto boxes = sink.boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, "winkx6");
        EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Error);
    }
    ApplicationTitle.clear();
}

TEST(FormKit, WorkerBoxesAreQueuedWithoutWaitingAndNotRepeated)
{
    // These records carry no lock: the callback is expected on the window thread, which is also
    // the thread that reads them, and onWindowThread checks that.
    std::vector<std::string> shown;
    std::vector<bool> onWindowThread;
    // Counts callbacks nested in one another; a deepest value of 2 would mean that a box opened on
    // top of another.
    int depth = 0;
    int deepest = 0;
    bool repeated = false;
    QtMessageSink* sinkPtr = nullptr;
    QtMessageSink sink([&](const platform::MessageBoxRequest& request) {
        shown.push_back(request.text);
        onWindowThread.push_back(QThread::currentThread() == qApp->thread());
        deepest = std::max(deepest, ++depth);
        if (request.text == "first" && !repeated) {
            repeated = true;
            // While this box is open a worker repeats it and adds another; the
            // window goes on processing events, as a modal box does.
            std::thread([&] {
                platform::MessageBoxRequest again{"", "first"};
                sinkPtr->show(again);
                platform::MessageBoxRequest other{"", "second"};
                sinkPtr->show(other);
            }).join();
            // Here the queued events get their chance while "first" is still open. "second" must
            // wait until this callback returns, and the repeated "first" must be dropped, since
            // its text is on show.
            QCoreApplication::processEvents();
        }
        --depth;
        return platform::BOX_OK;
    });
    sinkPtr = &sink;

    // Three requests with the same text come in before any is shown, and one box must remain of
    // them. Each call returns OK at once, before anyone has answered.
    std::thread worker([&] {
        for (const char* text : {"first", "first", "first"}) {
            platform::MessageBoxRequest request{"caption", text};
            EXPECT_EQ(sink.show(request), platform::BOX_OK);
        }
    });
    // No events are processed during the join, so a show() that waited for the window thread would
    // hang here.
    worker.join();  // returned although the window thread showed nothing yet
    EXPECT_TRUE(shown.empty());

    // More rounds than two boxes should need, so that a wrongly kept repeat would also come to
    // light.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(shown, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(deepest, 1);  // one box at a time
    for (bool b : onWindowThread)
        EXPECT_TRUE(b);

    // Once shown, the same text may come again.
    std::thread([&] {
        platform::MessageBoxRequest request{"", "first"};
        sink.show(request);
    }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.size(), 3u);
}

TEST(FormKit, FileFiltersInQtForm)
{
    struct Case {
        const char* filter;
        const char* qt;
    };
    // The patterns come from the part after the bar, with semicolons turned into spaces and *.*
    // into *. A pattern list in brackets at the end of the label is replaced and not doubled,
    // whereas "(bar)" in the middle of a label is ordinary text and stays.
    const Case cases[] = {
        {"Readings file (*.rea,*.dmp)|*.rea;*.dmp|All files (*.*)|*.*",
         "Readings file (*.rea *.dmp);;All files (*)"},
        {"Text file|*.txt", "Text file (*.txt)"},
        {"Aux board (Aux*.txt)|Aux*.txt", "Aux board (Aux*.txt)"},
        {"Pressure (bar) file|*.prs", "Pressure (bar) file (*.prs)"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qtFileFilter(c.filter).toStdString(), c.qt);
}

// The Qt sink's dialog lists each filter with its patterns shown once.
TEST(FormKit, FileDialogsShowEachPatternOnce)
{
    // In the readings row the label says "*rea" but the pattern part says "*.rea"; what the dialog
    // shows must follow the pattern part.
    const struct {
        const char* filter;
        QStringList shown;
    } cases[] = {
        {"Text files (*.txt)|*.txt|All files (*.*)|*.*", {"Text files (*.txt)", "All files (*)"}},
        {"Text files (*.txt)|*.txt|Aux board (Aux*.txt)|Aux*.txt|Main board (Main*.txt)|Main*.txt|"
         "All files (*.*)|*.*",
         {"Text files (*.txt)", "Aux board (Aux*.txt)", "Main board (Main*.txt)", "All files (*)"}},
        {"Readings file (*.dmp,*rea)|*.dmp;*.rea|All files (*.*)|*.*", {"Readings file (*.dmp *.rea)", "All files (*)"}},
        {"Text file|*.txt", {"Text file (*.txt)"}},
    };
    QtFileDialogSink dialogs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        for (bool save : {true, false}) {
            QStringList shown;
            // Set up before the call, because the dialog blocks in its own event loop. The timer
            // fires inside that loop, reads the list of file types and dismisses the dialog.
            QTimer::singleShot(0, [&] {
                QWidget* dialog = QApplication::activeModalWidget();
                ASSERT_NE(dialog, nullptr);
                if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                    for (int i = 0; i < types->count(); ++i)
                        shown << types->itemText(i);
                // Queued, so that this function has returned before the dialog closes.
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            });
            FileDialogRequest request{"Save as", c.filter, "x.txt", "", "txt"};
            std::string chosen;
            // A dismissed dialog must report false, for saving as well as for opening.
            EXPECT_FALSE(save ? dialogs.saveFile(request, chosen) : dialogs.openFile(request, chosen));
            EXPECT_EQ(shown, c.shown) << shown.join(QStringLiteral(" | ")).toStdString();
        }
    }
}

TEST(FormKit, ShowOrFocusFormShowsOrRestores)
{
    ProbeForm form;
    showOrFocusForm(&form);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.shows, 1);
    form.showMinimized();
    showOrFocusForm(&form);
    EXPECT_FALSE(form.isMinimized());
    // Bringing a minimised form back is no new show, so FormShow has still run once.
    EXPECT_EQ(form.shows, 1);
}

namespace {

class SyncProbe : public WorkerThread {
public:
    // Execute uses the members below, so the thread has to be stopped here, before they are
    // destroyed; the base class destructor would run too late for that.
    ~SyncProbe() override { Stop(); }

    // Atomic because the worker and the window thread set these flags while the test reads them.
    std::atomic<bool> ran{false};
    std::atomic<bool> ranOnWindowThread{false};
    std::atomic<bool> synchronised{false};
    std::atomic<bool> afterSync{false};
    std::function<void()> inCall;  // runs last inside the synchronised call

protected:
    void Execute() override
    {
        // The result tells whether the call ran: true after it has finished, false when Stop()
        // released the waiting worker. afterSync is set in both cases, so it shows merely that the
        // wait is over.
        synchronised = Synchronize([this] {
            ran = true;
            ranOnWindowThread = QThread::currentThread() == qApp->thread();
            const auto call = inCall;  // a copy: the call may free the probe
            if (call)
                call();
        });
        afterSync = true;
    }
};

// Runs the window thread's events until done() or about two seconds passed.
bool serveUntil(const std::function<bool()>& done)
{
    // 400 rounds of 5 ms make the two seconds. done() is asked once more at the end, so a
    // condition met in the last round still counts.
    for (int i = 0; i < 400 && !done(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return done();
}

}  // namespace

TEST(WorkerThread, SynchronizeRunsOnTheWindowThreadAndWaits)
{
    SyncProbe probe;
    probe.Resume();
    // Gives the worker time to reach Synchronize. No events are processed meanwhile, so the call
    // cannot have run and the worker must still be waiting.
    QThread::msleep(50);
    EXPECT_FALSE(probe.afterSync);  // waiting for the window thread
    // Processing events is what lets the synchronised call run; the bound of 100 rounds keeps a
    // stuck worker from hanging the loop.
    for (int i = 0; i < 100 && !probe.Finished(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_TRUE(probe.ran);
    EXPECT_TRUE(probe.ranOnWindowThread);
    EXPECT_TRUE(probe.synchronised);
    EXPECT_TRUE(probe.Stop());
}

TEST(WorkerThread, StopReleasesAThreadWaitingForTheWindowThread)
{
    SyncProbe probe;
    probe.Resume();
    QThread::msleep(50);
    EXPECT_TRUE(probe.Stop());  // no deadlock, though the window thread never ran the call
    EXPECT_TRUE(probe.Finished());
    EXPECT_FALSE(probe.synchronised);
    // If the abandoned call were still queued it would run now and set ran; Stop() must have
    // withdrawn it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(probe.ran);
}

namespace {

// Raises two boxes and then one through the window thread, as the TCP connect
// thread reports a refused port: its socket's error, the transport's message,
// then the dialog's result.
class ThreeBoxesWorker : public WorkerThread {
public:
    // Set once the first two boxes have been handed over, which shows that the worker did not wait
    // for either to be closed.
    std::atomic<bool> raised{false};

protected:
    void Execute() override
    {
        for (const char* text : {"WinSock error 111", "Connection refused (111)\nFailed to connect!"}) {
            platform::MessageBoxRequest request{"", text};
            platform::showMessageBox(request);
        }
        raised = true;
        // This box is raised on the window thread, unlike the two before it, and must still take
        // its place behind them.
        Synchronize([] {
            platform::MessageBoxRequest request{"", "Could not make connection"};
            platform::showMessageBox(request);
        });
    }
};

// Lists the message boxes on the screen. The check for visibility leaves out a box that has been
// closed but not yet deleted.
std::vector<QMessageBox*> openBoxes()
{
    std::vector<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes.push_back(box);
    return boxes;
}

}  // namespace

TEST(FormKit, BoxesRaisedByAWorkerOpenOneAfterAnotherInTheirOrder)
{
    QtMessageSink sink;
    // showMessageBox has no sink argument and goes to the one set here. It is reset to null below,
    // before the local sink goes out of scope.
    platform::setMessageSink(&sink);
    ThreeBoxesWorker worker;
    std::vector<std::string> seen;
    bool stacked = false;
    // The engineer closes whatever box is open, once the worker has raised its
    // boxes: a worker that waited for one would never get there.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!worker.raised)
            return;
        const std::vector<QMessageBox*> boxes = openBoxes();
        // Remembers a single moment with two boxes open, even if later ticks find just one.
        stacked = stacked || boxes.size() > 1;
        if (boxes.empty())
            return;
        // The text is read before the click, because the box may be gone after it.
        seen.push_back(boxes.back()->text().toStdString());
        boxes.back()->button(QMessageBox::Ok)->click();
    });
    // The timer also fires in the event loop of an open box, so the box can be closed even while
    // processEvents() below has not returned.
    user.start(20);
    worker.Resume();
    // Both conditions are needed: the worker may have ended while a box is still open, and there
    // may be no box for a moment between two. The limit of 5000 ms ends a run that gets stuck.
    for (int ms = 0; ms < 5000 && !(worker.Finished() && openBoxes().empty()); ms += 5) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    user.stop();
    EXPECT_TRUE(worker.Stop());
    // If the loop ran out of time, the boxes left over are closed here, while the sink is still
    // set.
    for (QMessageBox* box : openBoxes())
        box->button(QMessageBox::Ok)->click();
    platform::setMessageSink(nullptr);

    EXPECT_EQ(seen, (std::vector<std::string>{"WinSock error 111", "Connection refused (111)\nFailed to connect!",
                                              "Could not make connection"}));
    EXPECT_FALSE(stacked);
}

TEST(WorkerThread, StopInsideItsOwnSynchronisedCallLeavesTheJoinToTheNextStop)
{
    SyncProbe probe;
    // Optional, so that a call that never ran differs from a Stop() that returned false.
    std::optional<bool> stoppedInside;
    probe.inCall = [&] { stoppedInside = probe.Stop(); };
    probe.Resume();
    ASSERT_TRUE(serveUntil([&] { return probe.Finished(); }));
    // The worker cannot end before this call returns, so Stop() must not wait for it and says so
    // with false. The running call still completes, and the Stop() after the worker's end returns
    // true.
    EXPECT_EQ(stoppedInside, false);  // the worker waited for this very call: no deadlock
    EXPECT_TRUE(probe.synchronised);
    EXPECT_TRUE(probe.Stop());
}

TEST(WorkerThread, StopFromAnotherThreadWaitsForTheRunningCallAndTheEnd)
{
    SyncProbe probe;
    std::thread other;
    std::atomic<bool> stopReturned{false};
    bool stopped = false;
    bool finishedAtStop = false;
    // The call runs on the window thread and starts a third thread, whose Stop() has to wait for
    // this call and then for the worker's end.
    probe.inCall = [&] {
        other = std::thread([&] {
            stopped = probe.Stop();
            // Taken directly after Stop() returns, to show that the worker had really ended by
            // then.
            finishedAtStop = probe.Finished();
            stopReturned = true;
        });
        // Leaves the other thread time to enter Stop(); a version that did not wait would have set
        // stopReturned by the end of the sleep.
        QThread::msleep(100);
        EXPECT_FALSE(stopReturned);  // it waits while the call runs
    };
    probe.Resume();
    ASSERT_TRUE(serveUntil([&] { return stopReturned.load(); }));
    // stopped and finishedAtStop are plain bools, so they are read after the join.
    other.join();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(finishedAtStop);
    EXPECT_TRUE(probe.synchronised);
}

TEST(WorkerThreadDeathTest, DestroyedInsideItsOwnSynchronisedCallEndsTheProgramRatherThanLeaveItsThreadRunning)
{
    // This style runs the statement in a newly started process instead of a mere fork, which suits
    // code that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Deleting the probe calls Stop() from inside the call the worker waits for, where it cannot
    // join. The program must then end with the message given below. The condition passed to
    // serveUntil stays false, so without that end it would return after about two seconds and the
    // death test would fail.
    EXPECT_DEATH(
        {
            auto* probe = new SyncProbe;
            probe->inCall = [probe] { delete probe; };
            probe->Resume();
            serveUntil([] { return false; });
        },
        "destroyed inside its own synchronised call");
}
