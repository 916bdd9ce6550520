/*
 * Forks a program with its standard output on a pipe. It then polls the frame counter on the
 * display server's window and that pipe, up to every 5 ms, until the run is done. Each step takes
 * screen events and output, checks the time limit and the child's exit, then either measures a
 * window, applies due pointer warps, or finishes on quiet or on a report. The measured window is
 * the difference between two marks of time, frames and CPU. Output is parsed into reports only
 * once the child is gone and the pipe is drained.
 */
#include "watched_run.h"

#include "frame_counter.h"
#include "probes.h"

#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Wakes often enough to open and close windows within a few ms of their time.
constexpr int PollMs = 5;
// A program that never shows a window, or never ends, must not hold up the whole benchmark.
constexpr double TimeLimitSeconds = 60;

double seconds(std::int64_t ns) {
    return static_cast<double>(ns) * 1e-9;
}

// The run of one watched program, from its start to its end.
class Watch {
public:
    // With server.window 0, the counter watches the program's own window instead of a compositor's
    // output window.
    explicit Watch(const WatchPlan& plan) : plan_(plan), screen_(plan.server.window) {
        screen_.setFrameArea(plan.frameArea);
    }

    WatchResult run() {
        int pipeFds[2];
        // O_CLOEXEC keeps both descriptors from passing into an exec'd program as they are.
        if (pipe2(pipeFds, O_CLOEXEC) != 0)
            throw std::runtime_error("cannot make a pipe");
        result_.name = plan_.name.empty() ? plan_.command.at(0) : plan_.name;
        // Stamped before the fork, so the start-up times include the fork and exec.
        result_.startedNs = monotonicNs();
        ChildCommand child{plan_.command, plan_.server.environment, plan_.server.unset,
                           plan_.errorLog};
        child.environment.insert(child.environment.end(), plan_.environment.begin(),
                                 plan_.environment.end());
        try {
            child_ = startChild(child, pipeFds[1]);
        } catch (...) {
            close(pipeFds[0]);
            close(pipeFds[1]);
            throw;
        }
        // The parent drops its copy of the write end. Otherwise read could never see end of file
        // after the child exits, and the drain at the end would block.
        close(pipeFds[1]);
        output_ = pipeFds[0];
        while (!finished_)
            step();
        // A nonzero child_ means the child was still running when the run finished, whether after
        // a measurement, a report, quiet or the time limit.
        if (child_ != 0) {
            result_.waitStatus = stopChild(child_);
            // One that ended by itself just before the stop keeps its own status.
            result_.end = !stoppedByTerm(result_.waitStatus) ? RunEnd::ByItself
                          : timedOut_                        ? RunEnd::TimedOut
                                                             : RunEnd::Stopped;
        }
        // Drains whatever output is left until end of file or an error.
        while (outputOpen_ && readOutput()) {
        }
        close(output_);
        result_.framesShown = screen_.frames();
        result_.drawings = screen_.drawings();
        if (screen_.hasFrame())
            result_.firstFrameSeconds = seconds(screen_.firstFrameNs() - result_.startedNs);
        // Reports are parsed only here; during the run, step() searches the raw text instead.
        result_.reported = parseReports(text_);
        return result_;
    }

private:
    struct Mark {
        std::int64_t atNs;
        double frames;
        std::int64_t programNs;
        std::int64_t serverNs;
    };

    // With no server pid, both marks hold 0, so the server's CPU over the window comes out as 0.
    Mark mark(std::int64_t now) const {
        return {now, screen_.frames(), processCpuNs(child_),
                plan_.server.pid > 0 ? processCpuNs(plan_.server.pid) : 0};
    }

    void step() {
        // A closed pipe is left out, or poll would report it at once, again and again.
        pollfd fds[] = {{screen_.fileDescriptor(), POLLIN, 0},
                        {outputOpen_ ? output_ : -1, POLLIN, 0}};
        // Poll's result is ignored. The step runs on timeouts too, so the time limit and the
        // child's exit are checked at least every 5 ms.
        poll(fds, 2, PollMs);
        const std::int64_t now = monotonicNs();
        screen_.takeEvents(now);
        if (fds[1].revents != 0)
            outputOpen_ = readOutput();
        // The step goes on after this; run() stops the child afterwards and records the end as
        // TimedOut.
        if (seconds(now - result_.startedNs) >= TimeLimitSeconds)
            finished_ = timedOut_ = true;
        int status = 0;
        // WNOHANG returns 0 while the child runs. Clearing child_ keeps run() from stopping a
        // process that has already been reaped.
        if (waitpid(child_, &status, WNOHANG) == child_) {
            child_ = 0;
            result_.end = RunEnd::ByItself;
            result_.waitStatus = status;
            finished_ = true;
            return;
        }
        // A report-opened window returns early, so no warps, no quiet end and no endAfterReport
        // apply. settleFrames is still required inside measureWindow.
        if (!plan_.windowAfterReport.empty()) {
            // The trailing space keeps a name from matching a longer one: "A " is not in "AB 5".
            // The time recorded is when the driver saw the line, up to a poll period after the
            // program wrote it.
            if (reportedNs_ < 0 && text_.find(plan_.windowAfterReport + ' ') != std::string::npos)
                reportedNs_ = now;
            if (reportedNs_ >= 0)
                measureWindow(now, seconds(now - reportedNs_));
            return;
        }
        if (!screen_.hasFrame())
            return;
        const double sinceFirst = seconds(now - screen_.firstFrameNs());
        // Catches up on every warp already due within one step, taking the list in its order.
        while (warpsDone_ < plan_.warps.size() &&
               sinceFirst >= plan_.warps[warpsDone_].afterFirstFrameSeconds) {
            screen_.warpPointer(plan_.warps[warpsDone_].x, plan_.warps[warpsDone_].y);
            ++warpsDone_;
        }
        // A measured window takes precedence over quietSeconds.
        if (plan_.windowSeconds > 0)
            measureWindow(now, sinceFirst);
        else if (plan_.quietSeconds > 0 &&
                 seconds(now - screen_.lastFrameNs()) >= plan_.quietSeconds)
            finished_ = true;
        if (!plan_.endAfterReport.empty() &&
            text_.find(plan_.endAfterReport + ' ') != std::string::npos)
            finished_ = true;
    }

    // settled: seconds since the moment the settling counts from.
    void measureWindow(std::int64_t now, double settled) {
        if (!opened_) {
            // Example: settleFrames 30 and settleSeconds 0.5 open the window at the first step
            // with at least 30 frames and at least 0.5 s settled.
            if (screen_.frames() >= plan_.settleFrames && settled >= plan_.settleSeconds) {
                opening_ = mark(now);
                opened_ = true;
            }
            return;
        }
        // The window closes at the first step at or past windowSeconds, so it can run over by a
        // poll period. That is why the result takes its length from the marks.
        if (seconds(now - opening_.atNs) < plan_.windowSeconds)
            return;
        const Mark closing = mark(now);
        result_.windowMeasured = true;
        result_.windowFrames = closing.frames - opening_.frames;
        result_.windowSeconds = seconds(closing.atNs - opening_.atNs);
        result_.programCpuNs = static_cast<double>(closing.programNs - opening_.programNs);
        result_.serverCpuNs = static_cast<double>(closing.serverNs - opening_.serverNs);
        // Read while the child is still alive, before run() stops it.
        result_.peakKiB = static_cast<double>(peakResidentKiB(child_));
        finished_ = true;
    }

    bool readOutput() {
        char buffer[4096];
        const ssize_t got = read(output_, buffer, sizeof buffer);
        if (got > 0)
            text_.append(buffer, static_cast<std::size_t>(got));
        // End of file (0) and a read error (-1) both count as closed, which leaves the pipe out of
        // later polls.
        return got > 0;
    }

    const WatchPlan& plan_;
    FrameCounter screen_;
    WatchResult result_;
    pid_t child_ = 0;
    int output_ = -1;
    bool outputOpen_ = true;
    std::string text_;
    bool finished_ = false;
    bool timedOut_ = false;
    bool opened_ = false;
    Mark opening_{};
    std::size_t warpsDone_ = 0;
    // -1 means the report has not been seen yet.
    std::int64_t reportedNs_ = -1; // when windowAfterReport came
};

} // namespace

WatchResult watchRun(const WatchPlan& plan) {
    return Watch(plan).run();
}

std::string describeEnd(const WatchResult& run) {
    switch (run.end) {
    case RunEnd::ByItself:
        return "ended by itself (" + describeWaitStatus(run.waitStatus) + ")";
    case RunEnd::Stopped:
        return "stopped by the benchmark";
    case RunEnd::TimedOut:
        return "stopped after " + std::to_string(static_cast<int>(TimeLimitSeconds)) +
               " s without being done";
    }
    // Only reached for a value outside the three ends.
    return {};
}

// A run the benchmark stopped, whether timed out or not, never counts as a failure here.
bool endedInFailure(const WatchResult& run) {
    return run.end == RunEnd::ByItself &&
           !(WIFEXITED(run.waitStatus) && WEXITSTATUS(run.waitStatus) == 0);
}
