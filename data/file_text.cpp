/*
 * Reads lines from and writes text to C streams, and builds date texts, without letting the
 * process locale in. put and formatCtime each hold a CLocaleScope across their printf call, so the
 * thread's locale is switched just for that call. readLine works on single bytes and needs no such
 * scope.
 */
#include "file_text.h"

#include "data/c_locale.h"

#include <cstdarg>

namespace filetext {

CLocaleScope::CLocaleScope() : previous_(uselocale(cLocale())) {}

CLocaleScope::~CLocaleScope()
{
    // Puts back the locale the constructor found, so nested scopes unwind correctly when they end
    // in reverse order.
    uselocale(previous_);
}

bool readLine(std::FILE* file, std::string& line, std::size_t maxChars, bool& overlong, bool* ended)
{
    line.clear();
    overlong = false;
    if (ended)
        *ended = false;
    auto append = [&](char c) {
        if (line.size() < maxChars)
            line.push_back(c);
        else
            overlong = true;
    };
    bool any = false;
    // They are held back until the next byte decides: "a\r\r\n" gives "a", while "a\rb" keeps its
    // CR.
    std::size_t pendingCRs = 0;  // CRs before the line feed are not part of the line
    int c;
    while ((c = std::getc(file)) != EOF) {
        any = true;
        if (c == '\n') {
            if (ended)
                *ended = true;
            break;
        }
        if (c == '\r') {
            ++pendingCRs;
            continue;
        }
        for (; pendingCRs > 0; --pendingCRs)
            append('\r');
        append(static_cast<char>(c));
    }
    // An empty line and a last line without a line feed both count as read.
    if (!any)
        return false;
    if (overlong)
        line.clear();
    return true;
}

void put(std::FILE* file, const char* format, ...)
{
    CLocaleScope scope;
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
}

std::string formatCtime(const std::tm& t)
{
    static const char* const days[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* day = t.tm_wday >= 0 && t.tm_wday < 7 ? days[t.tm_wday] : "???";
    const char* month = t.tm_mon >= 0 && t.tm_mon < 12 ? months[t.tm_mon] : "???";
    char text[64];
    CLocaleScope scope;
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d", day, month, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
    return text;
}

std::string pcTimeText(std::time_t now)
{
    std::tm local{};
    if (!localtime_r(&now, &local))
        return std::string();
    return formatCtime(local);
}

}  // namespace filetext
