/*
 * Runs editor tests against a fake analyser on loopback TCP: set-up links the program to the peer
 * and gives both the same variable image. A test can then cut and restore the link by moving the
 * program's port. What the program sent is read back by decoding the frames the peer recorded.
 */
#include "editor_fixture.h"

#include <cstdio>
#include <cstdlib>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "data/instrument_vars.h"
#include "data/messages.h"
#include "link/input_ring.h"
#include "link/requests.h"
#include "link/serial.h"
#include "platform/tcp_socket.h"
#include "readings/kx6ReadThread.h"

void EditorTest::SetUp()
{
    StartupTest::SetUp();
    peer = std::make_unique<AnalyserPeer>();
    openTcpLinkTo(*peer);
    ASSERT_TRUE(CS().active());
    instrumentVars = peer->state()->vars;
    AppCaption = " KX6 service ";
    logSettings.textLog.on = 0;
    logSettings.recordLog.on = 0;
}

void EditorTest::TearDown()
{
    logSettings.textLog.on = 0;
    logSettings.recordLog.on = 0;
    StartupTest::TearDown();
    // Destroyed after the base teardown, so the peer is still there while that runs.
    peer.reset();
    linkState.reset();
}

namespace {

// A loopback port with nothing listening: connects to it are refused.
int closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // sin_port stays 0, so bind picks a free port, which getsockname reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

template <typename Record>
std::optional<Record> lastOf(const AnalyserPeer& peer, int code)
{
    std::optional<Record> out;
    // Later frames overwrite earlier ones; with no frame of this code the result stays empty. A
    // decoding error fails the test, yet the record is still returned.
    for (const fakeframes::Frame& frame : peer.frames()) {
        if (frame.code != code)
            continue;
        Record record{};
        const std::string error = fakeframes::decode(frame.fields, record);
        EXPECT_EQ(error, "") << "frame " << code;
        out = record;
    }
    return out;
}

}  // namespace

void EditorTest::analyserGone()
{
    // Changed before the connection drops, so a reconnect meets the refusing port.
    CS().port = closedPort();
    peer->link().resetClient();
}

void EditorTest::analyserBack()
{
    CS().port = peer->port();
    clearSent();
}

std::optional<InfoVars> EditorTest::sentInfo() const
{
    return lastOf<InfoVars>(*peer, CMD_INFO);
}

std::optional<SettingsVars> EditorTest::sentSettings() const
{
    return lastOf<SettingsVars>(*peer, CMD_SETTINGS);
}

std::optional<GuardVars> EditorTest::sentGuard() const
{
    return lastOf<GuardVars>(*peer, CMD_GUARD);
}

std::optional<ConfigVars> EditorTest::sentConfig() const
{
    return lastOf<ConfigVars>(*peer, CMD_CONFIG);
}

// Keeps six significant digits: 0.12345678 is written as 1.23457e-01 and reads back as 0.123457.
float onTheWire(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%12.5e", static_cast<double>(value));
    return std::strtof(text, nullptr);
}
