#include "real_loop_seams.h"

#include "pass_pacer.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/prctl.h>

void prepareForFrameLoop() {
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

LoopSeams realLoopSeams() {
    const auto pacer = std::make_shared<PassPacer>();
    return {
        .pause = [pacer](std::int64_t steps) { pacer->pause(steps); },
        .pumpEvents = [] { QCoreApplication::processEvents(); },
        .waitForEvents =
            [pacer] {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                pacer->restart();
            },
        // The frame loop never returns to the application's event loop, so the program
        // cannot leave through it: it exits from inside the handler that ends it.
        .endProgram =
            [](int status) {
                std::fflush(stdout);
                std::fflush(stderr);
                std::_Exit(status);
            },
    };
}
