/*
 * Gives the program's windows their base form, a filter for their key presses, and the boxes and
 * dialogs they open. The first form built installs one event filter on the application, which
 * offers a key press to the form, then to the control's own handler, then to the built-in Tab and
 * Enter rules. Code from forms and buttons runs inside guarded, so a throw does not unwind into
 * Qt. Message boxes raised on the window thread block there, while those from other threads go
 * into a queue that drains posted to the window thread empty one by one; a mutex guards the shared
 * queue state. File dialogs go through a replaceable sink. Call installWindowSinks once the
 * application object exists, so that queued boxes open on its thread.
 */
#include "form_kit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPointer>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

#include "data/messages.h"
#include "kit/form_keys.h"
#include "kit/form_layout.h"
#include "platform/paths.h"

// Each byte becomes the character of the same number, so 0xE9 becomes U+00E9. The length is passed
// along, so a zero byte inside the text does not cut it short.
QString toQ(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Gives back the exact bytes for text that came from toQ. Characters above U+00FF have no Latin-1
// byte and are lost here.
std::string fromQ(const QString& text)
{
    return text.toLatin1().toStdString();
}

namespace {

// False as well while no application object exists, so callers then take their path for other
// threads.
bool onWindowThread()
{
    return qApp && QThread::currentThread() == qApp->thread();
}

// Declared ahead because openQueued uses it before its definition further down.
QMessageBox* newQtBox(const platform::MessageBoxRequest& request, QWidget* parent);

}  // namespace

// ---------------------------------------------------------------------------
// Exceptions


// ---------------------------------------------------------------------------
// Small helpers

bool askYesNo(const std::string& text)
{
    platform::MessageBoxRequest request;
    request.caption = AppCaption;
    request.text = text;
    request.icon = platform::BoxIcon::None;
    request.buttons = platform::BoxButtons::YesNo;
    return platform::showMessageBox(request) == platform::BOX_YES;
}

bool askExitProgram()
{
    return askYesNo("Exit program?");
}

int askQuestion(const std::string& caption, const std::string& text)
{
    platform::MessageBoxRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = platform::BoxIcon::Question;
    request.buttons = platform::BoxButtons::YesNo;
    return platform::showMessageBox(request);
}

// ---------------------------------------------------------------------------
// Key hook

TimerPause::TimerPause(QTimer* timer)
    : timer_(timer), wasActive_(timer && timer->isActive())
{
    // wasActive_ was read in the initialiser list, before this stop; read later it would be false
    // every time.
    if (timer_)
        timer_->stop();
}

TimerPause::~TimerPause()
{
    // wasActive_ is false for a null timer, so no further null test is needed. start() begins a
    // whole new interval; the time already run before the pause is not credited. The timer must
    // outlive the guard.
    if (wasActive_)
        timer_->start();
}

int normalisedKey(int qtKey)
{
    return qtKey == Qt::Key_Enter ? Qt::Key_Return : qtKey;
}

namespace {

// Sees every key press before the widget it is meant for. A key press that a
// widget ignores travels up to its parents, passing this filter again: only
// its first delivery counts. A handler may open a box whose event loop delivers
// the key's release and other presses meanwhile, so each nesting level (event
// loops, and this hook's own handlers) keeps its own mark; nothing delivered
// inside a box can clear the mark of the press that opened it.
class KeyHook : public QObject {
public:
    // Returning true ends the delivery of the key, and false lets Qt carry on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Shrinking to level() drops the mark of this level and of deeper ones but keeps the outer
        // ones. A release at level 1 leaves only seen_[0]; a release at level 3, inside a box,
        // leaves seen_[1] of the press that opened it.
        if (event->type() == QEvent::KeyRelease) {
            // The press of this level is over; deeper levels have ended.
            seen_.resize(std::min(seen_.size(), level()));
            return false;
        }
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* target = static_cast<QWidget*>(watched);
        const std::size_t at = level();
        // Cuts off marks left by deeper levels that have ended, and adds blank ones when this
        // level is new.
        seen_.resize(at + 1);
        Seen& seen = seen_[at];
        // Qt hands an ignored press on to the parent of the widget it last reached.
        if (seen.event == event && seen.receiver && target == seen.receiver->parentWidget()) {
            // The mark climbs with the press: from an edit to its panel, then to the window, each
            // step matching the parent of the one before. The event's address alone would not do,
            // since a later press may be built at the same address.
            seen.receiver = target;
            return false;
        }
        // Both fields are set before handle runs. A handler can start a nested loop that resizes
        // seen_, after which this reference may dangle, so it must not be used below.
        seen.event = event;
        seen.receiver = target;

        // Presses in windows not derived from TForm, such as Qt's own message boxes, go on
        // untouched.
        auto* form = qobject_cast<TForm*>(target->window());
        if (!form)
            return false;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int key = normalisedKey(keyEvent->key());
        // Without the keypad flag, a handler that compares modifiers treats keypad keys like those
        // of the main block.
        const Qt::KeyboardModifiers modifiers = keyEvent->modifiers() & ~Qt::KeypadModifier;

        // Raised while handlers run, so a press sent directly from a handler, without a new event
        // loop, still gets a level of its own.
        ++handling_;
        const bool consumed = handle(form, target, key, modifiers);
        --handling_;
        return consumed;
    }

private:
    // The QPointer turns null when the widget is deleted, so a stale mark is not compared through
    // a dead pointer.
    struct Seen {
        QEvent* event = nullptr;
        QPointer<QWidget> receiver;
    };

    std::size_t level() const
    {
        // With the main loop alone this gives 1. A handler called there that opens a box gives 2
        // loops + 1 handler = 3 for presses inside the box, so index 2 may stay blank.
        return static_cast<std::size_t>(QThread::currentThread()->loopLevel() + handling_);
    }

    // Tab in a cell being edited leaves the grid as Tab on the grid does; the
    // cell keeps what was typed. Qt's own editors would go on to the next cell.
    static bool leaveCellEditor(QWidget* target, int key, Qt::KeyboardModifiers modifiers)
    {
        // Tab with Ctrl or Alt is left to others. Shift is let through, as it only turns the
        // direction.
        if ((key != Qt::Key_Tab && key != Qt::Key_Backtab) || (modifiers & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        QAbstractItemView* grid = nullptr;
        // The search starts at the parent, so a press on the grid itself is not taken here, and it
        // stops at the window, so a grid outside it is not found.
        for (QWidget* w = target->parentWidget(); w && !grid && !w->isWindow(); w = w->parentWidget())
            grid = qobject_cast<QAbstractItemView*>(w);
        if (!grid)
            return false;
        // Shift+Tab can arrive as Key_Backtab or as Key_Tab with Shift; both go backward.
        const bool forward = key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier);
        QWidget* next = nextTabStop(grid, forward);
        // The editor commits its text as it loses the focus.
        grid->setFocus(Qt::OtherFocusReason);
        // With no next stop the focus stays on the grid, and the key still counts as handled.
        if (next)
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

    // A handler that throws has handled the key: its message is the answer.
    static bool handle(TForm* form, QWidget* target, int key, Qt::KeyboardModifiers modifiers)
    {
        // consumed starts as true and is overwritten only when the handler returns, which is how a
        // throw counts as handled.
        const auto run = [](const std::function<bool()>& handler) {
            bool consumed = true;
            guarded([&] { consumed = handler(); });
            return consumed;
        };
        // The order is the precedence: the whole form, the control, the cell editor, the push
        // button. A form that consumes Enter here keeps a focused button from being clicked.
        if (run([&] { return form->FormShortCut(key, modifiers); }))
            return true;
        if (run([&] { return form->runKeyDown(target, key, modifiers); }))
            return true;
        if (leaveCellEditor(target, key, modifiers))
            return true;
        // Enter on a focused push button clicks it, in every window.
        if (key == Qt::Key_Return) {
            if (auto* button = qobject_cast<QPushButton*>(target)) {
                // Enter on a disabled button is swallowed without a click, so it does not travel
                // on to the parent.
                if (button->isEnabled())
                    button->click();
                return true;
            }
        }
        return false;
    }

    std::vector<Seen> seen_;
    int handling_ = 0;
};

void installKeyHook()
{
    // Called by each form's constructor; the static pointer keeps it to one filter, since a second
    // would handle each press again. The application owns the hook.
    static KeyHook* hook = nullptr;
    if (hook || !qApp)
        return;
    hook = new KeyHook;
    hook->setParent(qApp);
    qApp->installEventFilter(hook);
    // The program ends only through its exit roads.
    QApplication::setQuitOnLastWindowClosed(false);
}

}  // namespace

// ---------------------------------------------------------------------------
// Forms

TForm::TForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // Qt::Window makes even a form with a parent a window of its own, so target->window() in the
    // key hook finds this form and not its parent.
    installKeyHook();
}

TForm::~TForm() = default;

void TForm::setCaption(const std::string& text)
{
    setWindowTitle(toQ(text));
}

std::string TForm::caption() const
{
    return fromQ(windowTitle());
}

bool TForm::FormShortCut(int, Qt::KeyboardModifiers)
{
    return false;
}

// The control is stored only to be compared, not owned. A handler must not register others on the
// same form while it runs, because growing the vector could move the function being executed.
void TForm::onKeyDown(QWidget* control, KeyDownHandler handler)
{
    keyDownHandlers_.emplace_back(control, std::move(handler));
}

void TForm::onEnter(QWidget* control, std::function<void()> handler)
{
    // Modifiers are ignored, so Shift+Enter runs the handler too.
    onKeyDown(control, [handler = std::move(handler)](int key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return)
            return false;
        handler();
        return true;
    });
}

bool TForm::runKeyDown(QWidget* control, int key, Qt::KeyboardModifiers modifiers)
{
    // The first entry for the control decides; a second one registered for it is not reached. The
    // hook passes the widget that first received the press, so a handler set on a panel does not
    // see keys typed in the panel's children.
    for (auto& [widget, handler] : keyDownHandlers_)
        if (widget == control)
            return handler(key, modifiers);
    return false;
}

void TForm::setVisible(bool visible)
{
    // Before the first layout of the window, so that it is sized for them.
    if (visible && !fittedToTexts_) {
        // Fitting happens once per form, at its first show; a call that hides the form does not
        // use it up.
        fittedToTexts_ = true;
        fitControlsToTexts(this);
    }
    QWidget::setVisible(visible);
}

void TForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Leaving here keeps the user's focus where it was.
    if (event->spontaneous())
        return;
    // The show work may put the focus elsewhere.
    settleKeyboard(this);
    if (QWidget* first = firstField(this))
        first->setFocus(Qt::OtherFocusReason);
    guarded([this] { FormShow(); });
}

bool TForm::Close()
{
    // The former value is put back, not false, so a nested Close on the same form does not clear
    // the flag while the outer one is still under way.
    const bool outer = closingFromCode_;
    closingFromCode_ = true;
    const bool closed = close();
    closingFromCode_ = outer;
    return closed;
}

void TForm::closeEvent(QCloseEvent* event)
{
    // The window manager may still ask a disabled window to close.
    if (!closingFromCode_ && !isEnabled()) {
        event->ignore();
        return;
    }
    // If FormCloseQuery throws, allowed keeps its true and the close goes ahead. FormClose runs
    // only once the close is allowed.
    bool allowed = true;
    guarded([&] { allowed = FormCloseQuery(); });
    if (!allowed) {
        event->ignore();
        return;
    }
    guarded([this] { FormClose(); });
    event->accept();
}

bool TForm::event(QEvent* event)
{
    // FormActivate runs before Qt's own handling, and the event is passed on in either case.
    if (event->type() == QEvent::WindowActivate)
        guarded([this] { FormActivate(); });
    return QWidget::event(event);
}

void onClick(QAbstractButton* button, std::function<void()> handler)
{
    // The button is also the context, so the connection ends with it. Each call adds a connection,
    // so two calls for one button run both handlers.
    QObject::connect(button, &QAbstractButton::clicked, button, [handler = std::move(handler)] {
        guarded(handler);
    });
}

// Writes the dynamic property only; the Tag member of a TForm is a separate value that neither
// setTag nor tag touches.
void setTag(QObject* control, int value)
{
    control->setProperty("Tag", value);
}

int tag(const QObject* control)
{
    return control->property("Tag").toInt();
}

void showOrFocusForm(QWidget* form)
{
    // Qt counts a minimised window as visible, so restoring it belongs in this branch. Only the
    // minimised bit is cleared, so a maximised window comes back maximised.
    if (form->isVisible()) {
        if (form->isMinimized())
            form->setWindowState((form->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        form->raise();
        form->activateWindow();
    } else {
        form->show();
        form->repaint();
    }
}

void centreOnScreen(QWidget* form)
{
    // A form of 400 by 300 on a free area of 1920 by 1040 at the origin goes to (959-199, 519-149)
    // = (760, 370). The available area leaves out space such as a taskbar.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        form->move(screen->availableGeometry().center() - form->rect().center());
}

namespace {
bool ended = false;
}

void quitProgram()
{
    // Set before the loop test, because with no loop running exit has no effect and the flag is
    // then the sole record of the request.
    ended = true;
    // exit, not quit: quit would first ask every window to close, and run
    // their close questions again.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

bool programEnded()
{
    return ended;
}

void resetProgramEnded()
{
    ended = false;
}

// ---------------------------------------------------------------------------
// Message boxes

int defaultBoxResult(platform::BoxButtons buttons)
{
    // YesNo and YesNoCancel both give BOX_YES, so a question raised on a worker thread counts as
    // answered yes before anybody has seen it.
    return buttons == platform::BoxButtons::Ok || buttons == platform::BoxButtons::OkCancel ? platform::BOX_OK
                                                                                            : platform::BOX_YES;
}

QtMessageSink::QtMessageSink() : QtMessageSink(Presenter()) {}

QtMessageSink::QtMessageSink(Presenter presenter) : presenter_(std::move(presenter)), context_(new QObject)
{
    // Drains are posted to context_, so its thread decides where queued boxes open, whichever
    // thread built the sink.
    if (qApp)
        context_->moveToThread(qApp->thread());
}

QtMessageSink::~QtMessageSink()
{
    delete context_;  // takes an open queued box with it
}

void QtMessageSink::postDrain()
{
    // Callers set drainPosted_ under the lock and release it before coming here. Being queued, the
    // drain runs from the event loop and not inside the caller.
    QMetaObject::invokeMethod(context_, [this] { drain(); }, Qt::QueuedConnection);
}

int QtMessageSink::show(const platform::MessageBoxRequest& request)
{
    if (onWindowThread())
        return presentOnWindowThread(request);

    bool post = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the text is compared: the same text under another caption or icon counts as known
        // and is dropped.
        const bool known =
            std::find(showing_.begin(), showing_.end(), request.text) != showing_.end() ||
            std::any_of(queued_.begin(), queued_.end(), [&](const Queued& q) { return q.request.text == request.text; });
        if (!known) {
            // Numbers are given out under the lock, so the queue is sorted by seq and its front is
            // the oldest request.
            queued_.push_back({nextSeq_++, request});
            if (!drainPosted_)
                post = drainPosted_ = true;
        }
    }
    if (post)
        postDrain();
    // Nobody reads a worker's answer.
    return defaultBoxResult(request.buttons);
}

bool QtMessageSink::queuedAhead(std::uint64_t seq) const
{
    // Call with mutex_ held. With 3 and 5 queued, box 4 waits for 3 but not for 5; looking at the
    // front is enough because the queue is sorted.
    return queuedOpen_ || (!queued_.empty() && queued_.front().seq < seq);
}

int QtMessageSink::presentOnWindowThread(const platform::MessageBoxRequest& request)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Inside the loop of a box still open, or of one waiting its turn, this box
    // cannot wait: the box beneath it closes only after it.
    if (boxesRunning_ == 0 && !waiting_) {
        const std::uint64_t mine = nextSeq_++;
        // Tells drain where to stop, and makes a box raised inside the wait loop below go straight
        // to runBox.
        waiting_ = mine;
        // The test is repeated after each wake, as several older boxes may be queued. With 0
        // queued and this box numbered 1, the drain opens 0, its closing quits the loop, and then
        // nothing is ahead.
        while (queuedAhead(mine)) {
            const bool post = !queuedOpen_ && !drainPosted_;
            if (post)
                drainPosted_ = true;
            QEventLoop loop;
            // Set under the lock, before the loop runs. The wakes come from drain and from closing
            // boxes on this same thread, so none can arrive before exec has started and be lost.
            waitLoop_ = &loop;
            lock.unlock();
            if (post)
                postDrain();
            loop.exec();
            lock.lock();
            waitLoop_ = nullptr;
        }
        waiting_.reset();
    }
    // runBox takes the same mutex, which is not recursive, so it must be free by now.
    lock.unlock();
    return runBox(request);
}

int QtMessageSink::runBox(const platform::MessageBoxRequest& request)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        showing_.push_back(request.text);
        // A count, not a flag, since a box can be opened from within the loop of another.
        ++boxesRunning_;
    }
    const int result = presenter_ ? presenter_(request) : showQtBox(request);
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = std::find(showing_.rbegin(), showing_.rend(), request.text);
        // Turns the reverse iterator into the forward one that erase needs; base() alone would
        // point one element past the match.
        if (it != showing_.rend())
            showing_.erase(std::next(it).base());
        --boxesRunning_;
        // A drain that arrived while a box was running returned empty-handed, so the last box to
        // close must post a new one or the queue would stand still.
        if (boxesRunning_ == 0 && !queued_.empty() && !drainPosted_)
            post = drainPosted_ = true;
    }
    if (post)
        postDrain();
    return result;
}

void QtMessageSink::wakeWaiter()
{
    // Call with mutex_ held. quit only asks the loop to end, so the waiter goes on to take the
    // lock after it is released.
    if (waitLoop_)
        waitLoop_->quit();
}

void QtMessageSink::drain()
{
    platform::MessageBoxRequest request;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Cleared before the early returns, so that later requests can post again.
        drainPosted_ = false;
        // One box at a time: the box open now posts the drain again when it closes.
        if (boxesRunning_ > 0 || queuedOpen_ || queued_.empty())
            return;
        // The waiting box is older than the front of the queue, for example 4 against 5, so it
        // goes first.
        if (waiting_ && queued_.front().seq > *waiting_) {
            wakeWaiter();
            return;
        }
        // Copied out so that the box opens with the lock released.
        request = queued_.front().request;
        queued_.pop_front();
    }
    openQueued(request);
}

void QtMessageSink::openQueued(const platform::MessageBoxRequest& request)
{
    if (presenter_) {
        // Blocks until the presenter returns; the waiter is woken afterwards so that it looks at
        // the queue again.
        runBox(request);
        std::lock_guard<std::mutex> lock(mutex_);
        wakeWaiter();
        return;
    }
    // The window thread may be inside a handler that waits for this box's
    // worker; the box must not hold it up, so it opens without blocking.
    QMessageBox* box = newQtBox(request, nullptr);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    // The text is captured by copy because request is a local of drain, gone long before the box
    // closes.
    QObject::connect(box, &QDialog::finished, context_, [this, text = request.text] { queuedClosed(text); });
    // With box as the context this connection ends when the box goes first, so the box is not
    // deleted twice.
    QObject::connect(context_, &QObject::destroyed, box, [box] { delete box; });
    {
        std::lock_guard<std::mutex> lock(mutex_);
        showing_.push_back(request.text);
        // boxesRunning_ stays as it is, because this box has no event loop of its own on the
        // stack.
        queuedOpen_ = true;
    }
    box->show();
}

void QtMessageSink::queuedClosed(const std::string& text)
{
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = std::find(showing_.begin(), showing_.end(), text);
        if (it != showing_.end())
            showing_.erase(it);
        queuedOpen_ = false;
        if (!queued_.empty() && !drainPosted_)
            post = drainPosted_ = true;
        // The waiter may go ahead although a drain was just posted: that drain then finds its box
        // running and returns, and runBox posts another at the end.
        wakeWaiter();
    }
    if (post)
        postDrain();
}

namespace {

// The answer when the box is closed by Esc or its title bar. For YesNo that is No, unlike the yes
// a worker is given at once.
QMessageBox::StandardButton escapeOf(platform::BoxButtons buttons)
{
    switch (buttons) {
    case platform::BoxButtons::Ok: return QMessageBox::Ok;
    case platform::BoxButtons::YesNo: return QMessageBox::No;
    case platform::BoxButtons::YesNoCancel:
    case platform::BoxButtons::OkCancel: return QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// Must contain the button escapeOf names for the same value, as Qt accepts only a button of the
// box as its escape button.
QMessageBox::StandardButtons buttonsOf(platform::BoxButtons buttons)
{
    switch (buttons) {
    case platform::BoxButtons::Ok: return QMessageBox::Ok;
    case platform::BoxButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case platform::BoxButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case platform::BoxButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// The caller takes over the box: showQtBox holds it in a unique_ptr, openQueued lets it delete
// itself on closing.
QMessageBox* newQtBox(const platform::MessageBoxRequest& request, QWidget* parent)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (request.icon) {
    case platform::BoxIcon::None: icon = QMessageBox::NoIcon; break;
    case platform::BoxIcon::Warning: icon = QMessageBox::Warning; break;
    case platform::BoxIcon::Question: icon = QMessageBox::Question; break;
    case platform::BoxIcon::Error: icon = QMessageBox::Critical; break;
    case platform::BoxIcon::Information: icon = QMessageBox::Information; break;
    }
    auto* box = new QMessageBox(icon, toQ(request.caption), toQ(request.text), buttonsOf(request.buttons), parent);
    // Otherwise Qt would guess the format and could render a text that looks like markup as rich
    // text.
    box->setTextFormat(Qt::PlainText);
    box->setEscapeButton(escapeOf(request.buttons));
    return box;
}

}  // namespace

int QtMessageSink::showQtBox(const platform::MessageBoxRequest& request)
{
    std::unique_ptr<QMessageBox> box(newQtBox(request, QApplication::activeWindow()));
    switch (box->exec()) {
    case QMessageBox::Yes: return platform::BOX_YES;
    case QMessageBox::No: return platform::BOX_NO;
    case QMessageBox::Cancel: return platform::BOX_CANCEL;
    default: return platform::BOX_OK;
    }
}

// ---------------------------------------------------------------------------
// File dialogs

namespace {

// Answers at once without a window: fileName stays untouched and the input box returns its
// default.
class CancellingDialogs : public FileDialogSink {
public:
    bool openFile(const FileDialogRequest&, std::string&) override { return false; }
    bool saveFile(const FileDialogRequest&, std::string&) override { return false; }
    std::string inputBox(const std::string&, const std::string&, const std::string& defaultValue) override
    {
        return defaultValue;
    }
};

CancellingDialogs cancellingDialogs;
// Atomic because fileDialogSink may be called on a different thread from the one that installs the
// sink.
std::atomic<FileDialogSink*> currentDialogs{nullptr};

// The slash is added only when both parts are given: "logs" and "a.txt" make "logs/a.txt".
QString startPath(const FileDialogRequest& request)
{
    if (request.fileName.empty())
        return platform::pathToText(request.initialDir);
    if (request.initialDir.empty())
        return platform::pathToText(request.fileName);
    return platform::pathToText(request.initialDir) + QLatin1Char('/') + platform::pathToText(request.fileName);
}

bool runFileDialog(const FileDialogRequest& request, bool save, std::string& fileName)
{
    // fileName is written only on acceptance, so after false the caller still has its former
    // value.
    if (!onWindowThread())
        return false;
    QFileDialog dialog(QApplication::activeWindow(), toQ(request.title), startPath(request),
                       qtFileFilter(request.filter));
    if (save) {
        // Every file the program writes is appended to, so nothing is overwritten.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // Added to a typed name without an extension: with "txt", "run1" becomes "run1.txt".
    if (!request.defaultExt.empty())
        dialog.setDefaultSuffix(toQ(request.defaultExt));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = platform::textToPath(dialog.selectedFiles().front());
    return true;
}

}  // namespace

bool QtFileDialogSink::openFile(const FileDialogRequest& request, std::string& fileName)
{
    return runFileDialog(request, false, fileName);
}

bool QtFileDialogSink::saveFile(const FileDialogRequest& request, std::string& fileName)
{
    return runFileDialog(request, true, fileName);
}

std::string QtFileDialogSink::inputBox(const std::string& caption, const std::string& prompt,
                                       const std::string& defaultValue)
{
    if (!onWindowThread())
        return defaultValue;
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), toQ(caption), toQ(prompt),
                                               QLineEdit::Normal, toQ(defaultValue), &ok);
    // An empty text confirmed with OK comes back empty; only cancelling brings the default.
    return ok ? fromQ(text) : defaultValue;
}

void setFileDialogSink(FileDialogSink* sink)
{
    currentDialogs.store(sink);
}

FileDialogSink& fileDialogSink()
{
    FileDialogSink* sink = currentDialogs.load();
    // There is always a sink to call, so callers need no null test.
    return sink ? *sink : cancellingDialogs;
}

QString qtFileFilter(const std::string& filter)
{
    // "Text (*.txt)|*.txt;*.csv|All|*.*" splits into four parts and comes out as "Text (*.txt
    // *.csv);;All (*)".
    const QStringList parts = toQ(filter).split(QLatin1Char('|'));
    QStringList out;
    // Parts are taken in pairs; a last name without patterns is dropped, and an empty filter gives
    // an empty result.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << (p.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : p.trimmed());
        // Qt shows the patterns from the last parentheses; a name that lists
        // them itself ("Text files (*.txt)") would show them twice.
        QString name = parts[i].trimmed();
        const qsizetype open = name.lastIndexOf(QLatin1Char('('));
        // Only parentheses at the very end are cut, so "Data (raw) files" keeps its own.
        if (name.endsWith(QLatin1Char(')')) && open >= 0)
            name = name.left(open).trimmed();
        out << name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

void installWindowSinks()
{
    // Statics, because both setters are handed plain pointers that must stay valid after this
    // call. A second call installs the same two objects again.
    static QtMessageSink messages;
    static QtFileDialogSink dialogs;
    platform::setMessageSink(&messages);
    setFileDialogSink(&dialogs);
}
