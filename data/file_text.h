// Text-file plumbing shared by the settings and readings files: a line reader
// that accepts LF, CR LF and a missing last line end, locale-independent
// number scanners and writers, and the ctime-style PC time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include <locale.h>

namespace filetext {

// While alive, this thread formats and scans numbers in the C locale, whatever
// the process locale says (a decimal-comma locale must not reach the files).
class CLocaleScope {
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

// Reads the next line into line without its line end (LF, CR LF; trailing CRs
// are dropped). False when the file holds nothing more. A line longer than
// maxChars is consumed whole and reported as overlong, its text left empty.
// ended, when given, says whether a line feed closed the line.
bool readLine(std::FILE* file, std::string& line, std::size_t maxChars, bool& overlong,
              bool* ended = nullptr);

// printf of a literal format under the C locale.
void put(std::FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// "Www Mmm dd hh:mm:ss yyyy" (24 characters, English names, day right-aligned
// in two places), as the C library's ctime prints it but without its "\n".
std::string formatCtime(const std::tm& t);
std::string pcTimeText(std::time_t now);

// Scanners: each skips leading white space, reads as far as its number goes
// and sets *end behind it. False (and *end = text) when no number starts there.
// Decimal only: sign, digits with an optional point, optional exponent.
bool scanDecimalFloat(const char* text, const char** end, float& out);
// As the C library's %f: also "inf", "nan" and hexadecimal forms.
bool scanFloat(const char* text, const char** end, float& out);
// Signed decimal, held at the int32 limits.
bool scanInt32(const char* text, const char** end, std::int32_t& out);
// Hexadecimal with an optional sign and "0x"; beyond 32 bits saturates, a
// leading "-" negates modulo 2^32.
bool scanHex32(const char* text, const char** end, std::uint32_t& out);

// Float from a wider value without undefined behaviour: beyond the float range
// gives the signed infinity.
float toFloat(double value);
// Truncation toward zero held inside the int32 range; NaN gives 0.
std::int32_t truncToInt32(double value);

}  // namespace filetext
