/*
 * Scans integers and floats by hand or through the C library with an explicit C locale, so the
 * result does not depend on the process locale. The integer scanners share scanInteger, which
 * leaves sign and magnitude apart so that each can apply its own limits. The codec's parsers skip
 * that step and take the wrapped value of a digit run directly. The narrowing functions at the end
 * bring doubles into float or int32 range before any cast.
 */
#include "number_scan.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "data/c_locale.h"

namespace {

const char* skipBlanksAndTabs(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

// A digit too large for the base ends a run just as a letter would: '8' in base 8 gives -1.
int digitValue(char c, int base)
{
    const int d = hexDigitValue(c);
    return d < base ? d : -1;
}

// One run of digits, both modulo 2^32 (the codec's slots wrap) and held at
// 2^32 (beyond every 32-bit result, for the conversions that saturate).
struct Digits {
    const char* end;
    std::uint32_t wrapped = 0;
    std::uint64_t held = 0;
};

Digits readDigits(const char* p, int base)
{
    constexpr std::uint64_t beyond32 = std::uint64_t{1} << 32;
    Digits r{p};
    for (int d; (d = digitValue(*r.end, base)) >= 0; ++r.end) {
        // For "4294967297" wrapped ends at 1 and held at 4294967296.
        r.wrapped = r.wrapped * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
        r.held = r.held * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        // Capping after each digit keeps the next multiplication far inside 64 bits, however long
        // the run is.
        if (r.held > beyond32)
            r.held = beyond32;
    }
    return r;
}

struct Integer {
    bool negative = false;
    std::uint64_t magnitude = 0;  // held at 2^32
};

// White space, sign, prefix and digits as strtol reads them; null when no
// digit comes.
const char* scanInteger(const char* text, int base, Integer& out)
{
    const char* p = skipSpaceC(text);
    if (*p == '+' || *p == '-')
        out.negative = *p++ == '-';
    // The digit after the "x" is required, so "0xg" reads as 0 and stops at the "x". The tests run
    // left to right and stop at a NUL, so p[2] is not read behind a short text.
    const bool hexPrefix = p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && hexDigitValue(p[2]) >= 0;
    if (base == 0)
        base = hexPrefix ? 16 : (p[0] == '0' ? 8 : 10);
    if (base == 16 && hexPrefix)
        p += 2;
    const Digits digits = readDigits(p, base);
    // No digit was read, so a lone sign or blank text counts as no number.
    if (digits.end == p)
        return nullptr;
    out.magnitude = digits.held;
    return digits.end;
}

}  // namespace

bool scanInt32(const char* text, const char** end, std::int32_t& out, int base)
{
    *end = text;
    Integer n;
    const char* stop = scanInteger(text, base, n);
    if (!stop)
        return false;
    constexpr std::uint64_t maxPositive = std::numeric_limits<std::int32_t>::max();
    // The negative side reaches one further, to 2147483648. The negation is done in 64 bits
    // because that magnitude does not fit an int32.
    if (n.negative)
        out = n.magnitude > maxPositive + 1 ? std::numeric_limits<std::int32_t>::min()
                                            : static_cast<std::int32_t>(-static_cast<std::int64_t>(n.magnitude));
    else
        out = n.magnitude > maxPositive ? std::numeric_limits<std::int32_t>::max()
                                        : static_cast<std::int32_t>(n.magnitude);
    *end = stop;
    return true;
}

bool scanUInt32(const char* text, const char** end, std::uint32_t& out, int base)
{
    *end = text;
    Integer n;
    const char* stop = scanInteger(text, base, n);
    if (!stop)
        return false;
    // The limit is tested before the sign, so a magnitude that is too large gives 4294967295 even
    // behind a "-". "-1" also gives 4294967295, but by negation.
    if (n.magnitude > std::numeric_limits<std::uint32_t>::max()) {
        out = std::numeric_limits<std::uint32_t>::max();
    } else {
        const auto value = static_cast<std::uint32_t>(n.magnitude);
        out = n.negative ? 0u - value : value;
    }
    *end = stop;
    return true;
}

std::int32_t parseInt32(const char* text)
{
    const char* end;
    // scanInt32 leaves this untouched when it fails, which makes 0 the result for a text without a
    // number.
    std::int32_t value = 0;
    scanInt32(text, &end, value);
    return value;
}

std::uint32_t parseUInt32(const char* text)
{
    const char* end;
    std::uint32_t value = 0;
    scanUInt32(text, &end, value);
    return value;
}

std::uint32_t parseDecimal(const char* text)
{
    return readDigits(skipBlanksAndTabs(text), 10).wrapped;
}

std::uint32_t parseHex(const char* text)
{
    return readDigits(skipBlanksAndTabs(text), 16).wrapped;
}

bool scanDecimalFloat(const char* text, const char** end, float& out)
{
    *end = text;
    const char* p = skipSpaceC(text);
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
    // A point alone or a sign alone is not a number, but "5." and ".5" are.
    if (!digits)
        return false;
    if (*p == 'e' || *p == 'E') {
        // The exponent is tried on a second pointer and taken only when a digit follows, so "5e+"
        // reads 5 and ends at the "e".
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (isDigitC(*q)) {
            while (isDigitC(*q))
                ++q;
            p = q;
        }
    }
    // Converting a copy of just this span stops the library from reading further forms: "0x1A"
    // gives 0 and ends at the "x".
    const std::string number(start, p);
    out = strtof_l(number.c_str(), nullptr, cLocale());
    *end = p;
    return true;
}

bool scanFloat(const char* text, const char** end, float& out)
{
    char* stop = nullptr;
    // The conversion may set errno for values out of range; the caller's errno is put back.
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

float parseFloatText(const char* text)
{
    const int savedErrno = errno;
    const double value = strtod_l(text, nullptr, cLocale());
    errno = savedErrno;
    return narrowToFloat(value);
}

float narrowToFloat(double value)
{
    if (std::isnan(value) || std::fabs(value) <= FLT_MAX)
        return static_cast<float>(value);
    // Halfway between FLT_MAX and the next power of two: rounds to infinity.
    constexpr double overflowAt = 0x1.ffffffp127;
    // Between FLT_MAX and the halfway point the nearest float is FLT_MAX itself, while 3.5e38 lies
    // beyond it and becomes infinity.
    const float limit = std::fabs(value) < overflowAt ? FLT_MAX : std::numeric_limits<float>::infinity();
    return value < 0 ? -limit : limit;
}

std::int32_t truncToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    // Both limits are exact as doubles, so whatever passes the two tests truncates to a valid
    // int32. A cast outside that range would be undefined.
    if (value >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

int compareNoCase(const char* a, const char* b)
{
    // Folding to lower case fixes the order around the punctuation between 'Z' and 'a': '_' sorts
    // before letters here. Bytes above 127 compare as unsigned and sort after ASCII.
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    for (;; ++a, ++b) {
        const int ca = lower(static_cast<unsigned char>(*a));
        const int cb = lower(static_cast<unsigned char>(*b));
        // Equal characters go on until both texts end together; a shorter text differs at its NUL
        // and sorts first.
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

bool equalNoCase(const char* a, const char* b)
{
    return compareNoCase(a, b) == 0;
}
