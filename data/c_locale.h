// The C locale for everything read from or written to the analyser and files:
// they are 8-bit bytes with '.' as the decimal point, whatever the user's locale.
#pragma once

#include <locale.h>

// For the *_l conversions (strtod_l and the like).
inline locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

inline bool isSpaceC(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline bool isDigitC(char c)
{
    return c >= '0' && c <= '9';
}

// 0..15, or -1 for a byte that is no hexadecimal digit.
inline int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

inline const char* skipSpaceC(const char* p)
{
    while (isSpaceC(*p))
        ++p;
    return p;
}
