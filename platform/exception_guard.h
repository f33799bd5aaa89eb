// The application's exception display: the guard that keeps an exception out
// of the event loop and out of a worker thread's run, and the box it shows.
#pragma once

#include <exception>
#include <string>

// The application title: the connection road sets it to AppCaption followed by
// the serial number; the exception display uses it as its caption.
extern std::string ApplicationTitle;

// Shows an exception's message the way the application's exception display
// does: an error box titled with ApplicationTitle, the text ending in '.'.
void showException(const char* message);

// Runs a handler body; whatever it throws is shown and goes no further.
template <class F>
void guarded(F&& body) noexcept
{
    try {
        body();
    } catch (const std::exception& e) {
        showException(e.what());
    } catch (...) {
        showException("");
    }
}
