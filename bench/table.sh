# The benchmark's table in Markdown, from the samples that bench/run.sh gathered: sourced by it.

# The count that the pointer at picture pixel (X, Y) sets: x × 30 × y in display units.
count_at() {
    awk -v x="$1" -v y="$2" 'BEGIN {printf "%.0f\n", x * 14.882807731628418 / 700 * 30 * y * 29.84375 / 764}'
}
# Frames a second that a count asks for: count + 1 steps of 3 µs a pass.
asked_fps() {
    awk -v c="$1" 'BEGIN {printf (c < 3000 ? "%.0f\n" : "%.3g\n"), 1e9 / ((c + 1) * 3000)}'
}
# Frames a second on the screen, from the mean time between two of them.
shown_fps() {
    awk -v i="$(median "$1.interval")" 'BEGIN {if (i > 0) printf "%.3g\n", 1000 / i; else print "-"}'
}
# PASS when the frames shown keep to the pace asked, within 10 %, or to the floor's refresh
# where the pace asks for more.
pace_verdict() {
    local shown asked ceiling
    shown=$(shown_fps "$1") asked=$2 ceiling=$(shown_fps "$3")
    verdict "$shown" "x >= 0.9 * ($asked < $ceiling ? $asked : $ceiling) && x <= 1.1 * $asked"
}
# "4.10 [3.9–4.5], 1.05 × floor" for a figure of the program's at STAND on PLATFORM.
against_floor() {
    echo "$(spread "$1.$2.$3") — floor $(spread "$1.floor.$2.$3"), $(ratio "$1.$2.$3" "$1.floor.$2.$3") ×"
}
goal_row() { # what, figure, stand, goal as a bound on the ratio
    local x w
    x=$(ratio "x11.$3.$2" "x11.floor.$3.$2") w=$(ratio "wayland.$3.$2" "wayland.floor.$3.$2")
    echo "| $1 | $(against_floor x11 "$3" "$2") | $(against_floor wayland "$3" "$2") | ≤ $4 × floor | $(verdict "$x" "x <= $4") | $(verdict "$w" "x <= $4") |"
}
hyperfine_ms() { # the median start-up, with the quickest and slowest run
    sed -n 's/.*"\(median\|min\|max\)": *\([0-9.e-]*\).*/\2/p' "$1" |
        awk '{v[NR] = $1 * 1000} END {printf "%.0f [%.0f–%.0f]\n", v[1], v[2], v[3]}'
}
delays() { # median, 95th percentile and largest delay of every run's moves
    sort -g "$work/samples/$1.delay" | awk '{v[NR] = $1}
        END {printf "%.1f, %.1f, %.1f (%d moves)\n", v[int((NR + 1) / 2)], v[int(NR * 0.95 + 0.99)], v[NR], NR}'
}

echo "Quorvanel Flyer $(git describe --always --dirty 2>/dev/null), $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores of $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n 1), load before the run $(cut -d ' ' -f 1-3 /proc/loadavg); $rounds rounds, each figure the median [lowest–highest]."
echo
echo "| pace | count | asked frames/s | X11 frames/s | Wayland frames/s | goal | X11 | Wayland |"
echo "|---|---|---|---|---|---|---|---|"
for pace in "count0 350 0 , the top edge" "count1000 699 57" "count2136 350 245 , the middle" "count4000 699 230" "count8516 699 489 , the bottom-right corner"; do
    set -- $pace
    stand=$1 count=$(count_at "$2" "$3") where="($2, $3)"
    shift 3
    asked=$(asked_fps "$count")
    echo "| pointer at $where$* | $count | $asked | $(shown_fps x11.$stand) | $(shown_fps wayland.$stand) | ±10 % of asked, or the floor's refresh | $(pace_verdict x11.$stand "$asked" x11.floor.count0) | $(pace_verdict wayland.$stand "$asked" wayland.floor.count0) |"
done
for pace in "pointer 10000 pointer mode, run by +" "start 1000000 the start pace"; do
    set -- $pace
    stand=$1 count=$2
    shift 2
    asked=$(asked_fps "$count")
    echo "| $* | $count | $asked | $(shown_fps x11.$stand) | $(shown_fps wayland.$stand) | ±10 % of asked | $(pace_verdict x11.$stand "$asked" x11.floor.count0) | $(pace_verdict wayland.$stand "$asked" wayland.floor.count0) |"
done
echo
echo "| CPU (% of a core) and wakeups | X11 (Xvfb) | Wayland (weston) | goal | X11 | Wayland |"
echo "|---|---|---|---|---|---|"
goal_row "count ≈ 0: program + server CPU" cpu count0 1.2
goal_row "count ≈ 0: program's wakeups/s" wake count0 1.2
echo "| count ≈ 0: changing parts drawn a second | $(against_floor x11 count0 fps) | $(against_floor wayland count0 fps) | | | |"
echo "| count ≈ 0: program's own CPU, server's | $(spread x11.count0.own), $(spread x11.count0.server) | $(spread wayland.count0.own), $(spread wayland.count0.server) | | | |"
for stand in "count8516 count 8,516" "pointer pointer mode" "start start pace"; do
    set -- $stand
    name=$1
    shift
    echo "| $*: program + server CPU | $(against_floor x11 "$name" cpu) | $(against_floor wayland "$name" cpu) | | | |"
    echo "| $*: program's wakeups/s | $(against_floor x11 "$name" wake) | $(against_floor wayland "$name" wake) | | | |"
done
echo "| stopped: program's own CPU, server's | $(spread x11.stopped.own), $(spread x11.stopped.server) | $(spread wayland.stopped.own), $(spread wayland.stopped.server) | program 0.00 | $(verdict "$(median x11.stopped.own)" "x < 0.005") | $(verdict "$(median wayland.stopped.own)" "x < 0.005") |"
echo "| stopped: program's wakeups/s | $(spread x11.stopped.wake) | $(spread wayland.stopped.wake) | | | |"
echo
echo "| delay and start-up (ms) | X11 | Wayland |"
echo "|---|---|---|"
echo "| pointer move in pointer mode to its frame on the screen: median, 95th percentile, largest | $(delays x11) | $(delays wayland) |"
echo "| start to the first frame on the screen (hyperfine, 10 runs): median [quickest–slowest] | $(hyperfine_ms "$work/startup-x11.json") | $(hyperfine_ms "$work/startup-wayland.json") |"
echo "| peak memory, VmHWM (MB) | $(spread x11.peak %.1f) | $(spread wayland.peak %.1f) |"
echo "| the X server's pixmaps for the program (MB) | $(spread x11.pixmaps %.1f) | |"
echo
echo "| side by side on X11 | frames on the screen/s | player + X CPU (% of a core) | CPU a frame (ms) | peak memory (MB) |"
echo "|---|---|---|---|---|"
echo "| quorvanel-flyer, count ≈ 0 | $(spread x11.count0.fps %.1f) | $(spread x11.count0.cpu) | $(awk -v c="$(median x11.count0.cpu)" -v f="$(median x11.count0.fps)" 'BEGIN {printf "%.3f", c * 10 / f}') | $(spread x11.peak %.1f) |"
for entry in "${players[@]}"; do
    name=player.${entry%%|*}
    command=${entry#*|}
    echo "| ${command//$work\//} | $(spread "$name.fps" %.1f) | $(spread "$name.cpu") | $(awk -v c="$(median "$name.cpu")" -v f="$(median "$name.fps")" 'BEGIN {if (f > 0) printf "%.3f", c * 10 / f; else print "-"}') | $(spread "$name.peak" %.1f) |"
done
