#include "player_list.h"

#include "motion_state.h"
#include "picture_holders.h"

namespace {

std::vector<std::string> framePaths(int plays) {
    std::vector<std::string> paths;
    for (int play = 0; play < plays; ++play)
        for (int i = 0; i < FrameCount; ++i)
            paths.push_back(QUORVANEL_FRAMES_DIR "/" + frameFileName(i));
    return paths;
}

} // namespace

double programFrameArea() {
    static const double area = [] {
        const QRect changing = areaThatDiffers(decodePictureHolders());
        return changing.width() * static_cast<double>(changing.height());
    }();
    return area;
}

std::vector<Player> players(const std::string& gifDir) {
    const std::vector<std::string> once = framePaths(1);
    const auto with = [](std::vector<std::string> words, const std::vector<std::string>& more) {
        words.insert(words.end(), more.begin(), more.end());
        return words;
    };
    const std::vector<std::string> mpv{
        "mpv",        "--no-config", "--really-quiet", "--vo=x11",
        "--no-audio", "--untimed",   "--framedrop=no", "--mf-fps=1000"};
    const std::string frames = "mf://" QUORVANEL_FRAMES_DIR "/image*.jpg";
    // feh turns its slideshow off at 0 s; a microsecond is the least it takes.
    const std::vector<std::string> feh{"feh", "-D", "0.000001"};
    return {
        // The program starts at its 3 s pace; two moves to the picture's first pixel (the
        // first may land in the set-up, whose end resets the pace) set count 0.
        {"quorvanel-flyer, count 0",
         {QUORVANEL_PROGRAM_PATH},
         {},
         {{0, 2, 2}, {1, 2, 3}},
         programFrameArea()},
        {"bare Qt loop", {BARE_QT_LOOP_PATH}, {BARE_QT_LOOP_PATH, "90"}, {}},
        {"gifview -a, GIF delay 0",
         {"gifview", "-a", gifDir + "/wingbeat.gif"},
         {"gifview", "-a", gifDir + "/wingbeat-5-plays.gif"},
         {}},
        {"animate -delay 0",
         with({"animate", "-delay", "0"}, once),
         with({"animate", "-delay", "0", "-loop", "5"}, once),
         {}},
        {"feh -D 0.000001",
         with(feh, once),
         with(with(feh, {"--on-last-slide", "quit"}), framePaths(5)),
         {}},
        {"mpv --vo=x11 --untimed",
         with(mpv, {"--loop-file=inf", frames}),
         with(mpv, {"--loop-file=4", frames}),
         {}},
    };
}
