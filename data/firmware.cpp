/*
 * Decides whether a firmware text is served and orders two such texts. The ordering splits each
 * text into a base and a sub-number, after old release names have been rewritten to their
 * sub-release form. The bases are compared first and the sub-numbers settle a tie.
 */
#include "firmware.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/c_locale.h"
#include "data/enums.h"
#include "data/number_scan.h"

bool firmwareCompatible(const InfoVars& info)
{
    // The length is bounded by the array, so a progVer without a terminating NUL is not read past
    // its end.
    const std::string version(info.progVer, strnlen(info.progVer, sizeof info.progVer));
    const std::size_t hash = version.find('#');
    if (hash == std::string::npos)
        return false;
    const char* digit = skipToDigit(version.c_str() + hash);
    if (!digit)
        return false;
    // The NUL test comes first, so a text shorter than three characters ends the loop before
    // anything behind it is read.
    for (int i = 0; i < 3; ++i) {
        if (digit[i] == '\0' || upperAscii(digit[i]) != FW_6_1[i])
            return false;
    }
    return true;
}

const char* normaliseFirmwareName(const char* text)
{
    static const struct {
        const char* old;
        const char* now;
    } renamed[] = {
        {"6.1f1a", "6.1f1-1.5"},
        {"6.1f2", "6.1f1-2"},
        {"6.1f3", "6.1f1-3"},
        {"6.1f4", "6.1f1-4"},
    };
    if (!text)
        return text;
    for (const auto& r : renamed) {
        if (equalNoCase(text, r.old))
            return r.now;
    }
    return text;
}

int splitFirmwareVersion(const char* text, char (&base)[FIRMWARE_BASE_MAX], float& sub)
{
    base[0] = '\0';
    sub = 0;
    if (!text)
        return 0;
    if (const char* hash = std::strchr(text, '#'))
        text = hash + 1;
    // "#6.1f1a" becomes "6.1f1-1.5" here, which splits into base "6.1f1" and sub 1.5, and the
    // return value is 1.
    const char* p = normaliseFirmwareName(text);

    while (*p != '\0' && !isDigitC(*p))
        ++p;
    std::size_t n = 0;
    for (; *p != '\0' && *p != '-'; ++p) {
        if (n < FIRMWARE_BASE_MAX - 1)
            base[n++] = *p;
    }
    base[n] = '\0';

    if (*p == '-') {
        ++p;
        const char* end = p;
        float value = 0;
        if (scanDecimalFloat(p, &end, value))
            sub = value;
    }
    return truncToInt32(sub);
}

int compareFirmwareVersion(const char* a, const char* b)
{
    char baseA[FIRMWARE_BASE_MAX];
    char baseB[FIRMWARE_BASE_MAX];
    float subA = 0;
    float subB = 0;
    splitFirmwareVersion(a, baseA, subA);
    splitFirmwareVersion(b, baseB, subB);

    // Over base b's length only; base a's terminating NUL takes part when it is shorter.
    const std::size_t lengthB = std::strlen(baseB);
    // "6.1" against "6.1a2" meets NUL versus 'A' and gives -1; "6.1f1-6" against "6.1" agrees over
    // three characters, so 6 against 0 decides and gives 1.
    for (std::size_t i = 0; i < lengthB; ++i) {
        const unsigned char ca = static_cast<unsigned char>(upperAscii(baseA[i]));
        const unsigned char cb = static_cast<unsigned char>(upperAscii(baseB[i]));
        if (ca != cb)
            return ca > cb ? 1 : -1;
    }
    if (std::fabs(subA - subB) < 0.00001f)
        return 0;
    return subA > subB ? 1 : -1;
}
