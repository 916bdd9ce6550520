/*
 * Turns the collected Figures into the benchmark's printed table: printResultTable writes a
 * heading, then fills one TextTable section after another in a fixed order, from pace fidelity
 * down to draw-to-screen delay, and prints it once at the end. Each section helper formats
 * measured values with text and ms and adds rows. A row with a goal also gets a pass flag,
 * computed here from its figure and one of this file's limit constants. Ratio rows share one
 * layout through ratioRow. Nothing is measured here: every number comes from Figures or from the
 * frame and pacing constants of other headers.
 */
#include "result_table.h"

#include "frame_files.h"
#include "motion_state.h"
#include "pass_pacer.h"
#include "report_names.h"
#include "statistics.h"
#include "text_table.h"

#include <cmath>
#include <utility>

namespace {

// One decoded frame: pixels of 4 bytes; the eighteen of them are the least the program can
// hold.
constexpr double FrameBytes = 4.0 * FrameWidth * FrameHeight;
// The least memory the frames need, in units of 10^6 bytes: FrameCount frames of FrameBytes each,
// which the memory section subtracts from every peak.
constexpr double FramesFloorMB = FrameCount * FrameBytes / 1e6;
// A fraction, not a percent: 0.01 allows ±1 %, and where an error is already in percent it is
// compared against 0.01 × 100.
constexpr double PaceTolerance = 0.01;
constexpr double PeakLimitMB = 55;
// The CPU limits are percentages of one core and are compared strictly: exactly 0.1 % at the start
// pace fails.
constexpr double StartPaceCpuLimitPercent = 0.1;
constexpr double PointerModeCpuLimitPercent = 3;
constexpr double StandingStillCpuLimitPercent = 0.1;
// These are multiples of a reference that a figure may reach and still pass, compared with ≤: with
// 1.10, the first frame may take up to 110 % of the bare loop's time.
constexpr double FirstFrameLimit = 1.10;  // of the bare Qt loop's
constexpr double WaylandPeakLimit = 1.10; // of X11's
constexpr double ScaledPeakLimit = 1.5;   // Wayland at output scale 2, of its own at scale 1
// The program draws at most one frame a refresh, where the players draw every frame as fast as
// they can: its frames a second are the refresh's, and a frame's cost is no fair match either,
// since a loop running flat out spreads its wake-ups over thousands of frames (the floor clients
// of section 2a match that at the refresh). What compares is what showing the beat at its
// quickest costs the machine, program + X, of a core: no more than the cheapest player that
// shows every frame, nor the bare Qt loop; and on the screen it keeps up with the refresh.
constexpr double RefreshShare = 0.95;
// These are goals for ratioRow rows, where the program's figure divided by its reference passes
// when it is at most the limit.
constexpr double ProgramToFloorLimit = 1.5;    // program + server, CPU a shown frame
constexpr double CompositorToFloorLimit = 1.2; // weston alone, at count 0
constexpr double Scale2Limit = 2;              // the program's own CPU, scale 2 : scale 1
constexpr double Scale15Limit = 1.5;           // the same, QT_SCALE_FACTOR=1.5 : scale 1
// Commits a second against weston's repaints a second, measured in different runs: 2 % of
// noise between them.
constexpr double CommitsLimit = 1.02;

// Gives the signed percent by which a measure misses what was asked: 10.1 ms against 10 ms gives
// about +1.0, and 9.9 ms gives about −1.0.
double percentOff(double measured, double asked) {
    return (measured / asked - 1) * 100;
}

std::string paceMeasure(const PaceFigure& pace) {
    // The asked period is divided by CountingStepLength's tick count to give steps; a result of
    // exactly 1 drops the plural s.
    const double steps = pace.askedNs / static_cast<double>(CountingStepLength.count());
    const char* how = pace.label == reports::pace::Start ? ", start pace" : "";
    return text("count %.1f (%.0f step%s%s)", pace.count, steps, steps == 1 ? "" : "s", how);
}

// over names the span the percentages cover, and slowRuns is the number of runs behind them.
std::string cpuUse(const CpuUse& use, const ServerFigures& on, const char* over) {
    return text("%.4f %% of one core (program %.4f + %s %.4f), over %s [%d runs]", use.totalPercent,
                use.programPercent, on.server.c_str(), use.serverPercent, over, on.slowRuns);
}

void addSlowPaceCpu(TextTable& table, const ServerFigures& on) {
    const auto measure = [&on](const char* what) {
        return text("%s, %s: CPU %s, program + %s", on.platform.c_str(), on.server.c_str(), what,
                    on.server.c_str());
    };
    // measure prefixes each label with the platform and server names, and the same server name
    // appears again in the value's breakdown.
    table.row(measure("at the start pace"), cpuUse(on.atStartPace, on, "3 passes (9 s)"), "< 0.1 %",
              true, on.atStartPace.totalPercent < StartPaceCpuLimitPercent);
    table.row(measure("in pointer mode, beat running"), cpuUse(on.inPointerMode, on, "5 s"),
              "< 3 %", true, on.inPointerMode.totalPercent < PointerModeCpuLimitPercent);
    // Each standing-still figure gets its own row against the same 0.1 % limit; an empty list adds
    // no rows.
    for (const StillFigure& still : on.standingStill)
        table.row(measure(still.stand.c_str()),
                  text("%.4f %% of one core (program %.4f + %s %.4f) over %.1f s, %.0f passes "
                       "after the stop [%d runs]",
                       still.use.totalPercent, still.use.programPercent, on.server.c_str(),
                       still.use.serverPercent, still.windowSeconds, still.passes, still.samples),
                  "< 0.1 %", true, still.use.totalPercent < StandingStillCpuLimitPercent);
}

void addPaces(TextTable& table, const Figures& figures) {
    table.section("1. Pace fidelity: real passes of the window on Xvfb (xcb) and on weston "
                  "(wayland), drawing and pumping included; pass = pause to pause, over the passes "
                  "each drawn frame stands for (one a refresh at the quicker paces). CPU on X11 "
                  "and on Wayland");
    // X11 first, then Wayland, each in the order its paces were collected.
    for (const ServerFigures* on : {&figures.onX11, &figures.onWayland}) {
        for (const PaceFigure& pace : on->paces) {
            // Asked 10 ms and measured 10.05 ms gives +0.5 %, which passes because |0.5| ≤ 0.01 ×
            // 100.
            const double error = percentOff(pace.periodNs, pace.askedNs);
            table.row(on->platform + ", " + paceMeasure(pace),
                      text("asked %s, pass %s (%+.2f %%): beat %.1f frames/s, %.1f drawn/s; "
                           "pause alone %s (%+.2f %%) [%d]",
                           ms(pace.askedNs).c_str(), ms(pace.periodNs).c_str(), error,
                           1e9 / pace.periodNs, pace.drawnPerSecond, ms(pace.pauseNs).c_str(),
                           percentOff(pace.pauseNs, pace.askedNs), pace.samples),
                      "pass within ±1 % of asked", true, std::abs(error) <= PaceTolerance * 100);
        }
    }
    // The asked ratio comes from X11's start and count-10,000 paces and is only shown beside the
    // measured one; the check uses the measured ratio alone.
    const double askedRatio = figures.onX11.pace(reports::pace::Start).askedNs /
                              figures.onX11.pace(reports::pace::Count10000).askedNs;
    // startToPointerRatio is read as a percent: a value from 99 to 101 passes, because |ratio /
    // 100 − 1| must be at most 0.01.
    table.row("start pace : pointer-mode pass",
              text("%.3f (asked %.3f) [%d runs]", figures.startToPointerRatio, askedRatio,
                   figures.onX11.slowRuns),
              "100 ± 1 %", true, std::abs(figures.startToPointerRatio / 100 - 1) <= PaceTolerance);
    for (const ServerFigures* on : {&figures.onX11, &figures.onWayland})
        addSlowPaceCpu(table, *on);
}

void addPassCosts(TextTable& table, const Figures& figures) {
    table.section("2. Pass cost at count 0, in-process pass count, 2 s windows; screen frames "
                  "counted on the X server (Damage) in the same windows");
    // Each pair gives a row label and the figures to show, in this order; these rows get no goal,
    // so they never fail.
    for (const auto& [name, on] :
         {std::pair{"xcb on Xvfb", &figures.onX11},
          std::pair{"wayland on weston (an X client of Xvfb)", &figures.onWayland}}) {
        const PassCostFigure& cost = on->passCost;
        // CPU per drawn frame is shown as the program's share, the server's share and their sum,
        // all taken from the pass cost run.
        table.row(name, text("beat %.0f passes/s drawn as %.1f frames/s, CPU a drawn frame %s + "
                             "%s %s = %s, %.3f screen frames a drawn frame, %.2f %% of a core "
                             "[%d]",
                             cost.beatPassesPerSecond, cost.passesPerSecond,
                             ms(cost.programCpuNsPerPass).c_str(), on->server.c_str(),
                             ms(cost.serverCpuNsPerPass).c_str(),
                             ms(cost.programCpuNsPerPass + cost.serverCpuNsPerPass).c_str(),
                             cost.screenFramesPerPass, cost.cpuPercent, cost.samples));
    }
    // The scale-2 row shows the same kind of figures with fewer fields and no goal.
    const PassCostFigure& scale2 = figures.waylandScale2;
    table.row("wayland on weston at output scale 2",
              text("beat %.0f passes/s drawn as %.1f frames/s, CPU a drawn frame %s + weston %s, "
                   "%.3f screen frames a drawn frame [%d]",
                   scale2.beatPassesPerSecond, scale2.passesPerSecond,
                   ms(scale2.programCpuNsPerPass).c_str(), ms(scale2.serverCpuNsPerPass).c_str(),
                   scale2.screenFramesPerPass, scale2.samples));
    // The offscreen row has no display server, so it shows only the program's frames a second and
    // its CPU per pass.
    const PassCostFigure& off = figures.offscreen;
    table.row("offscreen platform", text("%.0f frames/s, CPU a pass %s [%d]", off.passesPerSecond,
                                         ms(off.programCpuNsPerPass).c_str(), off.samples));
}

// A floor client's cost per frame: its own CPU and the display server's, added together.
double floorNsPerFrame(const FloorFigure& floor) {
    return floor.clientCpuNsPerFrame + floor.serverCpuNsPerFrame;
}

void floorRow(TextTable& table, const ServerFigures& on, const char* client,
              const FloorFigure& floor) {
    // A floor with no samples is left out, not shown as zeros.
    if (floor.samples == 0)
        return;
    table.row(text("%s floor client (%s), %s", on.platform.c_str(), client, floor.rate.c_str()),
              text("%.1f frames/s shown, CPU a frame %s + %s %s = %s, %.3f %% of a core [%d]",
                   floor.framesPerSecond, ms(floor.clientCpuNsPerFrame).c_str(), on.server.c_str(),
                   ms(floor.serverCpuNsPerFrame).c_str(), ms(floorNsPerFrame(floor)).c_str(),
                   percentOfCoreAt(floorNsPerFrame(floor), floor.framesPerSecond), floor.samples));
}

void ratioRow(TextTable& table, const std::string& measure, const std::string& program,
              const std::string& reference, double ratio, double limit) {
    // The goal is printed with %g, so 1.5 shows as "≤ 1.5×" and 2 as "≤ 2×"; the row passes when
    // the ratio is at most the limit.
    table.row(measure, text("%s vs %s: %.2f×", program.c_str(), reference.c_str(), ratio),
              text("≤ %g×", limit), true, ratio <= limit);
}

// The program's own CPU a drawn frame at count 0 on a scaled screen against its own at scale 1:
// more device pixels to draw may cost more, in proportion to the scale at most.
void scaledCpuRow(TextTable& table, const std::string& measure, const PassCostFigure& scaled,
                  const PassCostFigure& unscaled, double limit) {
    // Compares the scaled run's program CPU per pass with the unscaled run's: 3 ms against 2 ms
    // gives 1.50×, which meets a 1.5 limit.
    ratioRow(table, measure,
             ms(scaled.programCpuNsPerPass) + text(" (%.1f drawn/s)", scaled.passesPerSecond),
             "its own at scale 1 " + ms(unscaled.programCpuNsPerPass),
             scaled.programCpuNsPerPass / unscaled.programCpuNsPerPass, limit);
}

// The floor clients as rows of their own, and the program held against them: each ratio row
// gives the program's figure, the floor's, their ratio and the goal.
void addX11FloorRatios(TextTable& table, const ServerFigures& x11, const PassCostFigure& scale15) {
    const char* client = "18 pixmaps, one CopyArea of the changing part a frame";
    floorRow(table, x11, client, x11.floorAtRefresh);
    floorRow(table, x11, client, x11.floorAtCount8516);
    // At a pace slower than the refresh every pass draws one frame: CPU over the pace's phases,
    // spread over the frames drawn in them.
    const PaceFigure& slow = x11.pace(reports::pace::Count8516);
    // The slow pace's total CPU percent and its drawn rate give a CPU cost per frame, so it can be
    // held against the floor run at the same count.
    const double slowNs = cpuNsPerFrameAt(slow.cpu.totalPercent, slow.drawnPerSecond);
    ratioRow(table,
             text("X11, count 8,516 (%.1f frames/s): CPU a drawn frame, program + X",
                  slow.drawnPerSecond),
             ms(slowNs), "floor " + ms(floorNsPerFrame(x11.floorAtCount8516)),
             slowNs / floorNsPerFrame(x11.floorAtCount8516), ProgramToFloorLimit);
    const PassCostFigure& cost = x11.passCost;
    // At count 0 the pass cost run already gives CPU per drawn pass, so the program's and server's
    // figures are just added, with no conversion as at the slow pace.
    const double countZeroNs = cost.programCpuNsPerPass + cost.serverCpuNsPerPass;
    ratioRow(table,
             text("X11, count 0 (%.1f frames drawn/s): CPU a drawn frame, program + X",
                  cost.passesPerSecond),
             ms(countZeroNs), "floor " + ms(floorNsPerFrame(x11.floorAtRefresh)),
             countZeroNs / floorNsPerFrame(x11.floorAtRefresh), ProgramToFloorLimit);

    // Scale 1.5 is held against the same unscaled X11 pass cost used in the row above.
    scaledCpuRow(table, "X11, QT_SCALE_FACTOR=1.5: the program's own CPU a drawn frame at count 0",
                 scale15, cost, Scale15Limit);
}

void addWaylandFloorRatios(TextTable& table, const ServerFigures& wayland,
                           const PassCostFigure& scale2) {
    const char* client = "18 wl_shm buffers of one pool, damage of the changing part";
    floorRow(table, wayland, client, wayland.floorAtRefresh);
    floorRow(table, wayland, client, wayland.floorInPointerMode);
    floorRow(table, wayland, client, wayland.floorAtStartPace);

    const PassCostFigure& cost = wayland.passCost;
    // The count-0 beat is checked against the rate asked for count 0, with the same ±1 % as the
    // paces: 995 passes/s against 1,000 asked is −0.50 % and passes.
    const double asked = wayland.pace(reports::pace::Count0).askedPerSecond();
    const double off = cost.beatPassesPerSecond / asked - 1;
    table.row(
        "Wayland, count 0: the beat",
        text("%.0f passes/s, asked %.0f (%+.2f %%)", cost.beatPassesPerSecond, asked, off * 100),
        "within ±1 %", true, std::abs(off) <= PaceTolerance);

    const FloorFigure& refresh = wayland.floorAtRefresh;
    // The compositor's share of a core at count 0, from its CPU per pass at the passes drawn a
    // second, is set against its share while serving the floor client at the refresh.
    const double weston = percentOfCoreAt(cost.serverCpuNsPerPass, cost.passesPerSecond);
    const double westonOnFloor =
        percentOfCoreAt(refresh.serverCpuNsPerFrame, refresh.framesPerSecond);
    ratioRow(table, "Wayland, count 0: weston's CPU, of a core", text("%.3f %%", weston),
             text("floor %.3f %% (once a refresh)", westonOnFloor), weston / westonOnFloor,
             CompositorToFloorLimit);

    // Weston can show as many frames as it sends frame callbacks to a client that waits for
    // each.
    const double commits = cost.sentPerSecond / refresh.framesPerSecond;
    ratioRow(table,
             text("Wayland, count 0: frames committed a second vs weston's repaints (%.3f of "
                  "them reached the screen)",
                  cost.screenFramesPerPass),
             text("%.1f commits/s", cost.sentPerSecond),
             text("floor %.1f frame callbacks/s", refresh.framesPerSecond), commits, CommitsLimit);

    // At the same frame rate the CPU a second holds the same ratio as the CPU a frame.
    const CpuUse& pointer = wayland.inPointerMode;
    // The floor's CPU per frame at its own frame rate becomes a percent of a core, to match the
    // program's total percent in pointer mode.
    const double pointerFloor = percentOfCoreAt(floorNsPerFrame(wayland.floorInPointerMode),
                                                wayland.floorInPointerMode.framesPerSecond);
    ratioRow(table, "Wayland, pointer mode: CPU, program + weston, of a core",
             text("%.3f %%", pointer.totalPercent), text("floor %.3f %%", pointerFloor),
             pointer.totalPercent / pointerFloor, ProgramToFloorLimit);

    // The floor's frames stand alone as the start pace's do: its CPU a frame, a frame each 3 s.
    const double startRate = wayland.pace(reports::pace::Start).askedPerSecond();
    const CpuUse& start = wayland.atStartPace;
    // The floor's cost per frame is priced at the start pace's asked rate, not at a measured rate,
    // so both sides count the same frames a second.
    const double startFloor = percentOfCoreAt(floorNsPerFrame(wayland.floorAtStartPace), startRate);
    ratioRow(table, "Wayland, start pace: CPU, program + weston, of a core",
             text("%.4f %%", start.totalPercent),
             text("floor %.4f %% (its CPU a frame at %.2f frames/s)", startFloor, startRate),
             start.totalPercent / startFloor, ProgramToFloorLimit);

    scaledCpuRow(table, "Wayland, output scale 2: the program's own CPU a drawn frame at count 0",
                 scale2, cost, Scale2Limit);
}

void addFloorRatios(TextTable& table, const Figures& figures) {
    table.section("2a. Floor clients, each a process of its own drawing the beat as cheaply as "
                  "the window system allows, 2 s windows; the program held against them");
    addX11FloorRatios(table, figures.onX11, figures.x11Scale15);
    addWaylandFloorRatios(table, figures.onWayland, figures.waylandScale2);
}

std::string startupValue(const StartupFigure& startup) {
    return text("Qt start %.1f + decoding %.1f + first paint %.1f ms; total %.1f ms [%d]",
                startup.qtStartMs, startup.decodeMs, startup.paintMs, startup.totalMs,
                startup.samples);
}

void addStartups(TextTable& table, const Figures& figures) {
    table.section("3. Start-up: process start to frame 0 on the screen (after an X round trip), "
                  "a process a run, warm cache");
    table.row("quorvanel-flyer", startupValue(figures.ours));
    table.row("bare Qt loop", startupValue(figures.bareLoop));
    // share is the program's total over the bare loop's: 210 ms against 200 ms is 105 % and
    // passes, and anything above 110 % fails.
    const double share = figures.ours.totalMs / figures.bareLoop.totalMs;
    table.row("first frame, program : bare Qt loop", text("%.1f %%", share * 100), "≤ 110 %", true,
              share <= FirstFrameLimit);
}

void addMemory(TextTable& table, const Figures& figures) {
    // The heading computes the frame floor from the frame constants, so every "floor +" figure
    // below moves with them.
    table.section(text("4. Peak resident memory (VmHWM); floor: %d frames × %d × %d × 4 B = "
                       "%.1f MB",
                       FrameCount, FrameWidth, FrameHeight, FramesFloorMB));
    // Each peak is shown with its excess over the frames' floor; a peak below the floor shows a
    // negative excess.
    const auto overFloor = [](double mb) {
        return text("%.1f MB (floor + %.1f MB)", mb, mb - FramesFloorMB);
    };
    table.row("program after the set-up", overFloor(figures.peakAfterSetUpMB), "< 55 MB", true,
              figures.peakAfterSetUpMB < PeakLimitMB);
    const MemoryFigure& x11 = figures.onX11.memory;
    table.row("program after 2 s at count 0, X11", overFloor(x11.peakMB), "< 55 MB", true,
              x11.peakMB < PeakLimitMB);
    const auto againstX11 = [&](const MemoryFigure& memory) {
        return text("%s, %.2f× X11's", overFloor(memory.peakMB).c_str(),
                    memory.peakMB / x11.peakMB);
    };
    const MemoryFigure& wayland = figures.onWayland.memory;
    // Wayland passes at up to 1.10 × X11's peak: 43 MB against X11's 40 MB passes.
    table.row("program after 2 s at count 0, Wayland", againstX11(wayland), "within 10 % of X11's",
              true, wayland.peakMB <= WaylandPeakLimit * x11.peakMB);
    // X11's figure is at scale 1: the goal at scale 2 is the next row's.
    table.row("program after 2 s at count 0, Wayland at output scale 2",
              againstX11(figures.waylandScale2Memory));
    // Wayland at scale 2 against Wayland at scale 1, passing up to 1.5×; 60 MB against 45 MB is
    // 1.33×.
    const double scale2Ratio = figures.waylandScale2Memory.peakMB / figures.onWayland.memory.peakMB;
    table.row("program after 2 s at count 0, Wayland at output scale 2 against scale 1",
              text("%.1f MB vs %.1f MB: %.2f×", figures.waylandScale2Memory.peakMB,
                   figures.onWayland.memory.peakMB, scale2Ratio),
              text("≤ %.1f×", ScaledPeakLimit), true, scale2Ratio <= ScaledPeakLimit);
    // The shared-memory and X pixmap rows are shown for information only, with no goal.
    table.row("shm buffers (Rss of the memfd, /dev/shm and SysV mappings in /proc/PID/smaps)",
              text("X11 %.1f MB, Wayland %.1f MB, Wayland at scale 2 %.1f MB", x11.shmMB,
                   figures.onWayland.memory.shmMB, figures.waylandScale2Memory.shmMB));
    table.row("X server: the program's pixmaps (X-Resource, QueryClientPixmapBytes)",
              text("%.1f MB", figures.xPixmapMB));
    table.row("program at frame 0", overFloor(figures.ours.peakMB));
    table.row("bare Qt loop at frame 0", overFloor(figures.bareLoop.peakMB));
}

double cpuPerFrame(const PlayerFigure& player) {
    return player.programCpuNsPerFrame + player.xServerCpuNsPerFrame;
}

// What showing the beat costs a second, player + X, in % of one core.
double showingPercent(const PlayerFigure& player) {
    // The cost per frame is turned into a share of one core at the player's own frames a second,
    // so players running at different rates can be compared.
    return percentOfCoreAt(cpuPerFrame(player), player.framesPerSecond);
}

void addPlayers(TextTable& table, const Figures& figures) {
    table.section("5, 6. Side by side on the same Xvfb, 2 s windows: frames counted on the X "
                  "server (Damage), CPU a frame = program + X; the program draws at most one "
                  "frame a refresh, the others every frame as fast as they can");
    // The program's own player figure; its CPU per frame is the numerator of every player's
    // "ours/this" ratio.
    const PlayerFigure& ours = figures.player(PlayerRole::Program);
    const PlayerFigure* cheapestPeer = nullptr;
    for (const PlayerFigure& player : figures.players) {
        if (!player.failure.empty()) {
            // A player that could not start, or never showed a measured window, has no figures.
            table.row(player.name, player.failure);
            continue;
        }
        table.row(player.name,
                  text("%.0f fps, CPU a frame %s + X %s = %s (runs %.3f to %.3f), first drawing "
                       "%.0f ms, %.1f MB, every frame: %s (%s), CPU a frame ours/this %.2f× [%d]",
                       player.framesPerSecond, ms(player.programCpuNsPerFrame).c_str(),
                       ms(player.xServerCpuNsPerFrame).c_str(), ms(cpuPerFrame(player)).c_str(),
                       player.cpuNsPerFrameLow / 1e6, player.cpuNsPerFrameHigh / 1e6,
                       player.firstDrawingMs, player.peakMB, player.showsEveryFrame ? "yes" : "NO",
                       player.everyFrameEvidence.c_str(), cpuPerFrame(ours) / cpuPerFrame(player),
                       player.samples));
        // The cheapest peer is chosen by share of a core, not by CPU per frame, and only among
        // peers shown to display every frame; players that failed were already skipped.
        if (player.role == PlayerRole::Peer && player.showsEveryFrame &&
            (!cheapestPeer || showingPercent(player) < showingPercent(*cheapestPeer)))
            cheapestPeer = &player;
    }
    const double refresh = figures.onX11.refreshHz;
    // The program's frames on the screen must reach 95 % of X11's refresh: at 60 Hz, 57 frames/s
    // passes.
    table.row("program frames/s on the screen vs the refresh",
              text("%.1f vs %.1f Hz", ours.framesPerSecond, refresh), "≥ 95 % of the refresh", true,
              ours.framesPerSecond >= RefreshShare * refresh);
    const double oursCpu = showingPercent(ours);
    // When no peer qualifies, the row still shows its goal but gets no pass flag.
    if (cheapestPeer)
        table.row("program CPU (+ X) vs cheapest player showing every frame, of a core",
                  text("%.2f %% vs %.2f %% (%s)", oursCpu, showingPercent(*cheapestPeer),
                       cheapestPeer->name.c_str()),
                  "≤ the cheapest", true, oursCpu <= showingPercent(*cheapestPeer));
    else
        table.row("program CPU (+ X) vs cheapest player showing every frame, of a core",
                  "no player showed every frame", "≤ the cheapest");
    const PlayerFigure& bare = figures.player(PlayerRole::BareQtLoop);
    table.row("program CPU (+ X) vs bare Qt loop, of a core",
              text("%.2f %% vs %.2f %%", oursCpu, showingPercent(bare)), "≤ bare", true,
              oursCpu <= showingPercent(bare));
}

std::string delayPace(const DelayFigure& delay) {
    // Gives the row label for each delay pace: the start pace, count 0, or any other count, which
    // is described as set by the pointer at bottom-right.
    if (delay.pace == reports::pace::Start)
        return "start pace";
    if (delay.pace == reports::pace::Count0)
        return "count 0";
    return "count " + delay.pace + ", pointer at bottom-right";
}

void addDelays(TextTable& table, const Figures& figures) {
    table.section("7. Draw-to-screen delay: pass starts drawing (after its pump) to the X "
                  "server's Damage report of its frame reaching the benchmark, one clock");
    for (const ServerFigures* on : {&figures.onX11, &figures.onWayland}) {
        for (const DelayFigure& delay : on->delays) {
            // At the slow paces a frame must be on the screen within its own pass; at count 0,
            // where frames are paired with the screen's drawings by time, the figure says how far
            // the screen lags behind the passes, and how many frames a newer one replaced first.
            const bool checked = delay.pace != reports::pace::Count0;
            // Each pass counts once here: measured, never seen on the screen, or replaced by a
            // newer frame first; 90 measured, 0 unseen and 10 replaced give "of 100".
            const int passes = delay.samples + delay.unseen + delay.replaced;
            // Only the worst lateness is shown, as the time after the next pass's start, and only
            // when at least one frame was late.
            std::string late =
                delay.late > 0
                    ? text(", the latest %.3f ms after the next pass's start", delay.latestLateMs)
                    : "";
            if (!checked)
                late += text("; replaced before a repaint: %d", delay.replaced);
            // A checked row passes only with no late frame, no unseen frame and at least one
            // sample; at count 0 the flag is still computed, but the row is unchecked and has no
            // goal.
            table.row(text("%s, %s (pass %.3f ms)", on->platform.c_str(), delayPace(delay).c_str(),
                           delay.periodMs),
                      text("median %.3f ms, 95th %% %.3f ms, max %.3f ms; on the screen within "
                           "its pass: %d of %d%s [%d]",
                           delay.medianMs, delay.p95Ms, delay.maxMs, delay.samples - delay.late,
                           passes, late.c_str(), delay.samples),
                      checked ? "every frame within its pass" : "", checked,
                      delay.late == 0 && delay.unseen == 0 && delay.samples > 0);
        }
    }
}

} // namespace

// Sections are added in their numbered order, and each helper only appends rows, so the whole
// table is printed at once by the final call.
void printResultTable(const Figures& figures, std::FILE* out) {
    std::fprintf(out, "Quorvanel Flyer benchmark on %s, %s\n\n", figures.machine.c_str(),
                 figures.date.c_str());
    TextTable table;
    addPaces(table, figures);
    addPassCosts(table, figures);
    addFloorRatios(table, figures);
    addStartups(table, figures);
    addMemory(table, figures);
    addPlayers(table, figures);
    addDelays(table, figures);
    table.print(out);
}
