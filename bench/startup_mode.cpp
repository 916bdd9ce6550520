/*
 * Runs the program's window as the startup mode. Frame 0 is stamped once the X server has caught
 * up, the process's peak memory is reported, and Escape is posted at the first pump and again at
 * every pause.
 */
#include "form_modes.h"
#include "main_form.h"
#include "pointer_targets.h"
#include "probes.h"
#include "program_run.h"
#include "report_names.h"
#include "timed_loop_seams.h"

#include <unistd.h>

namespace {

class FrameZeroOnScreen : public Scenario {
public:
    void atFirstPump(MainForm& form) override {
        waitForXServer();
        reportStage(reports::Frame0Ns);
        report(reports::VmHwmKib, static_cast<double>(peakResidentKiB(getpid())));
        postEscape(form.picture1());
    }
    void atPause(MainForm& form, const std::vector<PauseRecord>&) override {
        postEscape(form.picture1());
    }
};

} // namespace

int runStartupMode(int argc, char** argv) {
    FrameZeroOnScreen scenario;
    return runProgram(argc, argv, scenario, false, true);
}
