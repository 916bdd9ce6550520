#pragma once

#include "figures.h"
#include "text_table.h"

// The floor clients as rows of their own, and the program held against them: each ratio row
// gives the program's figure, the floor's, their ratio and the goal.
void addFloorRatios(TextTable& table, const Figures& figures);
