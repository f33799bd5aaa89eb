/*
 * Gives each transport test a blank start and, where wanted, a throwaway working folder. The reset
 * clears the shared link and codec state and undoes what a test installed: the port opener, the
 * socket's error callback and the COM names 1 to 16. The folder object remembers the directory it
 * came from and returns there at its end.
 */
#include "link_fixture.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

#include "link/input_ring.h"
#include "link/protocol.h"
#include "link/serial.h"
#include "platform/tcp_socket.h"
#include "tests/support/pty.h"

void LinkTest::resetLink()
{
    linkState.reset();
    codecState.reset();
    platform::setSerialOpener({});
    CS().onError = nullptr;
    // Port names that earlier tests pointed at their pseudo-terminals.
    for (int n = 1; n <= 16; ++n)
        pointComAt(n, "");
}

InTempFolder::InTempFolder()
{
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        throw std::runtime_error("getcwd failed");
    previous_ = cwd;
    char pattern[] = "/tmp/kx_transport_XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    if (chdir(folder_.c_str()) != 0)
        throw std::runtime_error("chdir failed");
}

InTempFolder::~InTempFolder()
{
    // The process leaves the folder before deleting it; if it cannot, the folder stays on disk.
    if (chdir(previous_.c_str()) != 0)
        return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string InTempFolder::path(const char* name) const
{
    return folder_ + "/" + name;
}
