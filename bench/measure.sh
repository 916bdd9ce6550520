# How the benchmark measures a running process from outside, and keeps the samples: sourced by
# bench/run.sh, which sets $work, $tools and $area (the pixels of one frame of the program).

# CPU time of every thread of a process, in ns. /proc/PID/task/*/schedstat counts it to the
# nanosecond; /proc/PID/stat's clock ticks would need minutes to tell 2 % from 2.4 %. %.0f, for
# mawk's %d stops at 2^31 ns, two seconds of CPU.
cpu_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ns += $1} END {printf "%.0f\n", ns}'
}

# Voluntary context switches of every thread: how often the process went to sleep and was woken.
wakeups() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^voluntary_ctxt_switches/ {n += $2} END {print n + 0}'
}

peak_mb() {
    awk '/^VmHWM/ {printf "%.1f\n", $2 / 1024}' /proc/"$1"/status
}

# Appends one sample of a figure: samples/NAME holds one line a run.
sample() {
    echo "$2" >>"$work/samples/$1"
}

# Measures PID beside its display server SERVER for SECONDS while counting the frames that
# window WINDOW shows (a frame is AREA pixels), and keeps the samples under NAME: .cpu (program +
# server, % of a core), .own and .server apart, .wake (the program's wakeups a second), .fps
# (frames on the screen a second) and .interval (ms between two frames on the screen).
measure() {
    local name=$1 pid=$2 server=$3 window=$4 area=$5 seconds=$6
    local t0 c0 s0 w0 t1 c1 s1 w1 shown
    t0=$EPOCHREALTIME c0=$(cpu_ns "$pid") s0=$(cpu_ns "$server") w0=$(wakeups "$pid")
    shown=$("$tools/screen-frames" count "$window" "$area" "$seconds")
    t1=$EPOCHREALTIME c1=$(cpu_ns "$pid") s1=$(cpu_ns "$server") w1=$(wakeups "$pid")
    local wall
    wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN {print b - a}')
    sample "$name.own" "$(awk -v c="$((c1 - c0))" -v t="$wall" 'BEGIN {print c / t / 1e7}')"
    sample "$name.server" "$(awk -v c="$((s1 - s0))" -v t="$wall" 'BEGIN {print c / t / 1e7}')"
    sample "$name.cpu" "$(awk -v c="$((c1 - c0 + s1 - s0))" -v t="$wall" 'BEGIN {print c / t / 1e7}')"
    sample "$name.wake" "$(awk -v w="$((w1 - w0))" -v t="$wall" 'BEGIN {print w / t}')"
    set -- $shown # frames F seconds S interval_ms I
    sample "$name.fps" "$(awk -v f="$2" -v s="$4" 'BEGIN {print f / s}')"
    sample "$name.interval" "$6"
}

# The median of a figure's samples; "-" when there are none.
median() {
    [ -s "$work/samples/$1" ] || { echo -; return; }
    sort -g "$work/samples/$1" | awk '{v[NR] = $1} END {print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'
}

# "2.31 [2.10–2.58]": the median with the lowest and highest sample, in FORMAT.
spread() {
    local format=${2:-%.2f}
    [ -s "$work/samples/$1" ] || { echo -; return; }
    sort -g "$work/samples/$1" | awk -v f="$format" '{v[NR] = $1}
        END {m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
             if (NR == 1) printf f "\n", m; else printf f " [" f "–" f "]\n", m, v[1], v[NR]}'
}

# The median of A over the median of B.
ratio() {
    awk -v a="$(median "$1")" -v b="$(median "$2")" 'BEGIN {if (b > 0) printf "%.2f\n", a / b; else print "-"}'
}

# PASS when the expression holds for x (a number), MISS otherwise.
verdict() {
    awk -v x="$1" "BEGIN {print (x != \"-\" && ($2)) ? \"PASS\" : \"MISS\"}"
}
