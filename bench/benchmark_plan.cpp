#include "benchmark_plan.h"

#include "pass_pacer.h"
#include "player_list.h"
#include "watched_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

namespace {

using Reports = std::map<std::string, std::vector<double>>;

// Enough runs for a median that one disturbance of the shared machine cannot move, within
// about five minutes in all.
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

double first(const Reports& reports, const std::string& name) {
    const auto found = reports.find(name);
    return found == reports.end() || found->second.empty() ? NAN : found->second.front();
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

class Bench {
public:
    explicit Bench(const BenchSetup& setup) : setup_(setup) {}

    Figures run() {
        Figures figures{};
        measurePaces(figures);
        measureStandingStill(figures, xServer());
        measurePassCosts(figures);
        measureStartups(figures);
        measurePlayers(figures);
        return figures;
    }

private:
    DisplayServer xServer() const { return {"X", setup_.xServer, {}}; }

    WatchPlan plan(std::vector<std::string> command) const {
        return planOn(xServer(), std::move(command));
    }

    WatchPlan planOn(const DisplayServer& server, std::vector<std::string> command) const {
        WatchPlan plan;
        plan.command = std::move(command);
        plan.xServer = server.pid;
        plan.errorLog = setup_.errorLog;
        plan.environment = server.environment;
        plan.environment.push_back("QUORVANEL_BENCH_XSERVER_PID=" + std::to_string(server.pid));
        return plan;
    }

    static std::string selfPath() {
        return std::filesystem::read_symlink("/proc/self/exe").string();
    }

    WatchPlan benchMode(const char* mode) const {
        WatchPlan program = plan({selfPath(), mode});
        program.frameShare = programFrameShare();
        return program;
    }

    void measurePaces(Figures& figures) {
        progress("paces: 3 s start pace, pointer mode, then rounds of counts 0 to 10,000");
        Reports all;
        std::vector<double> ratios;
        for (int run = 0; run < PaceRuns; ++run) {
            const Reports reported = watchRun(benchMode("pace")).reported;
            merge(all, reported);
            ratios.push_back(first(reported, "pace.start.period_ns") /
                             first(reported, "pace.pointer.period_ns"));
        }
        for (const char* label : {"0", "100", "2136", "8516", "10000", "start"}) {
            const std::string name = std::string("pace.") + label + ".";
            figures.paces.push_back({
                label,
                median(all[name + "count"]),
                median(all[name + "steps"]) * static_cast<double>(CountingStepLength.count()),
                median(all[name + "period_ns"]),
                median(all[name + "pause_ns"]),
                static_cast<int>(all[name + "period_ns"].size()),
            });
        }
        const auto cpuUse = [&all](const std::string& label) {
            const std::string name = "pace." + label + ".";
            return CpuUse{median(all[name + "program_cpu_percent"]),
                          median(all[name + "x_cpu_percent"]), median(all[name + "cpu_percent"])};
        };
        figures.atStartPace = cpuUse("start");
        figures.inPointerMode = cpuUse("pointer");
        figures.startToPointerRatio = median(ratios);
        figures.slowRuns = PaceRuns;
    }

    void measureStandingStill(Figures& figures, const DisplayServer& server) {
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
                WatchPlan still = planOn(server, {selfPath(), "still", mode});
                // Measured from outside, so that nothing wakes the waiting program.
                still.windowAfterReport = "stood_still_ns";
                still.settleSeconds = StillSettleSeconds;
                still.windowSeconds = StillWindowSeconds;
                const WatchResult result = watchRun(still);
                if (!result.windowMeasured)
                    continue;
                const double ns = result.windowSeconds * 1e9;
                program.push_back(100 * result.programCpuNs / ns);
                display.push_back(100 * result.xServerCpuNs / ns);
                total.push_back(program.back() + display.back());
                passes.push_back(
                    static_cast<double>(result.reported.count("pass_after_standing_ns")
                                            ? result.reported.at("pass_after_standing_ns").size()
                                            : 0));
                seconds.push_back(result.windowSeconds);
            }
            figures.standingStill.push_back({stand,
                                             server.name,
                                             {median(program), median(display), median(total)},
                                             median(passes),
                                             median(seconds),
                                             static_cast<int>(total.size())});
        }
    }

    PassCostFigure passCost(bool offscreen, Reports& all) {
        Reports runs;
        std::vector<double> screenFramesPerPass;
        for (int run = 0; run < PassCostRuns; ++run) {
            WatchPlan passes = benchMode("passes");
            if (offscreen)
                passes.environment.push_back("QT_QPA_PLATFORM=offscreen");
            const WatchResult result = watchRun(passes);
            merge(runs, result.reported);
            screenFramesPerPass.push_back(result.framesShown /
                                          first(result.reported, "passes_total"));
        }
        merge(all, runs);
        return {median(runs["passes_per_second"]), median(runs["cpu_ns_per_pass"]),
                offscreen ? 0 : median(runs["x_cpu_ns_per_pass"]),
                offscreen ? 0 : median(screenFramesPerPass), PassCostRuns};
    }

    void measurePassCosts(Figures& figures) {
        progress("pass cost at count 0, on Xvfb and offscreen");
        Reports onX;
        figures.onXcb = passCost(false, onX);
        Reports off;
        figures.offscreen = passCost(true, off);
        figures.peakAfterSetUpMB = kibToMB(median(onX["vmhwm_after_setup_kib"]));
        figures.peakAfterCountZeroMB = kibToMB(median(onX["vmhwm_end_kib"]));
        passScreenFrames_ = figures.onXcb.screenFramesPerPass;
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
            ours.push_back(watchRun(benchMode("startup")));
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
        measured.frameShare = player.frameShare;
        return measured;
    }

    PlayerFigure playerFigure(const Player& player, const std::vector<WatchResult>& runs) {
        std::vector<double> fps, programCpu, xCpu, totalCpu, firstDrawing, peak;
        for (const WatchResult& run : runs) {
            if (!run.windowMeasured)
                continue;
            fps.push_back(run.windowFrames / run.windowSeconds);
            programCpu.push_back(run.programCpuNs / run.windowFrames);
            xCpu.push_back(run.xServerCpuNs / run.windowFrames);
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
    double passScreenFrames_ = 0;
};

} // namespace

Figures measureEverything(const BenchSetup& setup) {
    return Bench(setup).run();
}
