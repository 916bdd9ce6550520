#include "program_run.h"

#include "main_form.h"
#include "probes.h"
#include "program_window.h"
#include "real_loop_seams.h"
#include "report_names.h"
#include "timed_loop_seams.h"

#include <QApplication>

#include <cstdlib>
#include <unistd.h>

int runProgram(int argc, char** argv, Scenario& scenario, bool skipFirstPause, bool reportStages) {
    keepWaylandFromLoadingGl();
    QApplication app(argc, argv);
    if (reportStages)
        reportStage(reports::QtStartedNs);
    prepareForFrameLoop();
    ProgramWindow window;
    PictureHolders holders = decodePictureHolders(QStringLiteral(":/frames"),
                                                  window.pictureMemory(FrameCount, FrameSize));
    if (reportStages)
        reportStage(reports::DecodedNs);

    TimedLoopSeams timed(scenario, skipFirstPause);
    MainForm form(std::move(holders), timed.seams(), window);
    timed.attach(form);
    window.showAndActivate();
    return app.exec();
}

CpuSnapshot CpuSnapshot::now() {
    static const pid_t server = [] {
        const char* pid = std::getenv("QUORVANEL_BENCH_SERVER_PID");
        return pid ? static_cast<pid_t>(std::atoi(pid)) : 0;
    }();
    return {monotonicNs(), processCpuNs(getpid()), server > 0 ? processCpuNs(server) : 0};
}
