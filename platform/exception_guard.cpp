#include "exception_guard.h"

#include "platform/message_sink.h"

std::string ApplicationTitle;

void showException(const char* message)
{
    std::string text = message ? message : "";
    // The application's exception display ends a message with a full stop.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    platform::MessageBoxRequest request;
    request.caption = ApplicationTitle;
    request.text = text;
    request.icon = platform::BoxIcon::Error;
    request.buttons = platform::BoxButtons::Ok;
    platform::showMessageBox(request);
}
