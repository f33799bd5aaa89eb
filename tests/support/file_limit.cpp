/*
 * Forks a child that ignores SIGXFSZ and lowers its own RLIMIT_FSIZE, so a write past the limit
 * fails with an error instead of killing the process.
 */
#include "file_limit.h"

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace filetest {

// A negative limit means unlimited. A refused call ends the process with 250, which the parent
// gets as if body had returned it.
void setFileLimit(off_t limit)
{
    // The hard limit stays open, so that the child can give the room back.
    const rlim_t soft = limit < 0 ? RLIM_INFINITY : static_cast<rlim_t>(limit);
    const rlimit bounds{soft, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_FSIZE, &bounds) != 0)
        ::_exit(250);
}

int inChildWithFileLimit(off_t limit, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        setFileLimit(limit);
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

off_t fileLength(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

}  // namespace filetest
