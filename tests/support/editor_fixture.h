// The editors against the full fake analyser over loopback TCP, on the
// program's own windows; the image starts as the connection's first read left it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/analyser_peer.h"
#include "tests/support/short_timings.h"
#include "tests/support/startup_fixture.h"

class EditorTest : public StartupTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The record of the last frame of that code the program sent, decoded by
    // the fake's own strict decoder; nullopt when none was sent.
    std::optional<InfoVars> sentInfo() const;
    std::optional<SettingsVars> sentSettings() const;
    std::optional<GuardVars> sentGuard() const;
    std::optional<ConfigVars> sentConfig() const;
    // Codes of the frames sent since the last clear.
    std::vector<int> sentCodes() const { return peer->codes(); }
    void clearSent()
    {
        peer->clearRecords();
        sink.clear();
    }

    // The analyser goes away: its connection drops and reconnects are refused.
    void analyserGone();
    // It listens again; what was sent meanwhile is forgotten.
    void analyserBack();

    std::unique_ptr<AnalyserPeer> peer;
    // A refused or damaged exchange costs a short drain, not the program's.
    ShortLinkTimings shortTimings;
};

// What the analyser keeps of a float the program sends: the wire carries
// "%12.5e", six significant digits.
float onTheWire(float value);

// Field-wise equality through the fake's encoder (records hold padding).
template <typename Record>
bool sameFields(const Record& a, const Record& b)
{
    return fakeframes::encode(a) == fakeframes::encode(b);
}
