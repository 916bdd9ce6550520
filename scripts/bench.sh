#!/usr/bin/env bash
# Installs what the benchmark needs, builds it, starts an X server of its own and prints the
# benchmark's table. It takes about eight and a half minutes; the figures are only as quiet as the machine.
set -euo pipefail
cd "$(dirname "$0")/.."
# The players the program is held against and ImageMagick to make their GIF; install-deps.sh
# always installs the client library of the X Damage extension, with which the benchmark counts
# the frames that reach the screen, and weston, the Wayland compositor that the program's
# Wayland runs draw on.
bash scripts/install-deps.sh gifsicle feh mpv imagemagick

cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target quorvanel-bench >/dev/null

work=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# Qt's and weston's sockets and lock files go to a private directory.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

# The server picks a free display itself, so the benchmark never draws on someone else's.
# No window manager: every window is a child of the root, where the frame counter finds it.
# -noreset: between two measured programs the server has no client, and a reset then would
# turn the next one away. The screen holds the output window of weston at scale 2 whole.
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

# gifview's input: the eighteen frames whole (not optimised to changed parts), no delay,
# once looping for ever and once for five plays (a loop count of 4 repeats the first play).
convert -delay 0 frames/image*.jpg -loop 0 "$work/wingbeat.gif"
gifsicle --no-warnings --loopcount=4 "$work/wingbeat.gif" >"$work/wingbeat-5-plays.gif"

# The measured programs' and weston's messages go to a log, shown only if the benchmark fails.
./build/bench/quorvanel-bench all --xserver-pid "$xvfb" --gifs "$work" --log "$work/programs.log" ||
    { tail -n 40 "$work/programs.log" >&2; exit 1; }
