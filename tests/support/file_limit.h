// Writes that fail part way, as on a disk that fills up: a forked child whose
// file-size limit (RLIMIT_FSIZE, its signal ignored) stops every file at a
// length the test chooses. Works for root too, and needs no mount.
#pragma once

#include <functional>
#include <string>

#include <sys/types.h>

namespace filetest {

// Runs body in a child whose files cannot grow past `limit` bytes; its result
// (0-255) is the child's exit code, -1 when the child did not end normally.
// Nothing the body changes in memory reaches the caller.
int inChildWithFileLimit(off_t limit, const std::function<int()>& body);

// In such a child: moves the limit (room freed, or taken). noFileLimit lifts it.
constexpr off_t noFileLimit = -1;
void setFileLimit(off_t limit);

// The length of a file, 0 when it does not exist.
off_t fileLength(const std::string& path);

}  // namespace filetest
