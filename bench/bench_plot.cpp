// Redraw time of the trend window: two plots shown, instant and average curves
// on, all eight trend series full (1440 points) and the time axis spanning
// every point, at each curve line width 1 to 4.
//
//   bench_plot [REDRAWS]    (default 50)
//
// Prints the median and the slowest redraw per line width, in milliseconds.
#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_app.h"
#include "readings/kx6InstReadGraph.h"
#include "service/app_forms.h"
#include "service/connection/kx6mainf.h"
#include "tests/support/analyser_peer.h"

int main(int argc, char** argv)
{
    const int redraws = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    bench::Program<QApplication> program(argc, argv);

    createAllForms();
    fillPlausibleImage(instrumentVars, 3);
    TfrmInstReadGraph& w = *frmInstReadGraph;
    w.show();
    w.resize(800, 560);
    QCoreApplication::processEvents();
    w.plotToggle[3]->button->click();
    w.instantToggle[0]->button->click();
    plotSettings.ymin[0] = 0;
    plotSettings.ymax[0] = 50;
    for (int k = 0; k < TREND_POINTS; ++k) {
        ReadingsRecord r{};
        for (int i = 0; i < 3; ++i) {
            r.gasConcInst[i] = 25 + 20 * std::sin(k / 7.0f + i);  // a jagged curve: no segment is short
            r.gasConcAvg[i] = 25 + 10 * std::sin(k / 30.0f + i);
        }
        r.transmission = 55 + 50 * std::cos(k / 5.0f);
        plotReadings(r, 5 * k);
    }
    plotSettings.window = 5.0f * TREND_POINTS / 60;

    for (int width = 1; width <= 4; ++width) {
        frmSelCon->PlotLineWidth = width;
        std::vector<double> ms;
        for (int i = 0; i < redraws; ++i) {
            QElapsedTimer clock;
            clock.start();
            w.DrawPlots();
            w.repaint();
            ms.push_back(clock.nsecsElapsed() / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        std::printf("trend window, 8 full series of %d points, line width %d: median %.2f ms, slowest %.2f ms\n",
                    TREND_POINTS, width, ms[ms.size() / 2], ms.back());
    }
    destroyAllForms();
    return 0;
}
