// Paths that the program builds with "\" use the platform's separator. A path
// that comes as text (an edit, a dialog, the options) reaches the file system
// in the file system's own encoding (UTF-8 here), never as Latin-1: that is
// for the analyser's texts alone, and would name another file.
#pragma once

#include <string>

class QString;

namespace platform {

std::string nativePath(const std::string& path);

std::string textToPath(const QString& text);
QString pathToText(const std::string& path);

}  // namespace platform
