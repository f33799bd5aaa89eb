// Every message box of the program goes through one replaceable sink, so that
// tests see what would be shown and never block on a modal box.
#pragma once

#include <string>

namespace platform {

enum class BoxIcon { None, Warning, Question, Error, Information };
enum class BoxButtons { Ok, YesNo, YesNoCancel, OkCancel };

// Results, with the values callers and stored options already rely on.
constexpr int BOX_OK = 1;
constexpr int BOX_CANCEL = 2;
constexpr int BOX_YES = 6;
constexpr int BOX_NO = 7;

struct MessageBoxRequest {
    std::string caption;
    std::string text;  // 8-bit text, shown as Latin-1
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Returns the button chosen. May be called from any thread.
    virtual int show(const MessageBoxRequest& request) = 0;
};

// Installs a sink (not owned); null restores the default sink, which writes the
// box to standard error and answers OK (or Yes).
void setMessageSink(MessageSink* sink);
MessageSink& messageSink();

int showMessageBox(const MessageBoxRequest& request);

}  // namespace platform
