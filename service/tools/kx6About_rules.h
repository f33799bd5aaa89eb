// The About window's texts without its window: the brand lines, the
// firmware text as each brand shows it, and the program version split into
// version and build.
#pragma once

#include <string>

#include "kit/forms.h"

struct AboutBrandTexts {
    const char* firm;     // Label8
    const char* product;  // Label7
};
// Olm and Brandex are the partners'; any other value is our own.
AboutBrandTexts aboutBrandTexts(Brand brand);

// The partners' firmware texts start with three characters of our own name
// when they contain "ZUR"; those are left out under their brands.
std::string aboutFirmwareText(Brand brand, const std::string& progVer);

struct ProgramVersionParts {
    std::string version;  // before the last '.'
    std::string build;    // after it
};
// A text without a '.' is all version; a missing one gives two empty texts.
ProgramVersionParts splitProgramVersion(const char* text);
