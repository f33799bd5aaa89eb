// Alert and Notify, the printf-style boxes titled with AppCaption. They are
// members of the connection window; the link, the rules and the other windows
// reach them through this base class so that they never need that window.
#pragma once

#include <string>

#define KX_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

// " " + program name + " "; empty until the connection window sets it.
extern std::string AppCaption;

constexpr int MESSAGE_TEXT_MAX = 800;  // with the terminating NUL

class SelConMessages {
public:
    virtual ~SelConMessages() = default;

    // Warning box with an OK button; returns the box's result.
    int Alert(const char* format, ...) KX_PRINTF(2, 3);
    // Plain box while NotifyOnOK is above 0; silent at 0; "Bad Notification!" below.
    void Notify(const char* format, ...) KX_PRINTF(2, 3);

    int NotifyOnOK = 1;
};

// The connection window once it exists; until then one plain instance.
SelConMessages& selCon();
void setSelCon(SelConMessages* window);
