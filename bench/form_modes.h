#pragma once

// The runs of the program's own window. Each is a process of its own that prints its
// figures as "name value" lines for the driver.

// Stamps Qt's start, the decoding and frame 0 on the screen, then ends.
int runStartupMode(int argc, char** argv);

// Passes at count 0 for a while: frames a second, CPU a pass, peak memory after the set-up.
int runPassCostMode(int argc, char** argv);

// The start pace and pointer mode (period, CPU use), then rounds of the other paces.
int runPaceMode(int argc, char** argv);

// Not the program: the floor a client can reach on X11, showing the beat from pixmaps of the
// server's, and on Wayland, from wl_shm buffers of one pool, at the rate of argv[2]; CPU a
// frame, its own and the server's.
int runX11FloorMode(int argc, char** argv);
int runWaylandFloorMode(int argc, char** argv);

// The beat stopped (argv[2]: "top-left", "middle" or "pointer-mode") and left alone: the CPU
// that waiting for input uses, and the passes run meanwhile.
int runStillMode(int argc, char** argv);
