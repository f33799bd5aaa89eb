// Outage and exit benchmark: the program's windows, readings thread and
// scheduler with the measurement window open and the program's own time
// limits, against the fake analyser:
//   - ten 2 s outages in a row, over loopback TCP (the analyser stops
//     listening) and over a serial port (the pseudo-terminal goes away and a
//     new one comes back on the same device path): the time from the analyser
//     being there again to the next good readings record, with an update
//     period of 1 s, and of 5 s on TCP (an outage between two reads);
//   - the time from Exit to the end of the program with the analyser gone (TCP,
//     in a reconnect) and silent (TCP and serial), without and with the
//     outputs window's inputs reader running.
// Takes a few minutes: every figure waits out real limits.
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_app.h"
#include "kit/form_kit.h"
#include "link/requests.h"
#include "link/serial.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "platform/tcp_socket.h"
#include "readings/kx6InstReadText.h"
#include "readings/kx6ReadThread.h"
#include "service/app_forms.h"
#include "service/connection/kx6mainf.h"
#include "service/tools/kx6ADControl.h"
#include "tests/support/analyser_peer.h"
#include "tests/support/pty.h"
#include "tests/support/recording_sink.h"
#include "tests/support/startup_fixture.h"

namespace {

constexpr int COM_NUMBER = 7;
constexpr int OUTAGE_MS = 2000;
constexpr int GIVE_UP_MS = 20000;

double seconds(std::int64_t ms)
{
    return static_cast<double>(ms) / 1000.0;
}

// Lets the window thread run for ms.
void run(int ms)
{
    const std::int64_t end = platform::tickMs() + ms;
    while (platform::tickMs() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        platform::sleepMs(2);
    }
}

// The analyser at the other end: over TCP, or on a pty reached through a
// device path that moves to a new pty each time it is plugged in.
class Analyser {
public:
    explicit Analyser(bool serial) : serial_(serial)
    {
        device_ = folder_.filePath(QStringLiteral("ttyUSB-analyser")).toStdString();
        plugIn();
    }

    bool serial() const { return serial_; }
    AnalyserPeer& peer() { return *peer_; }

    bool openLink()
    {
        if (!serial_) {
            openTcpLinkTo(*peer_);
            return CS().active();
        }
        pointComAt(COM_NUMBER, device_);
        return openComPort(COM_NUMBER - 1, 9600) == 1;
    }

    // Away for ms; returns when it is there again (tick ms).
    std::int64_t outage(int ms)
    {
        if (!serial_) {
            peer_->link().vanishFor(ms);
            while (peer_->link().vanished())
                run(1);
            return platform::tickMs();
        }
        peer_.reset();
        pty_.reset();
        std::filesystem::remove(device_);
        run(ms);
        plugIn();
        return platform::tickMs();
    }

private:
    void plugIn()
    {
        if (!serial_) {
            peer_ = std::make_unique<AnalyserPeer>();
            return;
        }
        pty_ = std::make_unique<Pty>();
        std::filesystem::remove(device_);
        std::filesystem::create_symlink(pty_->slavePath(), device_);
        peer_ = std::make_unique<AnalyserPeer>(*pty_);
    }

    bool serial_;
    QTemporaryDir folder_;
    std::string device_;
    std::unique_ptr<Pty> pty_;
    std::unique_ptr<AnalyserPeer> peer_;
};

// The program as after a connection: the forms, the link, the readings loop
// with the measurement window open.
bool startProgram(Analyser& analyser, int periodSeconds = 1)
{
    resetOptionsWithoutPorts();
    resetProgramState();
    regWriteInt("UPDATE_TIME", periodSeconds);
    createAllForms();
    if (!analyser.openLink()) {
        std::printf("the link did not open\n");
        return false;
    }
    frmSelCon->AccessMode = Access::User;
    frmInstReadText->show();
    frmSelCon->EnableTimer1();
    return true;
}

void endProgram()
{
    if (!programEnded())
        exitProgram(false);
    destroyAllForms();
    resetProgramState();
}

// The first good record after `from`, by the reader thread's counts.
std::int64_t readingsBackAfter(std::int64_t from)
{
    TReadingsThread& reader = *frmSelCon->ReadingsThread;
    int seen = reader.ReadCount.load();
    while (platform::tickMs() - from < GIVE_UP_MS) {
        run(1);
        const int count = reader.ReadCount.load();
        if (count != seen) {
            seen = count;
            if (reader.FailCount.load() == 0)
                return platform::tickMs() - from;
        }
    }
    return -1;
}

void outages(bool serial, int periodSeconds)
{
    const char* road = serial ? "serial" : "TCP";
    Analyser analyser(serial);
    if (!startProgram(analyser, periodSeconds))
        return;
    run(3000);
    std::vector<double> times;
    for (int n = 0; n < 10; ++n) {
        const std::int64_t back = analyser.outage(OUTAGE_MS);
        const std::int64_t ms = readingsBackAfter(back);
        if (ms < 0) {
            std::printf("%s outage %d: no readings within %.0f s of the analyser being back; stopped\n", road, n + 1,
                        seconds(GIVE_UP_MS));
            break;
        }
        times.push_back(seconds(ms));
        run(1500);
    }
    if (!times.empty()) {
        std::printf("%s, period %d s, ten 2 s outages, readings back after (s):", road, periodSeconds);
        for (double t : times)
            std::printf(" %.2f", t);
        std::printf("  max %.2f\n", *std::max_element(times.begin(), times.end()));
    }
    std::fflush(stdout);
    endProgram();
}

enum class Away { Gone, Silent };

void exitDuring(Away away, bool serial, bool outputsWindow)
{
    Analyser analyser(serial);
    if (!startProgram(analyser))
        return;
    run(2500);
    if (away == Away::Gone) {
        analyser.peer().link().vanishFor(120000);
    } else {
        analyser.peer().setFault(CMD_GET_READINGS, AnalyserPeer::Fault::Drop);
        analyser.peer().setFault(CMD_IO, AnalyserPeer::Fault::Drop);
    }
    if (outputsWindow) {
        showOrFocusForm(frmADControl);
        // Only the inputs reader: the window's own writes would hold this thread.
        frmADControl->outputsChanged = false;
        frmADControl->relaysChanged = false;
        frmADControl->Timer1Timer();
    }
    run(3000);
    const std::int64_t start = platform::tickMs();
    exitProgram(false);
    const std::int64_t took = platform::tickMs() - start;
    std::printf("exit with the analyser %s (%s%s): the program ended after %.2f s (ended=%d)\n",
                away == Away::Gone ? "gone, in a reconnect" : "silent, in a head wait", serial ? "serial" : "TCP",
                outputsWindow ? ", outputs window open" : "", seconds(took), programEnded() ? 1 : 0);
    std::fflush(stdout);
    endProgram();
}

}  // namespace

int main(int argc, char** argv)
{
    bench::Program<QApplication> program(argc, argv);
    RecordingSink sink;  // boxes go nowhere
    setProgramFilePath("/opt/kx/winkx6");
    outages(false, 1);
    outages(false, 5);
    outages(true, 1);
    for (const bool outputsWindow : {false, true}) {
        exitDuring(Away::Gone, false, outputsWindow);
        exitDuring(Away::Silent, false, outputsWindow);
        exitDuring(Away::Silent, true, outputsWindow);
    }
    return 0;
}
