#include "file_text.h"

#include "data/c_locale.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <limits>

namespace filetext {

CLocaleScope::CLocaleScope() : previous_(uselocale(cLocale())) {}

CLocaleScope::~CLocaleScope()
{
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

static const char* skipSpace(const char* p)
{
    while (isSpaceC(*p))
        ++p;
    return p;
}

bool scanDecimalFloat(const char* text, const char** end, float& out)
{
    *end = text;
    const char* p = skipSpace(text);
    const char* start = p;
    if (*p == '+' || *p == '-')
        ++p;
    bool digits = false;
    while (isDigitC(*p)) {
        ++p;
        digits = true;
    }
    if (*p == '.') {
        ++p;
        while (isDigitC(*p)) {
            ++p;
            digits = true;
        }
    }
    if (!digits)
        return false;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (isDigitC(*q)) {
            while (isDigitC(*q))
                ++q;
            p = q;
        }
    }
    const std::string number(start, p);
    out = strtof_l(number.c_str(), nullptr, cLocale());
    *end = p;
    return true;
}

bool scanFloat(const char* text, const char** end, float& out)
{
    char* stop = nullptr;
    const int savedErrno = errno;
    const float value = strtof_l(text, &stop, cLocale());
    errno = savedErrno;
    if (stop == text) {
        *end = text;
        return false;
    }
    out = value;
    *end = stop;
    return true;
}

bool scanInt32(const char* text, const char** end, std::int32_t& out)
{
    *end = text;
    const char* p = skipSpace(text);
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (!isDigitC(*p))
        return false;
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT32_MIN) : INT32_MAX;
    std::int64_t magnitude = 0;
    while (isDigitC(*p)) {
        magnitude = magnitude * 10 + (*p++ - '0');
        if (magnitude > limit)
            magnitude = limit;
    }
    out = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    *end = p;
    return true;
}

bool scanHex32(const char* text, const char** end, std::uint32_t& out)
{
    *end = text;
    const char* p = skipSpace(text);
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && hexDigitValue(p[2]) >= 0)
        p += 2;
    if (hexDigitValue(*p) < 0)
        return false;
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (int d; (d = hexDigitValue(*p)) >= 0; ++p) {
        magnitude = magnitude * 16 + static_cast<std::uint64_t>(d);
        if (magnitude > UINT32_MAX) {
            overflow = true;
            magnitude = UINT32_MAX;
        }
    }
    const std::uint32_t value = static_cast<std::uint32_t>(magnitude);
    out = overflow ? UINT32_MAX : (negative ? 0u - value : value);
    *end = p;
    return true;
}

float toFloat(double value)
{
    constexpr double top = std::numeric_limits<float>::max();
    if (value > top)
        return std::numeric_limits<float>::infinity();
    if (value < -top)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

std::int32_t truncToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

}  // namespace filetext
