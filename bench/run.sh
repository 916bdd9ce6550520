#!/usr/bin/env bash
# The benchmark: the program people start, build/app/quorvanel-flyer, run as a child process on
# an Xvfb (X11) and on weston nested in it (Wayland), driven by the pointer and keys through
# xdotool and watched from outside: /proc for CPU, wakeups and memory, the X server's Damage
# reports for the frames on the screen (bench/screen_frames.cpp), hyperfine for the start-up.
# Beside it, on the same servers and in turn with it, the floor clients (bench/floor_*.cpp).
# scripts/bench.sh installs what it needs, builds it and runs this; BENCH_ROUNDS=1 makes a
# quick trial. Prints the table in Markdown.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${BENCH_ROUNDS:-3}
program=$PWD/build/app/quorvanel-flyer
tools=$PWD/build/bench
work=$(mktemp -d)
mkdir -m 700 "$work/runtime" "$work/samples"
export XDG_RUNTIME_DIR=$work/runtime
source bench/measure.sh
started=()
cleanup() {
    kill "${started[@]}" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
progress() { echo "bench: $*" >&2; }

# The X server picks a free display itself. No window manager: every window is a child of the
# root at its top-left corner, where nothing else covers it.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xserver=$!
started+=("$xserver")
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$work/display")
area=$("$tools/screen-frames" changing-area)    # one frame of the program and the floors
picture=$((700 * 490))                          # one frame of a player that draws it whole

# Starts a command in the background, its messages in $work/NAME.log, and sets $pid.
launch() {
    local name=$1
    shift
    "$@" >"$work/$name.log" 2>&1 &
    pid=$!
    started+=("$pid")
}
finish() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# The first visible top-level window that is not in $known, once one shows; sets $window.
new_window() {
    for _ in $(seq 100); do
        window=$(xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null |
            grep -vxF -f <(printf '%s\n' $known) | head -n 1 || true)
        [ -n "$window" ] && return
        sleep 0.1
    done
    echo "bench: no window showed (see $work)" >&2
    exit 1
}

# Where the pointer rests while a run is measured: away from every window, so that no pointer
# is drawn over a picture.
away() {
    if [ "$platform" = x11 ]; then xdotool mousemove 1590 990; else xdotool mousemove --window "$output" 1279 799; fi
}

# Moves the pointer over picture pixel (X, Y) of the program and waits until the program says
# the move arrived (flyer.input: "pointer at" names display-area pixels, the picture's plus 2).
point() {
    local x=$(($1 + 2)) y=$(($2 + 2)) seen
    seen=$(wc -l <"$work/program.log")
    if [ "$platform" = x11 ]; then
        xdotool mousemove --window "$window" $x $y
    else
        xdotool mousemove --window "$output" $((x + offset_x)) $((y + offset_y))
    fi
    for _ in $(seq 40); do
        tail -n +$((seen + 1)) "$work/program.log" | grep -q "pointer at ($x, $y)" && return
        sleep 0.05
    done
    echo "bench: the program never saw the pointer at ($x, $y) on $platform (see $work/program.log)" >&2
    exit 1
}

# weston moves its pointer by the X pointer's steps, clamped at its output's edges: the corners
# line the two up. Then a move to the output's middle, where weston puts the window, tells where
# the program's display area is.
find_program_on_weston() {
    xdotool mousemove --window "$output" 0 0 mousemove --window "$output" 1279 799
    local seen at
    seen=$(wc -l <"$work/program.log")
    xdotool mousemove --window "$output" 640 400
    for _ in $(seq 40); do
        at=$(tail -n +$((seen + 1)) "$work/program.log" | sed -n 's/.*pointer at (\(-*[0-9]*\), \(-*[0-9]*\)).*/\1 \2/p' | tail -n 1)
        [ -n "$at" ] && break
        sleep 0.05
    done
    [ -n "$at" ] || { echo "bench: the program is not under weston's output middle" >&2; exit 1; }
    set -- $at
    offset_x=$((640 - $1)) offset_y=$((400 - $2))
}

# One run of the program through every pace and mode, each measured as it stands.
program_run() {
    local name=$platform known
    known=$(xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null || true)
    away
    launch program env "${environment[@]}" QT_LOGGING_RULES='flyer.input.debug=true;flyer.picture.debug=true' "$program"
    local flyer=$pid
    if [ "$platform" = x11 ]; then new_window; watched=$window; else sleep 1; watched=$output; fi
    sleep 1.5
    measure "$name.start" "$flyer" "$server" "$watched" "$area" 6.5
    [ "$platform" = wayland ] && find_program_on_weston
    # The two paces with goals of their own are measured longer than those only in the pace table.
    for spot in "350 0 count0 3" "699 489 count8516 3" "699 57 count1000 2" "350 245 count2136 2" "699 230 count4000 2"; do
        set -- $spot
        point "$1" "$2"
        away
        sleep 0.5
        measure "$name.$3" "$flyer" "$server" "$watched" "$area" "$4"
    done
    # Pointer mode, run by "+": a move there steps one frame and stops the beat.
    point 350 245
    xdotool click 1
    point 350 246
    xdotool key plus
    away
    sleep 0.5
    measure "$name.pointer" "$flyer" "$server" "$watched" "$area" 3
    # Back to the normal mode, count 0, stopped with ".".
    sleep 0.6
    point 350 245
    xdotool click 1
    point 350 0
    xdotool key period
    away
    sleep 0.5
    measure "$name.stopped" "$flyer" "$server" "$watched" "$area" 2
    # In pointer mode again, stopped, each move down shows one frame: how long it takes to reach
    # the screen.
    sleep 0.6
    point 350 100
    xdotool click 1
    local x=352 y=102
    [ "$platform" = wayland ] && x=$((x + offset_x)) y=$((y + offset_y))
    "$tools/screen-frames" pointer-delay "$watched" "$area" $x $y 15 >>"$work/samples/$name.delay"
    sample "$name.peak" "$(peak_mb "$flyer")"
    [ "$platform" = x11 ] && sample x11.pixmaps "$(xrestop -b -m 1 |
        awk '/^[0-9]+ - .*quorvanel-flyer/ {on = 1} on && /pixmap bytes/ {printf "%.1f\n", $4 / 1048576; exit}')"
    finish "$flyer"
}

# A floor client showing the beat at RATE (frames a second, or "refresh" on Wayland).
floor_run() {
    local rate=$1 name=$2 seconds=${3:-3} known
    known=$(xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null || true)
    launch floor env "${environment[@]}" "$tools/floor-$platform" "$rate"
    local floor=$pid
    if [ "$platform" = x11 ]; then new_window; watched=$window; else watched=$output; fi
    sleep 1
    measure "$platform.floor.$name" "$floor" "$server" "$watched" "$area" "$seconds"
    finish "$floor"
}

# Start pace: 1,000,001 steps of 3 µs; count 8,516: 8,517 of them; pointer mode: 10,001.
rounds_on() {
    for round in $(seq "$rounds"); do
        progress "$platform, round $round of $rounds"
        program_run
        floor_run "$refresh" count0
        floor_run 39.14 count8516
        floor_run 33.33 pointer
        floor_run 0.333 start 6.5
    done
}

platform=x11 server=$xserver refresh=60 environment=(QT_QPA_PLATFORM=xcb)
rounds_on

progress "start-up, X11"
hyperfine -N --warmup 1 --runs 10 --export-json "$work/startup-x11.json" \
    "$tools/screen-frames first-frame new $area $program" >/dev/null

progress "the players"
convert -delay 0 frames/image*.jpg -loop 0 "$work/wingbeat.gif"
players=(
    "gifview|gifview -a $work/wingbeat.gif"
    "animate|animate -delay 0 frames/image*.jpg"
    "feh|feh -D 0.000001 frames"
    "mpv|mpv --no-config --really-quiet --vo=x11 --no-audio --untimed --framedrop=no --mf-fps=1000 --loop-file=inf mf://frames/image*.jpg"
)
for entry in "${players[@]}"; do
    known=$(xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null || true)
    launch player ${entry#*|}
    new_window
    sleep 1.5
    measure "player.${entry%%|*}" "$pid" "$xserver" "$window" "$picture" 3
    sample "player.${entry%%|*}.peak" "$(peak_mb "$pid")"
    finish "$pid"
done

progress "weston"
known=$(xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null || true)
launch weston weston --backend=x11-backend.so --use-pixman --idle-time=0 --socket=bench \
    --width=1280 --height=800 --config="$PWD/bench/weston.ini"
weston=$pid
new_window
output=$window
sleep 2
platform=wayland server=$weston refresh=refresh environment=(-u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=bench)
rounds_on

progress "start-up, Wayland"
hyperfine -N --warmup 1 --runs 10 --export-json "$work/startup-wayland.json" \
    "$tools/screen-frames first-frame $output $area env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=bench $program" >/dev/null

source bench/table.sh
