#include "benchmark_plan.h"

#include "pass_pacer.h"
#include "player_list.h"
#include "report_names.h"
#include "reports.h"
#include "screen_delay.h"
#include "statistics.h"
#include "text_table.h"
#include "watched_run.h"
#include "weston_compositor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace {

// Enough runs for a median that one disturbance of the shared machine cannot move, within
// about ten minutes in all.
constexpr int PaceRuns = 3;
constexpr int PassCostRuns = 5;
constexpr int StartupRuns = 7;
constexpr int PlayerRuns = 3;
constexpr int StillRuns = 3;
constexpr int FloorRuns = 5;
// The floor client stands in for the start pace (a frame every 3 s) with a frame every 0.5 s:
// each frame is still shown alone, long after the one before, and the 2 s windows hold a few.
// Its CPU a frame, spread over 3 s, gives its CPU at the start pace; what both processes spend
// idle between frames, nothing but a wait in poll, is left out.
constexpr double StartPaceStandInFramesPerSecond = 2;
// After the last repaint, and the display server's work behind it.
constexpr double StillSettleSeconds = 0.5;
constexpr double StillWindowSeconds = 5;

double kibToMB(double kib) {
    return kib * 1024 / 1e6;
}

std::string perSecond(double rate) {
    return text("%.1f frames/s", rate);
}

void progress(const char* what) {
    std::fprintf(stderr, "bench: %s\n", what);
}

// "the pace run 2 of 3 on weston"
std::string runName(const std::string& what, int run, int runs, const std::string& server) {
    return "the " + what + " run " + std::to_string(run + 1) + " of " + std::to_string(runs) +
           " on " + server;
}

// A run of the program, or of the bare Qt loop, that ended on its own in failure, or that the
// time limit ended, stops the benchmark: its figures would not be the program's, or missing.
WatchResult mustHaveEndedWell(WatchResult run) {
    if (endedInFailure(run) || run.end == RunEnd::TimedOut)
        throw std::runtime_error(run.name + " " + describeEnd(run));
    return run;
}

// The figures that every run of the pace mode reports.
std::vector<std::string> paceModeReports() {
    std::vector<std::string> names{reports::DrawStartNs, reports::DrawEndNs};
    std::vector<const char*> paces{reports::pace::Start, reports::pace::Pointer};
    for (const reports::RoundPace& pace : reports::RoundPaces)
        paces.push_back(pace.name);
    for (const char* pace : paces)
        for (const char* figure : reports::PaceFigures)
            names.push_back(reports::paceReport(pace, figure));
    return names;
}

class Bench {
public:
    explicit Bench(const BenchSetup& setup) : setup_(setup) {
        x11_.name = "X";
        x11_.pid = setup.xServer;
    }

    Figures run() {
        Figures figures{};
        figures.onX11.platform = "X11";
        figures.onX11.server = x11_.name;
        measurePaces(figures);
        measureStandingStill(x11_, figures.onX11);
        measurePassCosts(figures);
        measureStartups(figures);
        measurePlayers(figures);
        measureOnWayland(figures);
        return figures;
    }

private:
    WatchPlan plan(std::vector<std::string> command, const DisplayServer& server) const {
        WatchPlan plan;
        plan.command = std::move(command);
        plan.server = server;
        plan.errorLog = setup_.errorLog;
        plan.environment = {"QUORVANEL_BENCH_SERVER_PID=" + std::to_string(server.pid)};
        return plan;
    }

    WatchPlan plan(std::vector<std::string> command) const {
        return plan(std::move(command), x11_);
    }

    static std::string selfPath() {
        return std::filesystem::read_symlink("/proc/self/exe").string();
    }

    WatchPlan benchMode(const char* mode, const DisplayServer& server, std::string name) const {
        WatchPlan program = plan({selfPath(), mode}, server);
        program.name = std::move(name);
        program.frameArea = programFrameArea();
        return program;
    }

    // The start pace, pointer mode and rounds of the other paces, PaceRuns times: the pace table,
    // their CPU use and draw-to-screen delays into `figures`.
    void slowPaces(const DisplayServer& server, ServerFigures& figures) {
        Reports all;
        std::map<std::string, ScreenDelays> delays;
        startToPointer_.clear();
        const std::vector<std::string> expected = paceModeReports();
        for (int run = 0; run < PaceRuns; ++run) {
            const WatchResult result = mustHaveEndedWell(watchRun(benchMode(
                reports::mode::Pace, server, runName("pace", run, PaceRuns, server.name))));
            requireReports(result.reported, expected, result.name);
            mergeReports(all, result.reported);
            for (const char* pace : reports::DelayPaces)
                addDelays(delays[pace], result, pace);
            const auto period = [&result](const char* pace) {
                return firstReported(result.reported,
                                     reports::paceReport(pace, reports::pace_figure::PeriodNs),
                                     result.name);
            };
            startToPointer_.push_back(period(reports::pace::Start) /
                                      period(reports::pace::Pointer));
        }
        const std::string runs = "the pace runs on " + server.name;
        const auto cpuUse = [&all, &runs](const char* pace) {
            using namespace reports::pace_figure;
            const auto figure = [&](const char* name) {
                return median(reportedValues(all, reports::paceReport(pace, name), runs));
            };
            return CpuUse{figure(ProgramCpuPercent), figure(ServerCpuPercent), figure(CpuPercent)};
        };
        figures.atStartPace = cpuUse(reports::pace::Start);
        figures.inPointerMode = cpuUse(reports::pace::Pointer);
        for (const char* label : reports::TablePaces) {
            using namespace reports::pace_figure;
            const auto values = [&](const char* figure) {
                return reportedValues(all, reports::paceReport(label, figure), runs);
            };
            figures.paces.push_back({
                label,
                median(values(Count)),
                median(values(Steps)) * static_cast<double>(CountingStepLength.count()),
                median(values(PeriodNs)),
                median(values(PauseNs)),
                median(values(DrawnPerSecond)),
                static_cast<int>(values(PeriodNs).size()),
                cpuUse(label),
            });
        }
        figures.slowRuns = PaceRuns;
        for (const char* pace : reports::DelayPaces)
            figures.delays.push_back(delayFigure(pace, delays[pace]));
    }

    // The passes drawn at this pace in the run, phase by phase. The first pass of a phase is
    // left out: it follows the input that set the pace, and at the start pace the set-up,
    // whose drawings may still be on their way to the screen. At count 0, quicker than the
    // refresh, each drawn frame is paired with the screen's drawings by time, not by order.
    static void addDelays(ScreenDelays& into, const WatchResult& run, const std::string& pace) {
        using namespace reports::pace_figure;
        const std::vector<double> drawStarts =
            reportedValues(run.reported, reports::DrawStartNs, run.name);
        const std::vector<double> drawEnds =
            reportedValues(run.reported, reports::DrawEndNs, run.name);
        const std::vector<double> firsts =
            reportedValues(run.reported, reports::paceReport(pace, FirstPass), run.name);
        const std::vector<double> lasts =
            reportedValues(run.reported, reports::paceReport(pace, LastPass), run.name);
        for (std::size_t phase = 0; phase < std::min(firsts.size(), lasts.size()); ++phase) {
            const auto first = static_cast<std::size_t>(firsts[phase]) + 1;
            const auto last = static_cast<std::size_t>(lasts[phase]);
            if (pace == reports::pace::Count0)
                addNewestFrameDelays(into, drawStarts, drawEnds, first, last, run.drawings,
                                     programFrameArea());
            else
                addScreenDelays(into, drawStarts, first, last, run.drawings, programFrameArea());
        }
    }

    void measurePaces(Figures& figures) {
        progress("paces: 3 s start pace, pointer mode, then rounds of counts 0 to 10,000");
        slowPaces(x11_, figures.onX11);
        figures.startToPointerRatio = median(startToPointer_);
    }

    void measureStandingStill(const DisplayServer& server, ServerFigures& figures) {
        progress(("standing still on " + server.name +
                  ": pointer at the top-left, at the middle, in pointer mode")
                     .c_str());
        const std::pair<const char*, const char*> stands[] = {
            {"top-left", "stopped, pointer at the picture's top-left (count 0)"},
            {"middle", "stopped, pointer at the picture's middle (count 2136)"},
            {"pointer-mode", "pointer mode, no move since the one that stopped it"},
        };
        for (const auto& [mode, stand] : stands) {
            std::vector<double> program, display, total, passes, seconds;
            for (int run = 0; run < StillRuns; ++run) {
                WatchPlan still = plan({selfPath(), reports::mode::Still, mode}, server);
                still.name = runName(std::string("standing still (") + mode + ")", run, StillRuns,
                                     server.name);
                // Measured from outside, so that nothing wakes the waiting program.
                still.windowAfterReport = reports::StoodStillNs;
                still.settleSeconds = StillSettleSeconds;
                still.windowSeconds = StillWindowSeconds;
                const WatchResult result = mustHaveEndedWell(watchRun(still));
                requireReports(result.reported, std::vector{reports::StoodStillNs}, result.name);
                if (!result.windowMeasured)
                    throw std::runtime_error(result.name + " was never measured: it " +
                                             describeEnd(result));
                const double ns = result.windowSeconds * 1e9;
                program.push_back(100 * result.programCpuNs / ns);
                display.push_back(100 * result.serverCpuNs / ns);
                total.push_back(program.back() + display.back());
                // None when nothing woke it.
                const auto after = result.reported.find(reports::PassAfterStandingNs);
                passes.push_back(
                    after == result.reported.end() ? 0 : static_cast<double>(after->second.size()));
                seconds.push_back(result.windowSeconds);
            }
            figures.standingStill.push_back({stand,
                                             {median(program), median(display), median(total)},
                                             median(passes),
                                             median(seconds),
                                             static_cast<int>(total.size())});
        }
    }

    // Passes at count 0, PassCostRuns times, on a screen of `scale` device pixels a logical one;
    // every run's reports go into `all` as well.
    PassCostFigure passCost(const DisplayServer& server, bool offscreen, Reports& all,
                            int scale = 1) {
        Reports runs;
        std::vector<double> screenFramesPerPass;
        const std::string where =
            offscreen ? "the offscreen platform"
                      : server.name + (scale == 1 ? "" : " at scale " + std::to_string(scale));
        for (int run = 0; run < PassCostRuns; ++run) {
            WatchPlan passes = benchMode(reports::mode::Passes, server,
                                         runName("pass cost", run, PassCostRuns, where));
            passes.frameArea *= scale * scale;
            if (offscreen)
                passes.environment.push_back("QT_QPA_PLATFORM=offscreen");
            const WatchResult result = mustHaveEndedWell(watchRun(passes));
            requireReports(result.reported, reports::PassCostReports, result.name);
            mergeReports(runs, result.reported);
            screenFramesPerPass.push_back(screenFramesInWindow(result, scale));
        }
        mergeReports(all, runs);
        const std::string name = "the pass cost runs on " + where;
        const auto figure = [&](const char* report) {
            return median(reportedValues(runs, report, name));
        };
        return {figure(reports::PassesPerSecond),
                figure(reports::CpuNsPerPass),
                offscreen ? 0 : figure(reports::ServerCpuNsPerPass),
                offscreen ? 0 : median(screenFramesPerPass),
                figure(reports::BeatPassesPerSecond),
                figure(reports::PassCostCpuPercent),
                figure(reports::SentPerSecond),
                PassCostRuns};
    }

    // The frames that reached the screen while the run measured its passes, a pass.
    static double screenFramesInWindow(const WatchResult& run, int scale) {
        const double start = firstReported(run.reported, reports::WindowStartNs, run.name);
        const double end = firstReported(run.reported, reports::WindowEndNs, run.name);
        double area = 0;
        for (const Drawing& drawing : run.drawings)
            if (static_cast<double>(drawing.atNs) >= start &&
                static_cast<double>(drawing.atNs) < end)
                area += drawing.area;
        return area / (programFrameArea() * scale * scale) /
               firstReported(run.reported, reports::WindowPasses, run.name);
    }

    // The peak memory and shm of the pass cost runs in `all`.
    static MemoryFigure memory(const Reports& all, const std::string& runs) {
        return {kibToMB(median(reportedValues(all, reports::VmHwmEndKib, runs))),
                kibToMB(median(reportedValues(all, reports::ShmKib, runs)))};
    }

    // A floor client (`mode`) on `server`, FloorRuns times, at `rate` (report_names.h).
    FloorFigure floor(const char* mode, const DisplayServer& server, const std::string& rate,
                      std::string label) {
        std::vector<double> fps, client, display;
        for (int run = 0; run < FloorRuns; ++run) {
            WatchPlan floorRun =
                benchMode(mode, server, runName(std::string(mode) + " at " + label, run,
                                                FloorRuns, server.name));
            floorRun.command.push_back(rate);
            const WatchResult result = mustHaveEndedWell(watchRun(floorRun));
            const auto value = [&result](const char* name) {
                return firstReported(result.reported, name, result.name);
            };
            fps.push_back(value(reports::FloorFramesPerSecond));
            client.push_back(value(reports::FloorProgramCpuNsPerFrame));
            display.push_back(value(reports::FloorServerCpuNsPerFrame));
        }
        return {std::move(label), median(fps), median(client), median(display), FloorRuns};
    }

    static double askedPerSecond(const ServerFigures& on, const char* label) {
        for (const PaceFigure& pace : on.paces)
            if (pace.label == label)
                return 1e9 / pace.askedNs;
        throw std::runtime_error(std::string("no pace ") + label + " was measured");
    }

    void measurePassCosts(Figures& figures) {
        progress("pass cost at count 0, on Xvfb and offscreen; the X11 floor client");
        Reports onX;
        figures.onX11.passCost = passCost(x11_, false, onX);
        Reports off;
        figures.offscreen = passCost(x11_, true, off);
        const std::string runs = "the pass cost runs on " + x11_.name;
        figures.onX11.memory = memory(onX, runs);
        figures.xPixmapMB = kibToMB(median(reportedValues(onX, reports::XPixmapKib, runs)));
        // X11 has no frame callback: the floor shows a frame at the refresh the program's loop
        // takes the screen's to be.
        figures.onX11.refreshHz = median(reportedValues(onX, reports::RefreshHz, runs));
        figures.onX11.floorAtRefresh =
            floor(reports::mode::FloorX11, x11_, std::to_string(figures.onX11.refreshHz),
                  "once a refresh (" + perSecond(figures.onX11.refreshHz) + ")");
        const double slow = askedPerSecond(figures.onX11, reports::pace::Count8516);
        figures.onX11.floorAtCount8516 =
            floor(reports::mode::FloorX11, x11_, std::to_string(slow), perSecond(slow));
        figures.peakAfterSetUpMB =
            kibToMB(median(reportedValues(onX, reports::VmHwmAfterSetUpKib, runs)));
        passScreenFrames_ = figures.onX11.passCost.screenFramesPerPass;
    }

    // The same runs of the program's window on weston, nested in the same X server, which
    // only now starts so that it takes nothing from the X11 runs.
    void measureOnWayland(Figures& figures) {
        progress("Wayland: weston on the X server, then the paces, the standing beat and the pass "
                 "cost on it");
        {
            const WestonCompositor weston(setup_.errorLog, 1);
            const DisplayServer& server = weston.server();
            ServerFigures& on = figures.onWayland;
            on.platform = "Wayland";
            on.server = server.name;
            slowPaces(server, on);
            measureStandingStill(server, on);
            Reports onWeston;
            on.passCost = passCost(server, false, onWeston);
            const std::string runs = "the pass cost runs on " + server.name;
            on.memory = memory(onWeston, runs);
            on.refreshHz = median(reportedValues(onWeston, reports::RefreshHz, runs));
            progress("the Wayland floor client: once a refresh, at pointer mode's pace and "
                     "standing in for the start pace");
            on.floorAtRefresh = floor(reports::mode::FloorWayland, server, reports::FloorAtRefresh,
                                      "once a refresh (frame callbacks)");
            const double pointer = askedPerSecond(on, reports::pace::Count10000);
            on.floorInPointerMode =
                floor(reports::mode::FloorWayland, server, std::to_string(pointer),
                      perSecond(pointer));
            on.floorAtStartPace = floor(
                reports::mode::FloorWayland, server,
                std::to_string(StartPaceStandInFramesPerSecond),
                perSecond(StartPaceStandInFramesPerSecond) + ", standing in for the start pace");
        }
        progress("Wayland at scale 2: pass cost on weston with an output scale of 2");
        const WestonCompositor doubled(setup_.errorLog, 2);
        Reports atScale2;
        figures.waylandScale2 = passCost(doubled.server(), false, atScale2, 2);
        figures.waylandScale2Memory =
            memory(atScale2, "the pass cost runs on " + doubled.server().name + " at scale 2");
    }

    static StartupFigure startup(const std::vector<WatchResult>& runs) {
        std::vector<double> qt, decode, paint, total, peak;
        for (const WatchResult& run : runs) {
            const auto stamp = [&run](const char* name) {
                return firstReported(run.reported, name, run.name);
            };
            const double started = static_cast<double>(run.startedNs);
            const double built = stamp(reports::QtStartedNs);
            const double decoded = stamp(reports::DecodedNs);
            const double frame0 = stamp(reports::Frame0Ns);
            qt.push_back((built - started) / 1e6);
            decode.push_back((decoded - built) / 1e6);
            paint.push_back((frame0 - decoded) / 1e6);
            total.push_back((frame0 - started) / 1e6);
            peak.push_back(kibToMB(stamp(reports::VmHwmKib)));
        }
        return {median(qt),    median(decode), median(paint),
                median(total), median(peak),   static_cast<int>(runs.size())};
    }

    void measureStartups(Figures& figures) {
        progress("start-up, a process per run, the program and the bare Qt loop in turn");
        std::vector<WatchResult> ours, bare;
        for (int run = 0; run < StartupRuns; ++run) {
            ours.push_back(mustHaveEndedWell(watchRun(benchMode(
                reports::mode::Startup, x11_, runName("start-up", run, StartupRuns, x11_.name)))));
            WatchPlan bareToFrameZero = plan({BARE_QT_LOOP_PATH});
            bareToFrameZero.name = runName("bare Qt loop start-up", run, StartupRuns, x11_.name);
            bareToFrameZero.endAfterReport = reports::VmHwmKib;
            bare.push_back(mustHaveEndedWell(watchRun(bareToFrameZero)));
        }
        figures.ours = startup(ours);
        figures.bareLoop = startup(bare);
    }

    void measurePlayers(Figures& figures) {
        progress("side by side: the program, the bare Qt loop and the other players");
        const std::vector<Player> all = players(setup_.gifDir);
        std::vector<std::vector<WatchResult>> runs(all.size());
        std::vector<std::string> failures(all.size());
        for (int run = 0; run < PlayerRuns; ++run)
            for (std::size_t i = 0; i < all.size(); ++i) {
                if (!failures[i].empty())
                    continue;
                // The program and the bare Qt loop are ours: one that cannot start stops the
                // benchmark. Another player that cannot start is named in the table.
                const bool ours = i < 2;
                try {
                    runs[i].push_back(watchRun(looping(all[i], run)));
                } catch (const StartFailure& failure) {
                    if (ours)
                        throw;
                    failures[i] = failure.what();
                }
                if (ours && !runs[i].empty())
                    mustHaveEndedWell(runs[i].back());
            }
        for (std::size_t i = 0; i < all.size(); ++i)
            figures.players.push_back(playerFigure(all[i], runs[i], failures[i], i < 2));
    }

    WatchPlan looping(const Player& player, int run) const {
        WatchPlan measured = plan(player.looping);
        measured.name = runName(player.name, run, PlayerRuns, x11_.name);
        // Past the start-up, and for the program past its first 3 s pass.
        measured.settleFrames = 30;
        measured.settleSeconds = 0.5;
        measured.windowSeconds = 2;
        measured.warps = player.warps;
        measured.frameArea = player.frameArea;
        return measured;
    }

    PlayerFigure playerFigure(const Player& player, const std::vector<WatchResult>& runs,
                              std::string failure, bool ours) {
        std::vector<double> fps, programCpu, xCpu, totalCpu, firstDrawing, peak;
        std::string unmeasured;
        for (const WatchResult& run : runs) {
            if (!run.windowMeasured) {
                if (unmeasured.empty())
                    unmeasured = run.name + " " + describeEnd(run);
                continue;
            }
            fps.push_back(run.windowFrames / run.windowSeconds);
            programCpu.push_back(run.programCpuNs / run.windowFrames);
            xCpu.push_back(run.serverCpuNs / run.windowFrames);
            totalCpu.push_back(programCpu.back() + xCpu.back());
            firstDrawing.push_back(run.firstFrameSeconds * 1e3);
            peak.push_back(kibToMB(run.peakKiB));
        }
        if (failure.empty() && fps.empty())
            failure = player.looping.at(0) + ": no run measured; " + unmeasured;
        if (ours && !failure.empty())
            throw std::runtime_error(failure);
        PlayerFigure figure{player.name, NAN, NAN, NAN, NAN, NAN, NAN, NAN, false, "", 0, failure};
        if (!failure.empty())
            return figure;
        const auto [lowest, highest] = std::minmax_element(totalCpu.begin(), totalCpu.end());
        figure = {player.name, median(fps), median(programCpu),           median(xCpu),
                  *lowest,     *highest,    median(firstDrawing),         median(peak),
                  false,       "",          static_cast<int>(fps.size()), ""};
        completeness(player, figure);
        return figure;
    }

    void completeness(const Player& player, PlayerFigure& figure) {
        char evidence[96];
        if (player.finite.empty()) {
            // The program cannot be told to stop after so many frames; its in-process pass
            // count, held against the frames the X server drew in the same runs, tells instead.
            figure.showsEveryFrame = passScreenFrames_ >= 0.99;
            std::snprintf(evidence, sizeof evidence, "%.2f frames on the screen a pass",
                          passScreenFrames_);
            figure.everyFrameEvidence = evidence;
            return;
        }
        WatchPlan finite = plan(player.finite);
        finite.name = "the " + player.name + " run of " + std::to_string(CompletenessFrames) +
                      " frames on " + x11_.name;
        finite.quietSeconds = 1; // gifview stops after its plays, but stays open
        WatchResult run;
        try {
            run = watchRun(finite);
        } catch (const StartFailure& failure) {
            figure.everyFrameEvidence = failure.what();
            return;
        }
        figure.showsEveryFrame = run.framesShown >= CompletenessFrames - 0.5;
        std::snprintf(evidence, sizeof evidence, "%.0f of %d frames reached the screen",
                      run.framesShown, CompletenessFrames);
        figure.everyFrameEvidence = evidence;
        if (endedInFailure(run))
            figure.everyFrameEvidence += "; it " + describeEnd(run);
    }

    const BenchSetup& setup_;
    DisplayServer x11_;
    double passScreenFrames_ = 0;
    std::vector<double> startToPointer_; // the start pace's pass over pointer mode's, a run
};

} // namespace

Figures measureEverything(const BenchSetup& setup) {
    return Bench(setup).run();
}
