// The two logs beside a readings window, against the fake analyser in real
// time: the measurement window refreshing every UPDATE_TIME seconds while the
// record log and the text log write at their own intervals.
//
//   bench_record_log [SECONDS [UPDATE_TIME [RECORD [TEXT]]]]    (default 75 7 10 0)
//
// TEXT 0 leaves the text log off. Prints the seconds between the lines each
// log wrote, from their time stamps.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_app.h"
#include "link/requests.h"
#include "link/serial.h"
#include "platform/registry.h"
#include "readings/kx6InstReadText.h"
#include "readings/kx6ReadThread.h"
#include "readings/log_writers.h"
#include "service/app_forms.h"
#include "service/connection/kx6mainf.h"
#include "tests/support/analyser_peer.h"

namespace {

// Seconds of the day of each record line in a folder's day files, in order.
std::vector<int> recordTimes(const QString& folder)
{
    std::vector<int> times;
    QStringList days = QDir(folder).entryList({QStringLiteral("*.B")}, QDir::Files, QDir::Name);
    for (const QString& day : days) {
        std::ifstream in((folder + "/" + day).toStdString());
        for (std::string line; std::getline(in, line);) {
            if (line.size() < 15 || line.find("<<B>") == std::string::npos)
                continue;
            const int hh = std::stoi(line.substr(9, 2)), mm = std::stoi(line.substr(11, 2)),
                      ss = std::stoi(line.substr(13, 2));
            times.push_back(hh * 3600 + mm * 60 + ss);
        }
    }
    return times;
}

// Seconds after midnight of each data line of the text log.
std::vector<int> textLineTimes(const std::string& path)
{
    std::vector<int> times;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            times.push_back(std::atoi(line.c_str()));
    return times;
}

void printGaps(const char* what, const std::vector<int>& times)
{
    std::printf("  %s: %zu lines; seconds between them:", what, times.size());
    int shortest = 1 << 30, longest = 0;
    for (std::size_t i = 1; i < times.size(); ++i) {
        const int gap = (times[i] - times[i - 1] + 86400) % 86400;
        shortest = std::min(shortest, gap);
        longest = std::max(longest, gap);
        std::printf(" %d", gap);
    }
    if (times.size() > 1)
        std::printf("\n    shortest %d s, longest %d s\n", shortest, longest);
    else
        std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 75;
    const int updatePeriod = argc > 2 ? std::atoi(argv[2]) : 7;
    const int interval = argc > 3 ? std::atoi(argv[3]) : 10;
    const int textInterval = argc > 4 ? std::atoi(argv[4]) : 0;
    bench::Program<QApplication> program(argc, argv);

    QTemporaryDir logs;
    regWriteInt("UPDATE_TIME", updatePeriod);
    regWriteString("LOG_ROOT", logs.path().toStdString());

    AnalyserPeer peer;
    createAllForms();
    openTcpLinkTo(peer);
    const int bits = readAllVariables(instrumentVars);
    if (bits != 0) {
        std::printf("reading the fake analyser failed: 0x%x\n", bits);
        return 1;
    }
    peer.state()->vars = instrumentVars;
    frmSelCon->AccessMode = Access::Service;
    frmInstReadText->show();  // starts the readings timer

    // Once the first tick has named the files, the logs start.
    const std::string textFile = (logs.path() + QStringLiteral("/text.log")).toStdString();
    textLogOptions.columns[18] = 1;  // transmission
    QTimer::singleShot(1500, &program.app, [&] {
        logSettings.recordLog.interval = interval;
        logSettings.recordLog.on = 1;
        if (textInterval > 0) {
            std::snprintf(logSettings.textLog.file, sizeof logSettings.textLog.file, "%s", textFile.c_str());
            logSettings.textLog.interval = textInterval;
            logSettings.textLog.on = 1;
        }
    });
    QTimer::singleShot(seconds * 1000, &program.app, [] { QCoreApplication::exit(0); });
    program.app.exec();
    frmSelCon->Timer1->stop();
    const int reads = frmSelCon->ReadingsThread->ReadCount;
    frmSelCon->ReadingsThread->Stop();

    const QString folder = logs.path() + QStringLiteral("/%1").arg(instrumentVars.info.instSerNo, 5, 10, QChar('0'));
    std::printf("display period %d s, %d s against the fake analyser, %d reads:\n", updatePeriod, seconds, reads);
    printGaps(("record log every " + std::to_string(interval) + " s").c_str(), recordTimes(folder));
    if (textInterval > 0)
        printGaps(("text log every " + std::to_string(textInterval) + " s").c_str(), textLineTimes(textFile));
    closeLink();
    destroyAllForms();
    return 0;
}
