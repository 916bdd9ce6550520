#pragma once

#include "figures.h"

#include <cstdio>

// Prints the figures as one table under a line naming the machine and the date, each goal
// beside the figure that checks it with PASS or MISS.
void printResultTable(const Figures& figures, std::FILE* out);
