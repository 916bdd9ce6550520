// The floor the program is held against: about the least a Qt Widgets program can do to show
// the same eighteen frames one after another as fast as it can. It decodes them once from the
// same resources, then sets, repaints and pumps in a loop until it is killed, or until it has
// shown the number of frames its one argument names. It reports the same start-up stages and
// memory as the benchmark's own start-up run of the program.

#include "probes.h"
#include "report_names.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QWindow>

#include <array>
#include <cstdlib>

#include <unistd.h>

namespace {
constexpr int FrameCount = 18;
}

int main(int argc, char** argv) {
    const int frameLimit = argc > 1 ? std::atoi(argv[1]) : 0;
    QApplication app(argc, argv);
    reportStage(reports::QtStartedNs);

    std::array<QPixmap, FrameCount> frames;
    for (int i = 0; i < FrameCount; ++i)
        frames[i] = QPixmap::fromImage(
            QImage(QStringLiteral(":/frames/image%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0'))));
    reportStage(reports::DecodedNs);

    QLabel label;
    label.setPixmap(frames[0]);
    label.show();
    // A repaint before the window is exposed would draw nothing on the screen.
    while (!label.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    for (int shown = 0; frameLimit == 0 || shown < frameLimit; ++shown) {
        label.setPixmap(frames[shown % FrameCount]);
        label.repaint();
        if (shown == 0) {
            waitForXServer();
            reportStage(reports::Frame0Ns);
            report(reports::VmHwmKib, static_cast<double>(peakResidentKiB(getpid())));
        }
        QCoreApplication::processEvents();
    }
    return 0;
}
