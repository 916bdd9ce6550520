#pragma once

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

// The benchmark's findings, every figure a median over its runs.

// Share of one core, over a stretch of wall time.
struct CpuUse {
    double programPercent;
    double serverPercent; // the display server's: the X server, or the compositor
    double totalPercent;  // the median of the runs' sums
};

struct PaceFigure {
    std::string label;     // the count asked for, or "start" for the start pace
    double count;          // as the window held it
    double askedNs;        // (count + 1) counting steps
    double periodNs;       // from one pass's pause to the next: pause, pump, advance, draw
    double pauseNs;        // the pause alone
    double drawnPerSecond; // frames drawn: one a pass, or one a refresh when passes are quicker
    int samples;
    CpuUse cpu; // over the pace's phases, 0.4 s each (the start pace's 9 s)

    double askedPerSecond() const { return 1e9 / askedNs; }
};

// The beat stopped and left alone.
struct StillFigure {
    std::string stand; // how the beat was stopped, and where the pointer rests
    CpuUse use;
    double passes; // passes run after the beat stopped, settling and window together
    double windowSeconds;
    int samples;
};

struct PassCostFigure {
    double passesPerSecond;
    double programCpuNsPerPass;
    double serverCpuNsPerPass;  // 0 on the offscreen platform
    double screenFramesPerPass; // frames that reached the screen per pass; 0 offscreen
    double beatPassesPerSecond; // the passes the drawn frames stood for
    double cpuPercent;          // program + display server, of one core
    double sentPerSecond;       // frames sent to the display server a second
    int samples;
};

// Draw-to-screen delay at one pace (see screen_delay.h), over all runs' passes.
struct DelayFigure {
    std::string pace;
    double periodMs; // median from one pass's start to the next one's
    double medianMs;
    double p95Ms;
    double maxMs;
    int samples;
    int late;            // frames on the screen only once the next pass had started drawing
    double latestLateMs; // the latest of them, after the next pass's start
    int unseen;          // passes whose frame never showed
    int replaced;        // passes whose frame a newer one replaced before a repaint
};

// A floor client's runs at one rate: the least a client can spend to show the beat.
struct FloorFigure {
    std::string rate; // "once a refresh", "39.1 frames/s"
    double framesPerSecond;
    double clientCpuNsPerFrame;
    double serverCpuNsPerFrame;
    int samples; // 0: not measured on this server
};

// Peak resident memory (VmHWM) after 2 s at count 0, and the shm buffers' part of it.
struct MemoryFigure {
    double peakMB;
    double shmMB;
};

// What the program's runs on one display server found.
struct ServerFigures {
    std::string platform; // "X11", "Wayland"
    std::string server;   // "X", "weston"
    CpuUse atStartPace;
    CpuUse inPointerMode; // the beat running
    int slowRuns;
    std::vector<PaceFigure> paces;
    std::vector<StillFigure> standingStill;
    PassCostFigure passCost;
    MemoryFigure memory;
    std::vector<DelayFigure> delays;
    double refreshHz; // the refresh the program's loop takes the screen's to be
    // The floor clients on the same server: once a refresh, at count 8,516's pace (X11), and at
    // pointer mode's and the start pace's (Wayland).
    FloorFigure floorAtRefresh;
    FloorFigure floorAtCount8516;
    FloorFigure floorInPointerMode;
    FloorFigure floorAtStartPace;

    // The pace of this label (report_names.h); throws when none was measured.
    const PaceFigure& pace(const std::string& label) const {
        for (const PaceFigure& figure : paces)
            if (figure.label == label)
                return figure;
        throw std::logic_error("no pace " + label + " was measured on " + server);
    }
};

struct StartupFigure {
    double qtStartMs; // process start to QApplication built
    double decodeMs;  // the eighteen frames decoded
    double paintMs;   // decoded to frame 0 painted and on the screen
    double totalMs;   // process start to frame 0 on the screen
    double peakMB;    // VmHWM once frame 0 is up
    int samples;
};

// The program and the bare Qt loop are ours: a run of either that fails stops the benchmark,
// and the table holds the program against the bare loop and the peers.
enum class PlayerRole { Program, BareQtLoop, Peer };

struct PlayerFigure {
    std::string name;
    PlayerRole role = PlayerRole::Peer;
    double framesPerSecond = NAN;
    double programCpuNsPerFrame = NAN;
    double xServerCpuNsPerFrame = NAN;
    double cpuNsPerFrameLow = NAN; // program + X, the lowest and highest of the runs
    double cpuNsPerFrameHigh = NAN;
    double firstDrawingMs = NAN; // process start to its window's first drawing
    double peakMB = NAN;
    // Every frame it was asked to show did reach the screen, and how that was found out.
    bool showsEveryFrame = false;
    std::string everyFrameEvidence;
    int samples = 0;
    // Why there are no figures: "mpv: could not start: No such file or directory", or how its
    // runs ended without a measured window. Empty when it was measured.
    std::string failure;
};

struct Figures {
    std::string machine;
    std::string date;
    double startToPointerRatio;
    ServerFigures onX11;
    ServerFigures onWayland;
    PassCostFigure offscreen;
    PassCostFigure waylandScale2; // on weston with an output scale of 2
    PassCostFigure x11Scale15;    // on the X server with QT_SCALE_FACTOR=1.5
    MemoryFigure waylandScale2Memory;
    double xPixmapMB; // what the program's pixmaps take in the X server
    double peakAfterSetUpMB;
    StartupFigure ours;
    StartupFigure bareLoop;
    std::vector<PlayerFigure> players; // in the table's order

    // The program's or the bare Qt loop's.
    const PlayerFigure& player(PlayerRole role) const {
        for (const PlayerFigure& figure : players)
            if (figure.role == role)
                return figure;
        throw std::logic_error("no such player was measured");
    }
};
