// Paths that the program builds with "\" use the platform's separator.
#pragma once

#include <string>

namespace platform {

std::string nativePath(const std::string& path);

}  // namespace platform
