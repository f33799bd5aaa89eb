// CPU while idle: the measurement window open in user mode, the readings
// scheduler polling the fake analyser over loopback TCP, nothing else to do.
//
//   bench_idle [SECONDS]    (default 60)
//
// Prints the process's CPU time over the wall time, as a share of one core.
// The fake analyser runs in the same process, so its thread is counted too.
#include <QApplication>
#include <QTimer>


#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include "bench/bench_app.h"
#include "link/requests.h"
#include "link/serial.h"
#include "platform/clock.h"
#include "platform/tcp_socket.h"
#include "readings/kx6InstReadText.h"
#include "readings/kx6ReadThread.h"
#include "service/app_forms.h"
#include "service/connection/kx6mainf.h"
#include "tests/support/analyser_peer.h"

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    bench::Program<QApplication> program(argc, argv);

    AnalyserPeer peer;
    createAllForms();
    openTcpLinkTo(peer);
    const int bits = readAllVariables(instrumentVars);
    if (bits != 0) {
        std::printf("reading the fake analyser failed: 0x%x\n", bits);
        return 1;
    }
    frmSelCon->AccessMode = Access::User;
    frmInstReadText->show();

    const double cpuStart = cpuSeconds();
    const std::int64_t wallStart = platform::tickMs();
    const int readsStart = frmSelCon->ReadingsThread->ReadCount;
    // exit, not quit: quit would ask every window to close first.
    QTimer::singleShot(seconds * 1000, &program.app, [] { QCoreApplication::exit(0); });
    program.app.exec();
    const double cpu = cpuSeconds() - cpuStart;
    const double wall = (platform::tickMs() - wallStart) / 1000.0;
    const int reads = frmSelCon->ReadingsThread->ReadCount - readsStart;

    std::printf("idle with the measurement window open: %.2f %% of one core over %.0f s (%d reads, update period %d s)\n",
                100.0 * cpu / wall, wall, reads, logSettings.updatePeriod);
    frmSelCon->Timer1->stop();
    frmSelCon->ReadingsThread->Stop();
    closeLink();
    destroyAllForms();
    return 0;
}
