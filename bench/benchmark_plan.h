#pragma once

#include "bench_runs.h"
#include "figures.h"

// Runs every measurement, each program in processes of its own on the one X server, and
// gathers the medians. Reports its progress on standard error.
Figures measureEverything(const BenchSetup& setup);
