#include "checked_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filetext {

namespace {

int openForAppend(const std::string& path, mode_t createMode, bool& created)
{
    constexpr int flags = O_WRONLY | O_APPEND | O_CLOEXEC;
    // Told apart from an existing file at the opening itself: only a file
    // this save made may be removed again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(path.c_str(), flags);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, createMode);
        if (fd >= 0) {
            created = true;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    // A name that neither opens nor can be made anew (a link to a missing
    // file): made through the link, and only cut back if the save fails.
    return ::open(path.c_str(), flags | O_CREAT, createMode);
}

void cutBack(int fd, off_t length)
{
    while (::ftruncate(fd, length) != 0 && errno == EINTR) {
    }
}

bool sameFile(int fd, const std::string& path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

}  // namespace

AppendFile::AppendFile(const std::string& path, mode_t createMode) : path_(path)
{
    bool created = false;
    const int fd = openForAppend(path, createMode, created);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        startLength_ = st.st_size;
        created_ = created;
    }
    file_ = ::fdopen(fd, "a");
    if (!file_)
        ::close(fd);
}

AppendFile::~AppendFile()
{
    if (file_)
        close();
}

bool AppendFile::close()
{
    if (!file_)
        return false;
    std::FILE* file = file_;
    file_ = nullptr;
    // The length is cut through a descriptor of its own: once fclose has
    // flushed what it could, no buffered rest can come after the cut.
    const int keep = startLength_ >= 0 ? ::dup(::fileno(file)) : -1;
    bool ok = std::ferror(file) == 0;
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (keep >= 0) {
        if (!ok) {
            if (created_ && sameFile(keep, path_))
                ::unlink(path_.c_str());
            else
                cutBack(keep, startLength_);
        }
        ok = ::close(keep) == 0 && ok;
    }
    return ok;
}

bool appendWhole(std::FILE* file, const std::string& text)
{
    if (!file || std::fflush(file) != 0)
        return false;
    const int fd = ::fileno(file);
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const off_t start = regular ? ::lseek(fd, 0, SEEK_END) : -1;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (start >= 0) {
                cutBack(fd, start);
                ::lseek(fd, start, SEEK_SET);
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace filetext
