/*
 * Resets the link and codec, connects them to a fresh fake analyser over TCP or a pseudo-terminal,
 * and takes everything down again between tests.
 */
#include "request_fixture.h"

#include "link/input_ring.h"
#include "link/protocol.h"
#include "link/serial.h"
#include "platform/tcp_socket.h"

std::string linkName(const testing::TestParamInfo<LinkKind>& info)
{
    return info.param == LinkKind::Tcp ? "Tcp" : "Serial";
}

int headWaitMs(LinkKind kind)
{
    return linkTimings.frameHeadMs + (kind == LinkKind::Serial ? linkTimings.serialByteMs * 16 : 0);
}

PeerLink::PeerLink()
{
    linkState.reset();
    codecState.reset();
}

void PeerLink::open(LinkKind kind)
{
    if (kind == LinkKind::Tcp) {
        peer = std::make_unique<AnalyserPeer>();
        openTcpLinkTo(*peer);
        ASSERT_TRUE(CS().active());
    } else {
        pty = std::make_unique<Pty>();
        pty->assignTo(COM_NUMBER);
        peer = std::make_unique<AnalyserPeer>(*pty);
        ASSERT_EQ(openComPort(COM_NUMBER - 1, 9600), 1);
    }
}

void PeerLink::close()
{
    // The link goes first, then the peer, then the pty, because a serial peer is built on the pty
    // and must not outlive it.
    linkState.reset();
    peer.reset();
    pty.reset();
}
