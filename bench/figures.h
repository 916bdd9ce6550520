#pragma once

#include <string>
#include <vector>

// The benchmark's findings, every figure a median over its runs.

// Share of one core, over a stretch of wall time.
struct CpuUse {
    double programPercent;
    double xServerPercent;
    double totalPercent; // the median of the runs' sums
};

struct PaceFigure {
    std::string label; // the count asked for, or "start" for the start pace
    double count;      // as the window held it
    double askedNs;    // (count + 1) counting steps
    double periodNs;   // from one pass's pause to the next: pause, pump, advance, draw
    double pauseNs;    // the pause alone
    int samples;
};

// The beat stopped and left alone on one display server.
struct StillFigure {
    std::string stand;  // how the beat was stopped, and where the pointer rests
    std::string server; // the display server whose CPU counts with the program's
    CpuUse use;         // its xServerPercent is that server's
    double passes;      // passes run after the beat stopped, settling and window together
    double windowSeconds;
    int samples;
};

struct PassCostFigure {
    double passesPerSecond;
    double programCpuNsPerPass;
    double xServerCpuNsPerPass; // 0 off X
    double screenFramesPerPass; // frames the X server drew per pass; 0 off X
    int samples;
};

struct StartupFigure {
    double qtStartMs; // process start to QApplication built
    double decodeMs;  // the eighteen frames decoded
    double paintMs;   // decoded to frame 0 painted and on the screen
    double totalMs;   // process start to frame 0 on the screen
    double peakMB;    // VmHWM once frame 0 is up
    int samples;
};

struct PlayerFigure {
    std::string name;
    double framesPerSecond;
    double programCpuNsPerFrame;
    double xServerCpuNsPerFrame;
    double cpuNsPerFrameLow; // program + X, the lowest and highest of the runs
    double cpuNsPerFrameHigh;
    double firstDrawingMs; // process start to its window's first drawing
    double peakMB;
    // Every frame it was asked to show did reach the screen, and how that was found out.
    bool showsEveryFrame;
    std::string everyFrameEvidence;
    int samples;
};

struct Figures {
    std::string machine;
    std::string date;
    std::vector<PaceFigure> paces;
    CpuUse atStartPace;
    CpuUse inPointerMode;
    double startToPointerRatio;
    int slowRuns;
    std::vector<StillFigure> standingStill;
    PassCostFigure onXcb;
    PassCostFigure offscreen;
    double peakAfterSetUpMB;
    double peakAfterCountZeroMB;
    StartupFigure ours;
    StartupFigure bareLoop;
    std::vector<PlayerFigure> players; // the program first, the bare Qt loop second
};
