// A disk that fills up part way through a save, for one file: the save runs in
// a forked child whose file-size limit leaves `room` more bytes in the file,
// with the limit's signal ignored, so its writes fail as on a full disk.
#pragma once

#include <functional>
#include <string>

#include <sys/types.h>

// Runs body in that child and returns its result (0 .. 255), or -1 when the
// child did not end on its own. The limit holds for every file of the child:
// room bytes past the file's length (past 0 with no file, or a missing one).
// body must not report through the test framework: only its result comes back.
int withRoomFor(const std::string& file, off_t room, const std::function<int()>& body);
// In body: the space comes back (the child's limit is lifted).
void roomBack();
