#include "checked_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filetext {

AppendFile::AppendFile(const std::string& path, mode_t createMode)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, createMode);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        startLength_ = st.st_size;
    file_ = ::fdopen(fd, "a");
    if (!file_)
        ::close(fd);
}

AppendFile::~AppendFile()
{
    if (file_)
        close();
}

bool AppendFile::close(bool restore)
{
    if (!file_)
        return false;
    std::FILE* file = file_;
    file_ = nullptr;
    // The length is cut through a descriptor of its own: once fclose has
    // flushed what it could, no buffered rest can come after the cut.
    const int keep = restore && startLength_ >= 0 ? ::dup(::fileno(file)) : -1;
    bool ok = std::ferror(file) == 0;
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (keep >= 0) {
        if (!ok) {
            while (::ftruncate(keep, startLength_) != 0 && errno == EINTR) {
            }
        }
        ok = ::close(keep) == 0 && ok;
    }
    return ok;
}

}  // namespace filetext
