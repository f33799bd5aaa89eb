// The window kit: the form base every window derives from, the guard that keeps
// exceptions out of the event loop, the Qt message-box and file-dialog sinks and
// the small helpers the windows share.
#pragma once

#include <QWidget>

#include <cstdarg>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/exception_guard.h"
#include "platform/message_sink.h"

class QAbstractButton;
class QEventLoop;
class QObject;
class QTimer;

// ---------------------------------------------------------------------------
// Text

// Analyser and program texts are 8-bit; the widgets see them as Latin-1.
QString toQ(const std::string& text);
std::string fromQ(const QString& text);

// ---------------------------------------------------------------------------
// Small helpers

// A question titled with AppCaption, with Yes and No; true for Yes.
bool askYesNo(const std::string& text);
// "Exit program?"
bool askExitProgram();
// A question with its own caption, the question icon and Yes and No; the
// button chosen.
int askQuestion(const std::string& caption, const std::string& text);

// Runs its call when the scope ends, however it ends.
class ScopeExit {
public:
    explicit ScopeExit(std::function<void()> call) : call_(std::move(call)) {}
    ~ScopeExit() { call_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    std::function<void()> call_;
};

// Stops a timer for the life of the guard and gives it back its former state
// on every way out, so a long transfer never leaves it running or stopped by
// mistake. A null timer is left alone.
class TimerPause {
public:
    explicit TimerPause(QTimer* timer);
    ~TimerPause();
    TimerPause(const TimerPause&) = delete;
    TimerPause& operator=(const TimerPause&) = delete;

private:
    QTimer* timer_;
    bool wasActive_;
};

// ---------------------------------------------------------------------------
// Forms

// Key codes as the handlers see them: keypad Enter arrives as Qt::Key_Return.
int normalisedKey(int qtKey);

class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    void setCaption(const std::string& text);
    std::string caption() const;

    // The program's own close: runs the close question exactly as a user's
    // close does; true when closed. Windows close each other with this, not
    // with QWidget::close(), which Qt delivers like the window manager's close
    // and which a disabled window therefore ignores.
    bool Close();

    int Tag = 0;

    // Sees every key pressed in this window before the focused control; true
    // consumes it. Enter is Qt::Key_Return whichever Enter key was pressed.
    virtual bool FormShortCut(int key, Qt::KeyboardModifiers modifiers);

    // Key-down handler of one control, run after FormShortCut let the key pass;
    // true consumes it.
    using KeyDownHandler = std::function<bool(int key, Qt::KeyboardModifiers modifiers)>;
    void onKeyDown(QWidget* control, KeyDownHandler handler);
    // The common case: Enter in the control runs handler and is consumed.
    void onEnter(QWidget* control, std::function<void()> handler);
    bool runKeyDown(QWidget* control, int key, Qt::KeyboardModifiers modifiers);

protected:
    // Show work: on a show from code only, never when a minimised window is restored.
    virtual void FormShow() {}
    // The window became the active one.
    virtual void FormActivate() {}
    // The close question; false refuses the close.
    virtual bool FormCloseQuery() { return true; }
    // The close was allowed; the window is hidden after this.
    virtual void FormClose() {}

    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::vector<std::pair<QWidget*, KeyDownHandler>> keyDownHandlers_;
    bool closingFromCode_ = false;
    bool fittedToTexts_ = false;
};

// Connects a button's click to a handler that runs inside the guard.
void onClick(QAbstractButton* button, std::function<void()> handler);

// The Tag of a control (a dynamic property; 0 until set).
void setTag(QObject* control, int value);
int tag(const QObject* control);

// Shows a hidden window, or restores a minimised one and gives it the focus.
void showOrFocusForm(QWidget* form);

// Moves a window to the centre of the primary screen.
void centreOnScreen(QWidget* form);

// Ends the event loop; before the loop runs it only marks the program ended.
void quitProgram();
bool programEnded();
void resetProgramEnded();

// ---------------------------------------------------------------------------
// Message boxes

// The real sink: Qt message boxes on the window thread, one at a time. A box
// asked for on another thread is queued to the window thread and the caller
// goes on at once with OK (or Yes); a text equal to one still queued or showing
// is not queued again. Boxes open in the order raised, the next when the one
// before is closed: a window-thread box first waits for the queued boxes raised
// before it. No lock is held while a box is open.
class QtMessageSink : public platform::MessageSink {
public:
    // Shows one box on the window thread and returns the button chosen. With a
    // presenter, queued boxes are shown through it too, each until it returns;
    // without one they open as boxes that do not block the window thread.
    using Presenter = std::function<int(const platform::MessageBoxRequest&)>;

    QtMessageSink();
    explicit QtMessageSink(Presenter presenter);
    ~QtMessageSink() override;

    int show(const platform::MessageBoxRequest& request) override;

    static int showQtBox(const platform::MessageBoxRequest& request);

private:
    struct Queued {
        std::uint64_t seq;
        platform::MessageBoxRequest request;
    };

    int presentOnWindowThread(const platform::MessageBoxRequest& request);
    int runBox(const platform::MessageBoxRequest& request);
    void openQueued(const platform::MessageBoxRequest& request);
    void queuedClosed(const std::string& text);
    bool queuedAhead(std::uint64_t seq) const;
    void drain();
    void postDrain();
    void wakeWaiter();

    Presenter presenter_;
    QObject* context_;  // queued drains and open queued boxes die with it
    std::mutex mutex_;
    std::deque<Queued> queued_;
    std::vector<std::string> showing_;  // texts of the boxes open now
    std::uint64_t nextSeq_ = 0;
    bool drainPosted_ = false;
    int boxesRunning_ = 0;          // boxes whose own event loop runs on the stack
    bool queuedOpen_ = false;       // a queued box is open without blocking
    std::optional<std::uint64_t> waiting_;  // a window-thread box waiting its turn
    QEventLoop* waitLoop_ = nullptr;
};

int defaultBoxResult(platform::BoxButtons buttons);

// ---------------------------------------------------------------------------
// File dialogs and the input box

struct FileDialogRequest {
    std::string title;
    std::string filter;      // "Name (*.a,*.b)|*.a;*.b|All files (*.*)|*.*"
    std::string fileName;    // proposed name
    std::string initialDir;
    std::string defaultExt;  // without the dot
};

class FileDialogSink {
public:
    virtual ~FileDialogSink() = default;
    // true with the chosen path; false when cancelled.
    virtual bool openFile(const FileDialogRequest& request, std::string& fileName) = 0;
    virtual bool saveFile(const FileDialogRequest& request, std::string& fileName) = 0;
    // The text typed, or defaultValue when cancelled.
    virtual std::string inputBox(const std::string& caption, const std::string& prompt,
                                 const std::string& defaultValue) = 0;
};

// Qt dialogs on the window thread; from another thread every dialog counts as
// cancelled, since no worker may wait for the window thread.
class QtFileDialogSink : public FileDialogSink {
public:
    bool openFile(const FileDialogRequest& request, std::string& fileName) override;
    bool saveFile(const FileDialogRequest& request, std::string& fileName) override;
    std::string inputBox(const std::string& caption, const std::string& prompt,
                         const std::string& defaultValue) override;
};

// Installs a sink (not owned); null restores the default, which cancels every
// dialog, so nothing can block before the real sink is installed.
void setFileDialogSink(FileDialogSink* sink);
FileDialogSink& fileDialogSink();

// "Name|*.a;*.b|..." to Qt's "Name (*.a *.b);;..." ("*.*" becomes "*"); a
// name's own list in parentheses gives way to the patterns.
QString qtFileFilter(const std::string& filter);

// Installs the Qt message-box and file-dialog sinks (program start).
void installWindowSinks();
