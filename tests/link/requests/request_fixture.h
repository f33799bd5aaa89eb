// A link to the full fake analyser, over loopback TCP or a pseudo-terminal.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "link/requests.h"
#include "tests/support/analyser_peer.h"
#include "tests/support/pty.h"
#include "tests/support/recording_sink.h"
#include "tests/support/short_timings.h"

enum class LinkKind { Tcp, Serial };

std::string linkName(const testing::TestParamInfo<LinkKind>& info);

// How long a frame head waits for its first byte on that link with the
// current timings: a serial read also waits for each of the 16 bytes it asks
// for.
int headWaitMs(LinkKind kind);

// Opens the link to a fresh peer; closes both at the end. The link and the
// codec start as at program start.
class PeerLink {
public:
    PeerLink();
    void open(LinkKind kind);
    void close();

    // The port the pty is reached as.
    static constexpr int COM_NUMBER = 7;

    RecordingSink sink;
    ShortLinkTimings timings;
    std::unique_ptr<Pty> pty;
    std::unique_ptr<AnalyserPeer> peer;
};

class RequestTest : public testing::TestWithParam<LinkKind>, protected PeerLink {
protected:
    void SetUp() override { open(GetParam()); }
    void TearDown() override { close(); }
};

// Field-wise equality through the fake's own encoder (records hold padding).
template <typename Record>
bool sameFields(const Record& a, const Record& b)
{
    return fakeframes::encode(a) == fakeframes::encode(b);
}
