// Side by side: the program at count 0, the bare Qt loop and other players, each showing the
// eighteen frames at its shortest delay on the same X server, their frames counted there.

#include "measurements.h"
#include "motion_state.h"
#include "picture_holders.h"
#include "statistics.h"
#include "text_table.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int PlayerRuns = 3;
// Five plays of the eighteen frames: what a player's finite run is asked to show.
constexpr int CompletenessFrames = 90;

// A player as the side-by-side runs it: looping for ever at its shortest delay while it is
// measured, and once more asked for CompletenessFrames frames to see whether all of them
// reach the screen.
struct Player {
    std::string name;
    PlayerRole role;
    std::vector<std::string> looping;
    std::vector<std::string> finite; // empty: the evidence comes from elsewhere
    std::vector<PointerWarp> warps;
    // Pixels that one new frame redraws; 0, the whole window, for players that draw whole
    // pictures.
    double frameArea = 0;
};

std::vector<std::string> framePaths(int plays) {
    std::vector<std::string> paths;
    for (int play = 0; play < plays; ++play)
        for (int i = 0; i < FrameCount; ++i)
            paths.push_back(QUORVANEL_FRAMES_DIR "/" + frameFileName(i));
    return paths;
}

// The program, the bare Qt loop, then the other players, in the table's order.
std::vector<Player> players(const std::string& gifDir) {
    const std::vector<std::string> once = framePaths(1);
    const auto with = [](std::vector<std::string> words, const std::vector<std::string>& more) {
        words.insert(words.end(), more.begin(), more.end());
        return words;
    };
    const std::vector<std::string> mpv{
        "mpv",        "--no-config", "--really-quiet", "--vo=x11",
        "--no-audio", "--untimed",   "--framedrop=no", "--mf-fps=1000"};
    const std::string frames = "mf://" QUORVANEL_FRAMES_DIR "/image*.jpg";
    // feh turns its slideshow off at 0 s; a microsecond is the least it takes.
    const std::vector<std::string> feh{"feh", "-D", "0.000001"};
    return {
        // The program starts at its 3 s pace; two moves to the picture's first pixel (the
        // first may land in the set-up, whose end resets the pace) set count 0.
        {"quorvanel-flyer, count 0",
         PlayerRole::Program,
         {QUORVANEL_PROGRAM_PATH},
         {},
         {{0, 2, 2}, {1, 2, 3}},
         programFrameArea()},
        {"bare Qt loop",
         PlayerRole::BareQtLoop,
         {BARE_QT_LOOP_PATH},
         {BARE_QT_LOOP_PATH, "90"},
         {}},
        {"gifview -a, GIF delay 0",
         PlayerRole::Peer,
         {"gifview", "-a", gifDir + "/wingbeat.gif"},
         {"gifview", "-a", gifDir + "/wingbeat-5-plays.gif"},
         {}},
        {"animate -delay 0",
         PlayerRole::Peer,
         with({"animate", "-delay", "0"}, once),
         with({"animate", "-delay", "0", "-loop", "5"}, once),
         {}},
        {"feh -D 0.000001",
         PlayerRole::Peer,
         with(feh, once),
         with(with(feh, {"--on-last-slide", "quit"}), framePaths(5)),
         {}},
        {"mpv --vo=x11 --untimed",
         PlayerRole::Peer,
         with(mpv, {"--loop-file=inf", frames}),
         with(mpv, {"--loop-file=4", frames}),
         {}},
    };
}

WatchPlan looping(const Bench& bench, const Player& player, int run) {
    WatchPlan measured = bench.plan(player.looping, bench.x11);
    measured.name = runName(player.name, run, PlayerRuns, bench.x11.name);
    // Past the start-up, and for the program past its first 3 s pass.
    measured.settleFrames = 30;
    measured.settleSeconds = 0.5;
    measured.windowSeconds = 2;
    measured.warps = player.warps;
    measured.frameArea = player.frameArea;
    return measured;
}

// Whether every frame the player was asked to show reached the screen.
void completeness(const Bench& bench, const Player& player, double programScreenFramesPerPass,
                  PlayerFigure& figure) {
    if (player.finite.empty()) {
        // The program cannot be told to stop after so many frames; its in-process pass count,
        // held against the frames the X server drew in the same runs, tells instead.
        figure.showsEveryFrame = programScreenFramesPerPass >= 0.99;
        figure.everyFrameEvidence =
            text("%.2f frames on the screen a pass", programScreenFramesPerPass);
        return;
    }
    WatchPlan finite = bench.plan(player.finite, bench.x11);
    finite.name = "the " + player.name + " run of " + std::to_string(CompletenessFrames) +
                  " frames on " + bench.x11.name;
    finite.quietSeconds = 1; // gifview stops after its plays, but stays open
    WatchResult run;
    try {
        run = watchRun(finite);
    } catch (const StartFailure& failure) {
        figure.everyFrameEvidence = failure.what();
        return;
    }
    figure.showsEveryFrame = run.framesShown >= CompletenessFrames - 0.5;
    figure.everyFrameEvidence =
        text("%.0f of %d frames reached the screen", run.framesShown, CompletenessFrames);
    if (endedInFailure(run))
        figure.everyFrameEvidence += "; it " + describeEnd(run);
}

PlayerFigure playerFigure(const Bench& bench, const Player& player,
                          const std::vector<WatchResult>& runs, const std::string& failure,
                          double programScreenFramesPerPass) {
    PlayerFigure figure;
    figure.name = player.name;
    figure.role = player.role;
    figure.failure = failure;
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
    if (figure.failure.empty() && fps.empty())
        figure.failure = player.looping.at(0) + ": no run measured; " + unmeasured;
    if (player.role != PlayerRole::Peer && !figure.failure.empty())
        throw std::runtime_error(figure.failure);
    if (!figure.failure.empty())
        return figure;
    figure.framesPerSecond = median(fps);
    figure.programCpuNsPerFrame = median(programCpu);
    figure.xServerCpuNsPerFrame = median(xCpu);
    const auto [lowest, highest] = std::minmax_element(totalCpu.begin(), totalCpu.end());
    figure.cpuNsPerFrameLow = *lowest;
    figure.cpuNsPerFrameHigh = *highest;
    figure.firstDrawingMs = median(firstDrawing);
    figure.peakMB = median(peak);
    figure.samples = static_cast<int>(fps.size());
    completeness(bench, player, programScreenFramesPerPass, figure);
    return figure;
}

} // namespace

void measurePlayers(const Bench& bench, double programScreenFramesPerPass, Figures& figures) {
    progress("side by side: the program, the bare Qt loop and the other players");
    const std::vector<Player> all = players(bench.setup.gifDir);
    std::vector<std::vector<WatchResult>> runs(all.size());
    std::vector<std::string> failures(all.size());
    for (int run = 0; run < PlayerRuns; ++run)
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (!failures[i].empty())
                continue;
            // One of ours that cannot start stops the benchmark; another player that cannot
            // start is named in the table.
            const bool ours = all[i].role != PlayerRole::Peer;
            try {
                runs[i].push_back(watchRun(looping(bench, all[i], run)));
            } catch (const StartFailure& failure) {
                if (ours)
                    throw;
                failures[i] = failure.what();
            }
            if (ours && !runs[i].empty())
                mustHaveEndedWell(runs[i].back());
        }
    for (std::size_t i = 0; i < all.size(); ++i)
        figures.players.push_back(
            playerFigure(bench, all[i], runs[i], failures[i], programScreenFramesPerPass));
}
