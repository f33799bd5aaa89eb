// A file opened for appending whose writes are checked up to its close. The
// count fprintf returns says nothing about the disk: a full disk shows at the
// flush or at the close, so only close() can say whether the file took it all.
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
    // A file still open here (a throw on the way) is closed with what it took.
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    std::FILE* get() const { return file_; }

    // Flushes and closes; true when every write, the flush and the close went
    // through. With restore, a file that did not take it all is cut back to
    // the length it had when it was opened, so no partial part of it remains.
    bool close(bool restore = false);

private:
    std::FILE* file_ = nullptr;
    off_t startLength_ = -1;  // -1: not a regular file, nothing to cut back
};

}  // namespace filetext
