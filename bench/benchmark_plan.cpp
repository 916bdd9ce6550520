#include "benchmark_plan.h"

#include "measurements.h"
#include "report_names.h"
#include "statistics.h"
#include "weston_compositor.h"

#include <string>

namespace {

// The floor client stands in for the start pace (a frame every 3 s) with a frame every 0.5 s:
// each frame is still shown alone, long after the one before, and the 2 s windows hold a few.
// Its CPU a frame, spread over 3 s, gives its CPU at the start pace; what both processes spend
// idle between frames, nothing but a wait in poll, is left out.
constexpr double StartPaceStandInFramesPerSecond = 2;

// Pass cost on X11, at scale 1 and at Qt's scale of 1.5, and offscreen, and the X11 floor
// client at the program's refresh and at count 8,516's pace.
void measureX11PassCosts(const Bench& bench, Figures& figures) {
    progress("pass cost at count 0, on Xvfb at scale 1 and at QT_SCALE_FACTOR=1.5, and "
             "offscreen; the X11 floor client");
    ServerFigures& on = figures.onX11;
    const PassCostMeasured onX = measurePassCost(bench, bench.x11, false, 1);
    on.passCost = onX.cost;
    on.memory = onX.memory;
    // Straight after the scale-1 runs, so that the two are held against each other on a machine
    // as busy as it was then.
    figures.x11Scale15 = measurePassCost(bench, bench.x11, false, 1.5, ScaledBy::Qt).cost;
    figures.offscreen = measurePassCost(bench, bench.x11, true, 1).cost;
    figures.xPixmapMB = kibToMB(onX.median(reports::XPixmapKib));
    figures.peakAfterSetUpMB = kibToMB(onX.median(reports::VmHwmAfterSetUpKib));
    // X11 has no frame callback: the floor shows a frame at the refresh the program's loop
    // takes the screen's to be.
    on.refreshHz = onX.median(reports::RefreshHz);
    on.floorAtRefresh =
        measureFloor(bench, reports::mode::FloorX11, bench.x11, std::to_string(on.refreshHz),
                     "once a refresh (" + perSecond(on.refreshHz) + ")");
    const double slow = on.pace(reports::pace::Count8516).askedPerSecond();
    on.floorAtCount8516 = measureFloor(bench, reports::mode::FloorX11, bench.x11,
                                       std::to_string(slow), perSecond(slow));
}

// The same runs of the program's window on weston, nested in the same X server, which only now
// starts so that it takes nothing from the X11 runs.
void measureOnWayland(const Bench& bench, Figures& figures) {
    progress("Wayland: weston on the X server, then the paces, the standing beat and the pass "
             "cost on it");
    {
        const WestonCompositor weston(bench.setup.errorLog, 1);
        const DisplayServer& server = weston.server();
        ServerFigures& on = figures.onWayland;
        on.platform = "Wayland";
        on.server = server.name;
        measurePaces(bench, server, on);
        measureStandingStill(bench, server, on);
        const PassCostMeasured onWeston = measurePassCost(bench, server, false, 1);
        on.passCost = onWeston.cost;
        on.memory = onWeston.memory;
        on.refreshHz = onWeston.median(reports::RefreshHz);
        progress("the Wayland floor client: once a refresh, at pointer mode's pace and standing "
                 "in for the start pace");
        on.floorAtRefresh =
            measureFloor(bench, reports::mode::FloorWayland, server, reports::FloorAtRefresh,
                         "once a refresh (frame callbacks)");
        const double pointer = on.pace(reports::pace::Count10000).askedPerSecond();
        on.floorInPointerMode = measureFloor(bench, reports::mode::FloorWayland, server,
                                             std::to_string(pointer), perSecond(pointer));
        on.floorAtStartPace = measureFloor(bench, reports::mode::FloorWayland, server,
                                           std::to_string(StartPaceStandInFramesPerSecond),
                                           perSecond(StartPaceStandInFramesPerSecond) +
                                               ", standing in for the start pace");
    }
    progress("Wayland at scale 2: pass cost on weston with an output scale of 2");
    const WestonCompositor doubled(bench.setup.errorLog, 2);
    const PassCostMeasured atScale2 = measurePassCost(bench, doubled.server(), false, 2);
    figures.waylandScale2 = atScale2.cost;
    figures.waylandScale2Memory = atScale2.memory;
}

} // namespace

Figures measureEverything(const BenchSetup& setup) {
    const Bench bench(setup);
    Figures figures{};
    figures.onX11.platform = "X11";
    figures.onX11.server = bench.x11.name;
    figures.startToPointerRatio = median(measurePaces(bench, bench.x11, figures.onX11));
    measureStandingStill(bench, bench.x11, figures.onX11);
    measureX11PassCosts(bench, figures);
    measureStartups(bench, figures);
    measurePlayers(bench, figures.onX11.passCost.screenFramesPerPass, figures);
    measureOnWayland(bench, figures);
    return figures;
}
