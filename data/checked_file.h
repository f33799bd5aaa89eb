// A file opened for appending whose writes are checked up to its close. The
// count fprintf returns says nothing about the disk: a full disk shows at the
// flush or at the close, so only close() can say whether the file took it all.
// A save that does not go whole leaves no trace: the file is cut back to the
// length it had when it was opened, and a file this opening made is removed.
#pragma once

#include <cstdio>
#include <string>

#include <sys/types.h>

namespace filetext {

class AppendFile {
public:
    // createMode: the permissions of a file this creates (less the umask); a
    // file that exists keeps its own.
    explicit AppendFile(const std::string& path, mode_t createMode = 0666);
    // A file still open here (a throw on the way) is closed as close() does.
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    std::FILE* get() const { return file_; }

    // Flushes and closes; true when every write, the flush and the close went
    // through. Otherwise the file is as it was before this opening.
    bool close();

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    off_t startLength_ = -1;  // -1: not a regular file, nothing to cut back
    bool created_ = false;
};

// Writes text at the end of a file that stays open, whole or not at all: what
// a write that failed part way left is cut back, so the next text starts
// where this one would have. False when it did not go whole.
bool appendWhole(std::FILE* file, const std::string& text);

}  // namespace filetext
