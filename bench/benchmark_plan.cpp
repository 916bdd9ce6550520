#include "benchmark_plan.h"

#include "pass_pacer.h"
#include "player_list.h"
#include "screen_delay.h"
#include "watched_run.h"
#include "weston_compositor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

namespace {

using Reports = std::map<std::string, std::vector<double>>;

// Enough runs for a median that one disturbance of the shared machine cannot move, within
// about ten minutes in all.
constexpr int PaceRuns = 3;
constexpr int PassCostRuns = 5;
constexpr int StartupRuns = 7;
constexpr int PlayerRuns = 3;
constexpr int StillRuns = 3;
// After the last repaint, and the display server's work behind it.
constexpr double StillSettleSeconds = 0.5;
constexpr double StillWindowSeconds = 5;

double median(std::vector<double> values) {
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

const std::vector<double>& values(const Reports& reports, const std::string& name) {
    static const std::vector<double> none;
    const auto found = reports.find(name);
    return found == reports.end() ? none : found->second;
}

double first(const Reports& reports, const std::string& name) {
    const std::vector<double>& reported = values(reports, name);
    return reported.empty() ? NAN : reported.front();
}

void merge(Reports& into, const Reports& from) {
    for (const auto& [name, values] : from)
        into[name].insert(into[name].end(), values.begin(), values.end());
}

double kibToMB(double kib) {
    return kib * 1024 / 1e6;
}

void progress(const char* what) {
    std::fprintf(stderr, "bench: %s\n", what);
}

double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const auto rank =
        static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::max<std::size_t>(rank, 1) - 1];
}

// The paces whose draw-to-screen delay the table shows: the slowest, a slow one set by the
// pointer (its bottom-right corner) and the fastest.
constexpr const char* DelayPaces[] = {"start", "8516", "0"};

DelayFigure delayFigure(const std::string& pace, const ScreenDelays& delays) {
    const auto ms = [](double ns) { return ns / 1e6; };
    return {pace,
            ms(median(delays.periodsNs)),
            ms(median(delays.delaysNs)),
            ms(percentile(delays.delaysNs, 0.95)),
            ms(percentile(delays.delaysNs, 1)),
            static_cast<int>(delays.delaysNs.size()),
            delays.late,
            ms(delays.latestAfterNextNs),
            delays.unseen};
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

    WatchPlan benchMode(const char* mode, const DisplayServer& server) const {
        WatchPlan program = plan({selfPath(), mode}, server);
        program.frameArea = programFrameArea();
        return program;
    }

    // The start pace, pointer mode and rounds of the other paces, PaceRuns times: their CPU use
    // and draw-to-screen delays into `figures`, and every run's reports.
    Reports slowPaces(const DisplayServer& server, ServerFigures& figures) {
        Reports all;
        std::map<std::string, ScreenDelays> delays;
        for (int run = 0; run < PaceRuns; ++run) {
            const WatchResult result = watchRun(benchMode("pace", server));
            merge(all, result.reported);
            for (const char* pace : DelayPaces)
                addDelays(delays[pace], result, pace);
            all["start_to_pointer"].push_back(first(result.reported, "pace.start.period_ns") /
                                              first(result.reported, "pace.pointer.period_ns"));
        }
        const auto cpuUse = [&all](const std::string& label) {
            const std::string name = "pace." + label + ".";
            return CpuUse{median(all[name + "program_cpu_percent"]),
                          median(all[name + "server_cpu_percent"]),
                          median(all[name + "cpu_percent"])};
        };
        for (const char* label : {"0", "100", "532", "2136", "4801", "8516", "10000", "start"}) {
            const std::string name = std::string("pace.") + label + ".";
            figures.paces.push_back({
                label,
                median(all[name + "count"]),
                median(all[name + "steps"]) * static_cast<double>(CountingStepLength.count()),
                median(all[name + "period_ns"]),
                median(all[name + "pause_ns"]),
                median(all[name + "drawn_per_second"]),
                static_cast<int>(all[name + "period_ns"].size()),
            });
        }
        figures.atStartPace = cpuUse("start");
        figures.inPointerMode = cpuUse("pointer");
        figures.slowRuns = PaceRuns;
        for (const char* pace : DelayPaces)
            figures.delays.push_back(delayFigure(pace, delays[pace]));
        return all;
    }

    // The passes drawn at this pace in the run, phase by phase. The first pass of a phase is
    // left out: it follows the input that set the pace, and at the start pace the set-up,
    // whose drawings may still be on their way to the screen.
    static void addDelays(ScreenDelays& into, const WatchResult& run, const std::string& pace) {
        const std::vector<double>& drawStarts = values(run.reported, "draw_start_ns");
        const std::vector<double>& firsts = values(run.reported, "pace." + pace + ".first_pass");
        const std::vector<double>& lasts = values(run.reported, "pace." + pace + ".last_pass");
        for (std::size_t phase = 0; phase < std::min(firsts.size(), lasts.size()); ++phase)
            addScreenDelays(into, drawStarts, static_cast<std::size_t>(firsts[phase]) + 1,
                            static_cast<std::size_t>(lasts[phase]), run.drawings,
                            programFrameArea());
    }

    void measurePaces(Figures& figures) {
        progress("paces: 3 s start pace, pointer mode, then rounds of counts 0 to 10,000");
        Reports all = slowPaces(x11_, figures.onX11);
        figures.startToPointerRatio = median(all["start_to_pointer"]);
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
                WatchPlan still = plan({selfPath(), "still", mode}, server);
                // Measured from outside, so that nothing wakes the waiting program.
                still.windowAfterReport = "stood_still_ns";
                still.settleSeconds = StillSettleSeconds;
                still.windowSeconds = StillWindowSeconds;
                const WatchResult result = watchRun(still);
                if (!result.windowMeasured)
                    continue;
                const double ns = result.windowSeconds * 1e9;
                program.push_back(100 * result.programCpuNs / ns);
                display.push_back(100 * result.serverCpuNs / ns);
                total.push_back(program.back() + display.back());
                passes.push_back(
                    static_cast<double>(result.reported.count("pass_after_standing_ns")
                                            ? result.reported.at("pass_after_standing_ns").size()
                                            : 0));
                seconds.push_back(result.windowSeconds);
            }
            figures.standingStill.push_back({stand,
                                             {median(program), median(display), median(total)},
                                             median(passes),
                                             median(seconds),
                                             static_cast<int>(total.size())});
        }
    }

    // Passes at count 0, PassCostRuns times; every run's reports go into `all` as well.
    PassCostFigure passCost(const DisplayServer& server, bool offscreen, Reports& all) {
        Reports runs;
        std::vector<double> screenFramesPerPass;
        for (int run = 0; run < PassCostRuns; ++run) {
            WatchPlan passes = benchMode("passes", server);
            if (offscreen)
                passes.environment.push_back("QT_QPA_PLATFORM=offscreen");
            const WatchResult result = watchRun(passes);
            merge(runs, result.reported);
            screenFramesPerPass.push_back(screenFramesInWindow(result));
        }
        merge(all, runs);
        return {median(runs["passes_per_second"]),
                median(runs["cpu_ns_per_pass"]),
                offscreen ? 0 : median(runs["server_cpu_ns_per_pass"]),
                offscreen ? 0 : median(screenFramesPerPass),
                median(runs["beat_passes_per_second"]),
                median(runs["cpu_percent"]),
                PassCostRuns};
    }

    // The frames that reached the screen while the run measured its passes, a pass.
    static double screenFramesInWindow(const WatchResult& run) {
        const double start = first(run.reported, "window_start_ns");
        const double end = first(run.reported, "window_end_ns");
        double area = 0;
        for (const Drawing& drawing : run.drawings)
            if (static_cast<double>(drawing.atNs) >= start &&
                static_cast<double>(drawing.atNs) < end)
                area += drawing.area;
        return area / programFrameArea() / first(run.reported, "window_passes");
    }

    void measurePassCosts(Figures& figures) {
        progress("pass cost at count 0, on Xvfb and offscreen");
        Reports onX;
        figures.onX11.passCost = passCost(x11_, false, onX);
        Reports off;
        figures.offscreen = passCost(x11_, true, off);
        std::vector<double> floor;
        for (int run = 0; run < PassCostRuns; ++run) {
            const WatchResult result = watchRun(plan({selfPath(), "floor-x11"}, x11_));
            floor.push_back(first(result.reported, "program_cpu_ns_per_frame") +
                            first(result.reported, "server_cpu_ns_per_frame"));
        }
        figures.x11FloorCpuNsPerFrame = median(floor);
        figures.x11FloorSamples = PassCostRuns;
        figures.peakAfterSetUpMB = kibToMB(median(onX["vmhwm_after_setup_kib"]));
        figures.peakAfterCountZeroMB = kibToMB(median(onX["vmhwm_end_kib"]));
        passScreenFrames_ = figures.onX11.passCost.screenFramesPerPass;
    }

    // The same runs of the program's window on weston, nested in the same X server, which
    // only now starts so that it takes nothing from the X11 runs.
    void measureOnWayland(Figures& figures) {
        progress("Wayland: weston on the X server, then the paces, the standing beat and the pass "
                 "cost on it");
        const WestonCompositor weston(setup_.errorLog);
        figures.onWayland.platform = "Wayland";
        figures.onWayland.server = weston.server().name;
        slowPaces(weston.server(), figures.onWayland);
        measureStandingStill(weston.server(), figures.onWayland);
        Reports onWeston;
        figures.onWayland.passCost = passCost(weston.server(), false, onWeston);
    }

    static StartupFigure startup(const std::vector<WatchResult>& runs) {
        std::vector<double> qt, decode, paint, total, peak;
        for (const WatchResult& run : runs) {
            const double started = static_cast<double>(run.startedNs);
            const double built = first(run.reported, "qt_started_ns");
            const double decoded = first(run.reported, "decoded_ns");
            const double frame0 = first(run.reported, "frame0_ns");
            qt.push_back((built - started) / 1e6);
            decode.push_back((decoded - built) / 1e6);
            paint.push_back((frame0 - decoded) / 1e6);
            total.push_back((frame0 - started) / 1e6);
            peak.push_back(kibToMB(first(run.reported, "vmhwm_kib")));
        }
        return {median(qt),    median(decode), median(paint),
                median(total), median(peak),   static_cast<int>(runs.size())};
    }

    void measureStartups(Figures& figures) {
        progress("start-up, a process per run, the program and the bare Qt loop in turn");
        std::vector<WatchResult> ours, bare;
        WatchPlan bareToFrameZero = plan({BARE_QT_LOOP_PATH});
        bareToFrameZero.endAfterReport = "vmhwm_kib";
        for (int run = 0; run < StartupRuns; ++run) {
            ours.push_back(watchRun(benchMode("startup", x11_)));
            bare.push_back(watchRun(bareToFrameZero));
        }
        figures.ours = startup(ours);
        figures.bareLoop = startup(bare);
    }

    void measurePlayers(Figures& figures) {
        progress("side by side: the program, the bare Qt loop and the other players");
        const std::vector<Player> all = players(setup_.gifDir);
        std::vector<std::vector<WatchResult>> runs(all.size());
        for (int run = 0; run < PlayerRuns; ++run)
            for (std::size_t i = 0; i < all.size(); ++i)
                runs[i].push_back(watchRun(looping(all[i])));
        for (std::size_t i = 0; i < all.size(); ++i)
            figures.players.push_back(playerFigure(all[i], runs[i]));
    }

    WatchPlan looping(const Player& player) const {
        WatchPlan measured = plan(player.looping);
        // Past the start-up, and for the program past its first 3 s pass.
        measured.settleFrames = 30;
        measured.settleSeconds = 0.5;
        measured.windowSeconds = 2;
        measured.warps = player.warps;
        measured.frameArea = player.frameArea;
        return measured;
    }

    PlayerFigure playerFigure(const Player& player, const std::vector<WatchResult>& runs) {
        std::vector<double> fps, programCpu, xCpu, totalCpu, firstDrawing, peak;
        for (const WatchResult& run : runs) {
            if (!run.windowMeasured)
                continue;
            fps.push_back(run.windowFrames / run.windowSeconds);
            programCpu.push_back(run.programCpuNs / run.windowFrames);
            xCpu.push_back(run.serverCpuNs / run.windowFrames);
            totalCpu.push_back(programCpu.back() + xCpu.back());
            firstDrawing.push_back(run.firstFrameSeconds * 1e3);
            peak.push_back(kibToMB(run.peakKiB));
        }
        const auto [lowest, highest] = std::minmax_element(totalCpu.begin(), totalCpu.end());
        PlayerFigure figure{player.name,
                            median(fps),
                            median(programCpu),
                            median(xCpu),
                            totalCpu.empty() ? NAN : *lowest,
                            totalCpu.empty() ? NAN : *highest,
                            median(firstDrawing),
                            median(peak),
                            false,
                            "",
                            static_cast<int>(fps.size())};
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
        } else {
            WatchPlan finite = plan(player.finite);
            finite.quietSeconds = 1; // gifview stops after its plays, but stays open
            const double shown = watchRun(finite).framesShown;
            figure.showsEveryFrame = shown >= CompletenessFrames - 0.5;
            std::snprintf(evidence, sizeof evidence, "%.0f of %d frames reached the screen", shown,
                          CompletenessFrames);
        }
        figure.everyFrameEvidence = evidence;
    }

    const BenchSetup& setup_;
    DisplayServer x11_;
    double passScreenFrames_ = 0;
};

} // namespace

Figures measureEverything(const BenchSetup& setup) {
    return Bench(setup).run();
}
