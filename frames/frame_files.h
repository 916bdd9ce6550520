#pragma once

#include <string>

// The frame pictures as the program carries them: their one size and their file names.
inline constexpr int FrameWidth = 700;
inline constexpr int FrameHeight = 490;

// The file of frame `index`: image01.jpg for frame 0, up to image18.jpg for frame 17.
inline std::string frameFileName(int index) {
    const int number = index + 1;
    return (number < 10 ? "image0" : "image") + std::to_string(number) + ".jpg";
}
