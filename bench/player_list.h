#pragma once

#include "watched_run.h"

#include <string>
#include <vector>

// Five plays of the eighteen frames: what a player's finite run is asked to show.
inline constexpr int CompletenessFrames = 90;

// A player as the side-by-side runs it: looping for ever at its shortest delay while it is
// measured, and once more asked for CompletenessFrames frames to see whether all of them
// reach the screen.
struct Player {
    std::string name;
    std::vector<std::string> looping;
    std::vector<std::string> finite; // empty: the evidence comes from elsewhere
    std::vector<PointerWarp> warps;
    // Pixels that one new frame redraws; 0, the whole window, for players that draw whole
    // pictures.
    double frameArea = 0;
};

// The pixels that the program redraws for a new frame: the smallest rectangle in which its
// frames differ.
double programFrameArea();

// The program first, the bare Qt loop second, then the other players. gifDir holds
// wingbeat.gif (looping for ever) and wingbeat-5-plays.gif.
std::vector<Player> players(const std::string& gifDir);
