/*
 * Turns the room left for one file into a soft RLIMIT_FSIZE in a forked child, whose exit code
 * brings the result of body back.
 */
#include "full_disk.h"

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

int withRoomFor(const std::string& file, off_t room, const std::function<int()>& body)
{
    struct stat st {};
    const off_t size = ::stat(file.c_str(), &st) == 0 ? st.st_size : 0;
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // A file of 1000 bytes with room 200 gives 1200. The hard limit stays untouched, which
        // lets roomBack raise the soft one again.
        limit.rlim_cur = static_cast<rlim_t>(size + room);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(255);
        ::_exit(body() & 0xff);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

void roomBack()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}
