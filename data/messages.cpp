/*
 * Formats printf-style arguments and shows the text in the platform's message box. selCon hands
 * out the registered object, or plainInstance while none is set, so messages work before a window
 * exists. The pointer is atomic but does not own its object: whoever registers one must register
 * another, or null, before destroying it.
 */
#include "messages.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "platform/message_sink.h"

std::string AppCaption;

namespace {

SelConMessages plainInstance;
std::atomic<SelConMessages*> window{nullptr};

// Formats into the caller's own storage, cut at MESSAGE_TEXT_MAX - 1 characters.
std::string formatMessage(const char* format, va_list args)
{
    char text[MESSAGE_TEXT_MAX];
    std::vsnprintf(text, sizeof text, format, args);
    return text;
}

int showBox(const std::string& text, platform::BoxIcon icon)
{
    platform::MessageBoxRequest request;
    request.caption = AppCaption;
    request.text = text;
    request.icon = icon;
    request.buttons = platform::BoxButtons::Ok;
    return platform::showMessageBox(request);
}

}  // namespace

int SelConMessages::Alert(const char* format, ...)
{
    if (!format)
        return showBox("NULL-format in frmSelCon::Alert", platform::BoxIcon::Warning);
    va_list args;
    va_start(args, format);
    const std::string text = formatMessage(format, args);
    va_end(args);
    return showBox(text, platform::BoxIcon::Warning);
}

void SelConMessages::Notify(const char* format, ...)
{
    // This test precedes the silent case, so a null format is reported even while NotifyOnOK is 0.
    if (NotifyOnOK < 0 || !format) {
        Alert("Bad Notification!");
        return;
    }
    if (NotifyOnOK == 0)
        return;
    va_list args;
    va_start(args, format);
    const std::string text = formatMessage(format, args);
    va_end(args);
    showBox(text, platform::BoxIcon::None);
}

SelConMessages& selCon()
{
    // Loaded once, so the test and the dereference see the same pointer.
    SelConMessages* w = window.load();
    return w ? *w : plainInstance;
}

void setSelCon(SelConMessages* w)
{
    window.store(w);
}
