#pragma once

#include <optional>
#include <string>

// The rate a floor client is started with: frames a second, or 0 for report_names.h's
// FloorAtRefresh, a frame each time the compositor asks for one. Nothing for any other word,
// nor for a rate that is not above 0 or not finite.
std::optional<double> parseFloorRate(const std::string& word);
