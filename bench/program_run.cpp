#include "program_run.h"

#include "main_form.h"
#include "probes.h"
#include "program_window.h"
#include "real_loop_seams.h"
#include "report_names.h"
#include "timed_loop_seams.h"

#include <QApplication>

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
