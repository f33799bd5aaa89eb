// Link benchmark.
//
//   bench_link              the whole-set read against the fake analyser paced at
//                           9600, 57600 and 115200 bit/s over a pseudo-terminal,
//                           its floats written as the analyser writes them and
//                           none of them zero, so that the frames have the size
//                           of an analyser's; and getReadings transactions per
//                           second over loopback
//   bench_link HOST PORT    the same whole-set read and one getReadings against an
//                           analyser (real or simulated) over TCP
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_app.h"
#include "data/instrument_vars.h"
#include "link/requests.h"
#include "link/serial.h"
#include "platform/clock.h"
#include "platform/tcp_socket.h"
#include "tests/support/analyser_peer.h"
#include "tests/support/fake_frames.h"
#include "tests/support/pty.h"

namespace {

// assignTo takes the port number counted from 1 and openComPort takes it less one, so port 3 is
// opened as index 2.
constexpr int COM_NUMBER = 3;

// An analyser in service holds few zeros, and a zero float travels as "0.0"
// where any other takes its full twelve characters: every float field the
// fake's image holds as zero gets a value of its own width.
template <typename Record>
void withoutZeroFloats(Record& record)
{
    fakeframes::Lines lines = fakeframes::encode(record);
    for (std::string& line : lines)
        if (line == "0.0")
            line = " 1.00000e-03";
    if (const std::string fault = fakeframes::decode(lines, record); !fault.empty())
        std::printf("the image could not take its new floats: %s\n", fault.c_str());
}

void withoutZeroFloats(InstrumentVars& vars)
{
    withoutZeroFloats(vars.settings);
    withoutZeroFloats(vars.guard);
    withoutZeroFloats(vars.config);
    for (GaslineVars& line : vars.gasline)
        withoutZeroFloats(line);
    for (float& value : vars.backgr)
        if (value == 0)
            value = 1e-3f;
}

void withoutZeroReadings(ReadingsRecord& readings)
{
    fakeframes::Lines lines = fakeframes::encodeReadings(readings, false);
    for (std::string& line : lines)
        if (line == "0.0")
            line = " 1.00000e-03";
    if (const std::string fault = fakeframes::decodeReadings(lines, readings, false); !fault.empty())
        std::printf("the readings could not take their new floats: %s\n", fault.c_str());
}

void pacedWholeSetRead(int baud)
{
    Pty pty;
    pty.assignTo(COM_NUMBER);
    AnalyserPeer peer(pty);
    withoutZeroFloats(peer.state()->vars);
    peer.setLineSpeed(baud);
    if (openComPort(COM_NUMBER - 1, baud) != 1) {
        std::printf("%7d bit/s: could not open the pseudo-terminal\n", baud);
        return;
    }
    InstrumentVars vars{};
    const std::int64_t start = platform::tickMs();
    const int bits = readAllVariables(vars);
    const std::int64_t elapsed = platform::tickMs() - start;
    closeLink();

    // Both directions, as if they never overlapped; and the analyser's replies alone.
    const std::size_t replyBytes = peer.bytesAnswered();
    const std::size_t bytes = peer.link().received().size() + replyBytes;
    const double wireMs = bytes * 10.0 * 1000.0 / baud;
    const double replyWireMs = replyBytes * 10.0 * 1000.0 / baud;
    std::printf("%7d bit/s: result 0x%x, program %5lld ms, wire %5.0f ms for %zu bytes (ratio %.3f), "
                "replies alone %5.0f ms (ratio %.3f)\n",
                baud, bits, static_cast<long long>(elapsed), wireMs, bytes, elapsed / wireMs, replyWireMs,
                elapsed / replyWireMs);
}

void readingsRate()
{
    AnalyserPeer peer;
    withoutZeroReadings(peer.state()->vars.readings);
    openTcpLinkTo(peer);
    ReadingsRecord readings{};
    int done = 0;
    int failed = 0;
    const std::int64_t start = platform::tickMs();
    while (platform::tickMs() - start < 3000) {
        if (getReadings(readings))
            ++done;
        else
            ++failed;
    }
    const double seconds = (platform::tickMs() - start) / 1000.0;
    closeLink();
    std::printf("loopback TCP: %.0f getReadings transactions per second (%d failed)\n", done / seconds, failed);
}

// Returns the process exit code: 0 when both reads succeed, 1 when the connection fails, 2 when
// either read reports an error.
int checkAnalyser(const char* host, int port)
{
    // openTcpLink has no parameters; host and port reach it through CS(), so they are set first.
    CS().host = host;
    CS().port = port;
    try {
        openTcpLink();
    } catch (const std::exception& e) {
        std::printf("could not connect to %s:%d: %s\n", host, port, e.what());
        return 1;
    }
    const std::int64_t start = platform::tickMs();
    const int bits = readAllVariables(instrumentVars);
    const std::int64_t elapsed = platform::tickMs() - start;
    std::printf("readAllVariables: result 0x%04x in %lld ms\n", bits, static_cast<long long>(elapsed));
    std::printf("serial number: %u\n", static_cast<unsigned>(instrumentVars.info.instSerNo));
    std::printf("firmware: %s\n", instrumentVars.info.progVer);
    ReadingsRecord readings{};
    // Tried even when the whole-set read reported errors, so one run shows both results.
    const bool ok = getReadings(readings);
    std::printf("getReadings: %s, status %d\n", ok ? "ok" : "failed", static_cast<int>(readings.instrStatus));
    closeLink();
    return bits == 0 && ok ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // The pseudo-terminal's port name goes into the throw-away options folder.
    bench::Program<QCoreApplication> program(argc, argv);
    if (argc == 3)
        return checkAnalyser(argv[1], std::atoi(argv[2]));
    if (argc != 1) {
        std::fprintf(stderr, "usage: %s [HOST PORT]\n", argv[0]);
        return 64;
    }
    fakeframes::setFloatForm(fakeframes::FloatForm::Analyser);
    for (int baud : {9600, 57600, 115200})
        pacedWholeSetRead(baud);
    readingsRate();
    return 0;
}
