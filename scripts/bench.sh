#!/usr/bin/env bash
# Installs what the benchmark needs from Debian's packages, builds the program and the
# benchmark's own tools, and prints the benchmark's table (bench/run.sh): about eight minutes,
# and the figures are only as quiet as the machine. BENCH_ROUNDS=1 makes a quick trial.
set -euo pipefail
cd "$(dirname "$0")/.."
# hyperfine times the start-up, xrestop asks the X server what the program's pixmaps take,
# ImageMagick makes gifview's GIF and is one of the players beside gifsicle's gifview, feh and
# mpv; install-deps.sh always installs Xvfb, xdotool, weston and the Damage extension's library.
bash scripts/install-deps.sh hyperfine xrestop gifsicle imagemagick feh mpv
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target quorvanel-flyer screen-frames floor-x11 floor-wayland >/dev/null
exec bash bench/run.sh
