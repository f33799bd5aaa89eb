// Number texts as the analyser, the files and the edit fields write them: the C
// forms with '.' as the decimal point whatever the process locale, and 32-bit
// results however wide the platform's long is. Texts are 8-bit bytes.
#pragma once

#include <cstdint>

// Integers as the C library's strtol and strtoul read them: leading white
// space, an optional sign, then the digits of the base up to the first other
// character. Base 16 also takes "0x" when a hexadecimal digit follows it;
// base 0 reads hexadecimal after such a "0x", octal after a leading "0" and
// decimal otherwise. False, with *end = text and out untouched, when no digit
// comes; else *end points behind the digits.
// Held at INT32_MIN / INT32_MAX beyond the int32 range.
bool scanInt32(const char* text, const char** end, std::int32_t& out, int base = 10);
// Held at 4294967295 beyond it; a leading "-" negates modulo 2^32.
bool scanUInt32(const char* text, const char** end, std::uint32_t& out, int base = 10);

// The same in base 10, as atol and strtoul with 32-bit results: 0 when no
// number starts the text.
std::int32_t parseInt32(const char* text);
std::uint32_t parseUInt32(const char* text);

// The codec's unsigned slots: blanks and tabs skipped, then decimal or
// hexadecimal digits up to the first other character, no sign and no prefix,
// wrapping modulo 2^32; 0 when no digit comes first.
std::uint32_t parseDecimal(const char* text);
std::uint32_t parseHex(const char* text);

// Floats. Each scanner skips leading white space and sets *end behind the
// number; false (and *end = text) when no number starts there.
// Decimal only: sign, digits with an optional point, optional exponent.
bool scanDecimalFloat(const char* text, const char** end, float& out);
// As the C library's %f: also "inf", "nan" and hexadecimal forms.
bool scanFloat(const char* text, const char** end, float& out);
// As atof, rounded to a float; no number gives 0.
float parseFloatText(const char* text);

// Round to nearest from double to float without the conversions the language
// leaves undefined: beyond the float range (after rounding) gives the signed
// infinity; NaN stays NaN.
float narrowToFloat(double value);
// Truncation toward zero held inside the int32 range; NaN gives 0.
std::int32_t truncToInt32(double value);

// ASCII case folding; other bytes stay as they are.
char upperAscii(char c);
// Plain case-insensitive order of two texts (as strcmp after folding to lower
// case): negative, 0 or positive.
int compareNoCase(const char* a, const char* b);
bool equalNoCase(const char* a, const char* b);
