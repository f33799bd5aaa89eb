// The program's windows as the tests see them: all 25 forms freshly created
// for each test, boxes recorded, file dialogs answered from a script and the
// options kept in the test's own store.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/form_kit.h"
#include "tests/support/recording_sink.h"

// Answers file dialogs in order: a path, or nullopt for Cancel; without an
// answer a dialog is cancelled.
class ScriptedDialogs : public FileDialogSink {
public:
    ScriptedDialogs() { setFileDialogSink(this); }
    ~ScriptedDialogs() override { setFileDialogSink(nullptr); }

    void answer(std::optional<std::string> path) { answers_.push_back(std::move(path)); }
    const std::vector<FileDialogRequest>& requests() const { return requests_; }

    bool openFile(const FileDialogRequest& request, std::string& fileName) override { return next(request, fileName); }
    bool saveFile(const FileDialogRequest& request, std::string& fileName) override { return next(request, fileName); }
    // The input box answers the next scripted text, else its default.
    void answerInput(std::string text) { inputs_.push_back(std::move(text)); }
    std::string inputBox(const std::string& caption, const std::string& prompt,
                         const std::string& defaultValue) override
    {
        inputRequests_.push_back(caption + "|" + prompt);
        if (inputs_.empty())
            return defaultValue;
        std::string text = inputs_.front();
        inputs_.pop_front();
        return text;
    }
    // "caption|prompt" of each input box asked.
    const std::vector<std::string>& inputRequests() const { return inputRequests_; }

private:
    bool next(const FileDialogRequest& request, std::string& fileName)
    {
        requests_.push_back(request);
        if (answers_.empty() || !answers_.front()) {
            if (!answers_.empty())
                answers_.pop_front();
            return false;
        }
        fileName = *answers_.front();
        answers_.pop_front();
        return true;
    }

    std::deque<std::optional<std::string>> answers_;
    std::vector<FileDialogRequest> requests_;
    std::deque<std::string> inputs_;
    std::vector<std::string> inputRequests_;
};

// Clears the program's options and points every port name COM1..COM15 at a
// device that does not exist, so that no port of the machine shows.
void resetOptionsWithoutPorts();

// Puts the program back to its state at start: the image zeroed, no link and
// no connect or call thread, demo mode off, captions, titles, brand and
// program path unset, the trend and the log writers' memory empty.
void resetProgramState();

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Deletes the forms and creates them again (after options changed).
    void recreateForms();

    // Lets queued calls and events run for a while.
    static void pump(int ms = 0);

    std::vector<std::string> texts() const { return sink.texts(); }

    RecordingSink sink;
    ScriptedDialogs dialogs;
};

// Waits, letting the window thread run, until done() or the time is up.
bool waitFor(const std::function<bool()>& done, int timeoutMs);

// Sends one key press and release to a widget as the window system would.
void pressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The controls Tab reaches from the window's focused control, one press at a
// time, until the focus comes back to where it began (which ends the list) or
// after `presses` presses; Shift+Tab when not `forward`.
std::vector<QWidget*> tabWalk(QWidget* form, bool forward = true, int presses = 60);
// Presses Tab until `control` has the focus of its window; false when it never comes.
bool tabTo(QWidget* control, int presses = 60);
