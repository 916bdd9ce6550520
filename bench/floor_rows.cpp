/*
 * Adds the table's section 2a. It writes a row for each measured floor client, then rows that hold
 * the program's CPU, beat and commits against a floor or against its own scale-1 figures. A ratio
 * row passes when the ratio is at most its limit. Everything comes from figures already measured;
 * a floor with 0 samples gets no row.
 */
#include "floor_rows.h"

#include "report_names.h"

#include <cmath>
#include <stdexcept>

namespace {

constexpr double ProgramToFloorLimit = 1.5; // program + server, CPU a shown frame
constexpr double CompositorToFloorLimit = 1.2; // weston alone, at count 0
constexpr double Scale2Limit = 2;           // the program's own CPU, scale 2 : scale 1
// The beat's passes a second may differ from the asked pace by 1 % either way.
constexpr double PaceTolerance = 0.01;
// Commits a second against weston's repaints a second, measured in different runs: 2 % of
// noise between them.
constexpr double CommitsLimit = 1.02;

// CPU ns a frame times frames a second gives CPU ns a second; dividing by 1e9 gives a share of a
// core, and multiplying by 100 gives percent, hence 1e7. For example, 2 ms a frame at 60 frames/s
// gives 2e6 × 60 / 1e7 = 12 %.
double percentOfCore(double nsPerFrame, double framesPerSecond) {
    return nsPerFrame * framesPerSecond / 1e7;
}

double floorNsPerFrame(const FloorFigure& floor) {
    return floor.clientCpuNsPerFrame + floor.serverCpuNsPerFrame;
}

const PaceFigure& paceOn(const ServerFigures& on, const char* label) {
    for (const PaceFigure& pace : on.paces)
        if (pace.label == label)
            return pace;
    throw std::logic_error(std::string("no pace ") + label);
}

void floorRow(TextTable& table, const ServerFigures& on, const char* client,
              const FloorFigure& floor) {
    // 0 samples marks a floor that was not measured on this server.
    if (floor.samples == 0)
        return;
    table.row(text("%s floor client (%s), %s", on.platform.c_str(), client, floor.rate.c_str()),
              text("%.1f frames/s shown, CPU a frame %s + %s %s = %s, %.3f %% of a core [%d]",
                   floor.framesPerSecond, ms(floor.clientCpuNsPerFrame).c_str(),
                   on.server.c_str(), ms(floor.serverCpuNsPerFrame).c_str(),
                   ms(floorNsPerFrame(floor)).c_str(),
                   percentOfCore(floorNsPerFrame(floor), floor.framesPerSecond), floor.samples));
}

void ratioRow(TextTable& table, const std::string& measure, const std::string& program,
              const std::string& reference, double ratio, double limit) {
    // The row passes only when ratio ≤ limit, so a NaN ratio fails, since the comparison is false.
    table.row(measure, text("%s vs %s: %.2f×", program.c_str(), reference.c_str(), ratio),
              text("≤ %g×", limit), true, ratio <= limit);
}

void addX11(TextTable& table, const ServerFigures& x11) {
    const char* client = "18 pixmaps, one CopyArea of the changing part a frame";
    floorRow(table, x11, client, x11.floorAtRefresh);
    floorRow(table, x11, client, x11.floorAtCount8516);
    // At a pace slower than the refresh every pass draws one frame: CPU over the pace's phases,
    // spread over the frames drawn in them.
    const PaceFigure& slow = paceOn(x11, reports::pace::Count8516);
    // This inverts percentOfCore. For example, 5 % of a core at 10 drawn frames/s gives 5e7 ns a
    // second over 10 frames, which is 5 ms a frame.
    const double slowNs = slow.cpu.totalPercent * 1e7 / slow.drawnPerSecond;
    ratioRow(table,
             text("X11, count 8,516 (%.1f frames/s): CPU a drawn frame, program + X",
                  slow.drawnPerSecond),
             ms(slowNs), "floor " + ms(floorNsPerFrame(x11.floorAtCount8516)),
             slowNs / floorNsPerFrame(x11.floorAtCount8516), ProgramToFloorLimit);
    const PassCostFigure& cost = x11.passCost;
    // At count 0 every pass is counted as one drawn frame, and it is held against the floor that
    // draws once a refresh.
    const double countZeroNs = cost.programCpuNsPerPass + cost.serverCpuNsPerPass;
    ratioRow(table,
             text("X11, count 0 (%.1f frames drawn/s): CPU a drawn frame, program + X",
                  cost.passesPerSecond),
             ms(countZeroNs), "floor " + ms(floorNsPerFrame(x11.floorAtRefresh)),
             countZeroNs / floorNsPerFrame(x11.floorAtRefresh), ProgramToFloorLimit);
}

void addWayland(TextTable& table, const ServerFigures& wayland, const PassCostFigure& scale2) {
    const char* client = "18 wl_shm buffers of one pool, damage of the changing part";
    floorRow(table, wayland, client, wayland.floorAtRefresh);
    floorRow(table, wayland, client, wayland.floorInPointerMode);
    floorRow(table, wayland, client, wayland.floorAtStartPace);

    const PassCostFigure& cost = wayland.passCost;
    // The asked rate comes from the count-0 pace's asked period. off is the relative deviation:
    // 995 beat passes against 1000 asked gives -0.5 %, which is within the tolerance.
    const double asked = 1e9 / paceOn(wayland, reports::pace::Count0).askedNs;
    const double off = cost.beatPassesPerSecond / asked - 1;
    table.row("Wayland, count 0: the beat",
              text("%.0f passes/s, asked %.0f (%+.2f %%)", cost.beatPassesPerSecond, asked,
                   off * 100),
              "within ±1 %", true, std::abs(off) <= PaceTolerance);

    const FloorFigure& refresh = wayland.floorAtRefresh;
    // Only weston's CPU is compared here, as percent of a core on both sides.
    const double weston = percentOfCore(cost.serverCpuNsPerPass, cost.passesPerSecond);
    const double westonOnFloor = percentOfCore(refresh.serverCpuNsPerFrame, refresh.framesPerSecond);
    ratioRow(table, "Wayland, count 0: weston's CPU, of a core",
             text("%.3f %%", weston), text("floor %.3f %% (once a refresh)", westonOnFloor),
             weston / westonOnFloor, CompositorToFloorLimit);

    // Weston can show as many frames as it sends frame callbacks to a client that waits for
    // each.
    const double commits = cost.sentPerSecond / refresh.framesPerSecond;
    // For example, 61.2 commits/s against 60 frame callbacks/s gives a ratio of 1.02, exactly at
    // the limit.
    ratioRow(table,
             text("Wayland, count 0: frames committed a second vs weston's repaints (%.3f of "
                  "them reached the screen)",
                  cost.screenFramesPerPass),
             text("%.1f commits/s", cost.sentPerSecond),
             text("floor %.1f frame callbacks/s", refresh.framesPerSecond), commits, CommitsLimit);

    // At the same frame rate the CPU a second holds the same ratio as the CPU a frame.
    const CpuUse& pointer = wayland.inPointerMode;
    // The pointer-mode floor runs at pointer mode's asked pace, so the two percentages are at the
    // same frame rate.
    const double pointerFloor =
        percentOfCore(floorNsPerFrame(wayland.floorInPointerMode),
                      wayland.floorInPointerMode.framesPerSecond);
    ratioRow(table, "Wayland, pointer mode: CPU, program + weston, of a core",
             text("%.3f %%", pointer.totalPercent), text("floor %.3f %%", pointerFloor),
             pointer.totalPercent / pointerFloor, ProgramToFloorLimit);

    // The floor's frames stand alone as the start pace's do: its CPU a frame, a frame each 3 s.
    const double startRate = 1e9 / paceOn(wayland, reports::pace::Start).askedNs;
    const CpuUse& start = wayland.atStartPace;
    // The start-pace floor's CPU a frame, measured at 2 frames/s, is spread over the start pace's
    // asked rate.
    const double startFloor = percentOfCore(floorNsPerFrame(wayland.floorAtStartPace), startRate);
    ratioRow(table, "Wayland, start pace: CPU, program + weston, of a core",
             text("%.4f %%", start.totalPercent),
             text("floor %.4f %% (its CPU a frame at %.2f frames/s)", startFloor, startRate),
             start.totalPercent / startFloor, ProgramToFloorLimit);

    // This compares the program's own CPU only, with weston left out, at scale 2 against scale 1.
    ratioRow(table, "Wayland, output scale 2: the program's own CPU a drawn frame at count 0",
             ms(scale2.programCpuNsPerPass) + text(" (%.1f drawn/s)", scale2.passesPerSecond),
             "its own at scale 1 " + ms(cost.programCpuNsPerPass),
             scale2.programCpuNsPerPass / cost.programCpuNsPerPass, Scale2Limit);
}

} // namespace

// The X11 rows come first, then the Wayland rows, which also use the scale-2 pass cost.
void addFloorRatios(TextTable& table, const Figures& figures) {
    table.section("2a. Floor clients, each a process of its own drawing the beat as cheaply as "
                  "the window system allows, 2 s windows; the program held against them");
    addX11(table, figures.onX11);
    addWayland(table, figures.onWayland, figures.waylandScale2);
}
