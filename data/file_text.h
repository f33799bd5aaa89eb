// Text-file plumbing shared by the settings and readings files: a line reader
// that accepts LF, CR LF and a missing last line end, a locale-independent
// writer, and the ctime-style PC time. Numbers are read with number_scan.h.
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

}  // namespace filetext
