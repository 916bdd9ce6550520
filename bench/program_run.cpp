/*
 * Runs the program's own start-up with the real loop seams wrapped by TimedLoopSeams for the
 * scenario, and attaches them to the main form once that form exists; the start-up stage hooks
 * report timestamps only when reportStages is set.
 */
#include "program_run.h"

#include "probes.h"
#include "program_start.h"
#include "report_names.h"
#include "timed_loop_seams.h"

int runProgram(int argc, char** argv, Scenario& scenario, bool skipFirstPause, bool reportStages) {
    TimedLoopSeams timed(scenario, skipFirstPause);
    const auto stamp = [reportStages](const char* stage) {
        return [reportStages, stage] {
            if (reportStages)
                reportStage(stage);
        };
    };
    return runProgram(argc, argv, timed.seams(),
                      {.applicationMade = stamp(reports::QtStartedNs),
                       .framesDecoded = stamp(reports::DecodedNs),
                       .formMade = [&timed](MainForm& form) { timed.attach(form); }});
}
