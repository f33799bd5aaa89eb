/*
 * Turns backslashes into slashes, except on Windows, where the path comes back unchanged.
 */
#include "paths.h"

namespace platform {

std::string nativePath(const std::string& path)
{
    std::string out = path;
#ifndef _WIN32
    for (char& c : out)
        if (c == '\\')
            c = '/';
#endif
    return out;
}

}  // namespace platform
