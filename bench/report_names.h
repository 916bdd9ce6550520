#pragma once

#include <string>

// The one list of what the benchmark's child runs report to the driver, one "name value" line a
// figure (probes.h), and of the paces they are asked to hold. The children write these names
// and the driver and the table read them; no other file spells a report's name.
namespace reports {

// The child runs of quorvanel-bench itself (form_modes.h), by the word that starts each.
namespace mode {
inline constexpr const char* Pace = "pace";
inline constexpr const char* Passes = "passes";
inline constexpr const char* Startup = "startup";
inline constexpr const char* Still = "still";
// Not the program: the floor clients, on X11 and on Wayland. Their rate comes after the word:
// frames a second, or FloorAtRefresh.
inline constexpr const char* FloorX11 = "floor-x11";
inline constexpr const char* FloorWayland = "floor-wayland";
} // namespace mode

// A floor client's rate: a frame each time the compositor asks for one (Wayland's frame
// callbacks). On X11 the driver passes the screen's refresh as frames a second instead.
inline constexpr const char* FloorAtRefresh = "refresh";

// Start-up: the program's startup mode and the bare Qt loop alike.
inline constexpr const char* QtStartedNs = "qt_started_ns"; // QApplication built
inline constexpr const char* DecodedNs = "decoded_ns";      // the eighteen frames decoded
inline constexpr const char* Frame0Ns = "frame0_ns";        // frame 0 on the screen
inline constexpr const char* VmHwmKib = "vmhwm_kib";        // peak memory at frame 0

// Pass cost at count 0 (the passes mode).
inline constexpr const char* VmHwmAfterSetUpKib = "vmhwm_after_setup_kib";
inline constexpr const char* PassesPerSecond = "passes_per_second";
inline constexpr const char* CpuNsPerPass = "cpu_ns_per_pass";
inline constexpr const char* ServerCpuNsPerPass = "server_cpu_ns_per_pass";
inline constexpr const char* WindowPasses = "window_passes";
inline constexpr const char* WindowStartNs = "window_start_ns";
inline constexpr const char* WindowEndNs = "window_end_ns";
inline constexpr const char* VmHwmEndKib = "vmhwm_end_kib";
// The passes the drawn frames stood for, and program + display server, of one core.
inline constexpr const char* BeatPassesPerSecond = "beat_passes_per_second";
inline constexpr const char* PassCostCpuPercent = "cpu_percent";
// The screen's refresh as the program's loop takes it, in Hz.
inline constexpr const char* RefreshHz = "refresh_hz";
// The frames sent to the display server a second: those the window system's own path sent,
// or every drawn pass where Qt draws them.
inline constexpr const char* SentPerSecond = "sent_per_second";
// Resident shared memory in the program's memfd, /dev/shm and SysV mappings: its shm buffers.
inline constexpr const char* ShmKib = "shm_kib";
inline constexpr const char* PassCostReports[] = {
    VmHwmAfterSetUpKib, PassesPerSecond, CpuNsPerPass,        ServerCpuNsPerPass,
    WindowPasses,       WindowStartNs,   WindowEndNs,         VmHwmEndKib,
    BeatPassesPerSecond, PassCostCpuPercent, RefreshHz,       ShmKib,
    SentPerSecond};
// On X11 only: the bytes of pixmaps the X server holds for the program (X-Resource).
inline constexpr const char* XPixmapKib = "x_pixmap_kib";

// A floor client: the frames it showed and how many a second, and its CPU and the display
// server's a frame.
inline constexpr const char* FloorFrames = "frames";
inline constexpr const char* FloorFramesPerSecond = "frames_per_second";
inline constexpr const char* FloorProgramCpuNsPerFrame = "program_cpu_ns_per_frame";
inline constexpr const char* FloorServerCpuNsPerFrame = "server_cpu_ns_per_frame";

// The beat standing still (the still mode): its first wait for input, and every pass after it.
inline constexpr const char* StoodStillNs = "stood_still_ns";
inline constexpr const char* PassAfterStandingNs = "pass_after_standing_ns";

// The paces of the pace mode, each held for a while and reported as "pace.<pace>.<figure>".
namespace pace {
inline constexpr const char* Start = "start";     // the start pace, no input
inline constexpr const char* Pointer = "pointer"; // pointer mode, the beat run by a key
inline constexpr const char* Count0 = "0";
inline constexpr const char* Count100 = "100";
inline constexpr const char* Count532 = "532";
inline constexpr const char* Count2136 = "2136";
inline constexpr const char* Count4801 = "4801";
inline constexpr const char* Count8516 = "8516";   // the pointer at the picture's bottom-right
inline constexpr const char* Count10000 = "10000"; // pointer mode's count, set by a move
} // namespace pace

// The paces that the pace mode goes through in rounds after the start pace and pointer mode,
// with the count each is set to.
struct RoundPace {
    const char* name;
    float count;
};
inline constexpr RoundPace RoundPaces[] = {{pace::Count0, 0},        {pace::Count100, 100},
                                           {pace::Count532, 532},    {pace::Count2136, 2136},
                                           {pace::Count4801, 4801},  {pace::Count8516, 8516},
                                           {pace::Count10000, 10000}};
// Every pace that the pace mode reports, in the order the table shows them.
inline constexpr const char* TablePaces[] = {pace::Count0,     pace::Count100,  pace::Count532,
                                             pace::Count2136,  pace::Count4801, pace::Count8516,
                                             pace::Count10000, pace::Start};
// The paces whose draw-to-screen delay the table shows: the slowest, a slow one set by the
// pointer (its bottom-right corner) and the fastest.
inline constexpr const char* DelayPaces[] = {pace::Start, pace::Count8516, pace::Count0};

// What the pace mode reports for each pace.
namespace pace_figure {
inline constexpr const char* Count = "count"; // as the window held it
inline constexpr const char* Steps = "steps"; // counting steps a pass asks for
inline constexpr const char* PeriodNs = "period_ns";
inline constexpr const char* PauseNs = "pause_ns";
// Frames drawn a second: one a pass, or one a refresh where passes are quicker.
inline constexpr const char* DrawnPerSecond = "drawn_per_second";
inline constexpr const char* ProgramCpuPercent = "program_cpu_percent";
inline constexpr const char* ServerCpuPercent = "server_cpu_percent";
inline constexpr const char* CpuPercent = "cpu_percent";
inline constexpr const char* FirstPass = "first_pass"; // places in the DrawStartNs list
inline constexpr const char* LastPass = "last_pass";
} // namespace pace_figure
inline constexpr const char* PaceFigures[] = {pace_figure::Count,
                                              pace_figure::Steps,
                                              pace_figure::PeriodNs,
                                              pace_figure::PauseNs,
                                              pace_figure::DrawnPerSecond,
                                              pace_figure::ProgramCpuPercent,
                                              pace_figure::ServerCpuPercent,
                                              pace_figure::CpuPercent,
                                              pace_figure::FirstPass,
                                              pace_figure::LastPass};

inline std::string paceReport(const std::string& pace, const char* figure) {
    return "pace." + pace + "." + figure;
}

// When each pass of the pace mode started drawing, one line a pass, at the end of the run.
inline constexpr const char* DrawStartNs = "draw_start_ns";
// And when each had drawn its frame and handed it over, one line a pass likewise.
inline constexpr const char* DrawEndNs = "draw_end_ns";

} // namespace reports
