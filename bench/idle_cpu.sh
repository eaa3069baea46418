#!/usr/bin/env bash
# Idle cost of the emulator, measured side by side in one run: on the shipped
# file system, on the main page with nothing pressed, these run at the same
# time and are measured over the same SECONDS_MEASURED (10 s) window:
#   - the window (under its own X server, Xvfb) on the quiet clock (the default),
#   - headless on the quiet clock, and headless with --tick-clock (the 1 ms tick),
#   - a bare thread waking every 1 ms and doing nothing (clock_bench --bare):
#     the host's own price of a 1 ms tick, the yardstick of the CPU figures.
# For each: how many times a second its threads were put on a CPU (voluntary
# plus involuntary context switches of all threads) and the share of one core
# they used (scheduler run time of all threads).
# Goals: headless quiet at most 250 times a second and at most 0.5 x the CPU
# of the bare thread; the window within 1.3 x of headless quiet in both, and
# below 2 % of a core. The machine may be shared: REPEAT=N measures N windows
# in a row; the run fails when a goal is missed in more than half of them.
#   bash bench/idle_cpu.sh [emu_at9] [source-dir] [clock_bench]
#   (defaults: scripts/run's build/run/emu_at9, this checkout, build/test/clock_bench)
# With GAMEPAD=1 the window is started with --virtual-gamepad: SDL's virtual
# game controller is plugged in and polled as a real one would be.
set -u
here=$(cd "$(dirname "$0")" && pwd)
emu=${1:-$here/../build/run/emu_at9}
src=${2:-$here/..}
bench=${3:-$here/../build/test/clock_bench}
LIMIT_PERCENT=2
MAX_SWITCHES=250
MAX_BARE_RATIO=0.5
MAX_WINDOW_RATIO=1.3
SECONDS_MEASURED=${SECONDS_MEASURED:-10}
REPEAT=${REPEAT:-1}
source "$src/tests/window/window_lib.bash"
[ -x "$bench" ] || win_fail "no $bench (build the benchmarks: scripts/test, or cmake --build build/test)"
win_setup "$emu" "$src"
if [ "${GAMEPAD:-0}" = 1 ]; then win_start --virtual-gamepad; else win_start; fi

# The two headless runs, each on its own copy of the data.
HEADLESS_PIDS=()
start_headless() {
    local dir=$WIN_TMP/$1
    shift
    mkdir -p "$dir"
    cp -r "$DATA/filesystem" "$dir/"
    timeout $((REPEAT * (SECONDS_MEASURED + 5) + 60)) "$emu" --headless --data "$dir" "$@" >"$dir/console.txt" 2>&1 &
    HEADLESS_PIDS+=($!)
    local i
    for i in $(seq 300); do
        grep -q '^Contrast: ' "$dir/console.txt" && return 0
        sleep 0.1
    done
    win_fail "headless emu_at9 $* did not start"
}
start_headless quiet
start_headless tick --tick-clock
"$bench" --bare $((REPEAT * (SECONDS_MEASURED + 2) + 8)) >/dev/null &
BARE_PID=$!
stop_all() {
    kill -TERM "${HEADLESS_PIDS[@]}" "$BARE_PID" 2>/dev/null
    wait "${HEADLESS_PIDS[@]}" "$BARE_PID" 2>/dev/null
}
sleep 2   # start-up drawing and the start-up tune are over
gamepad="no gamepad"
if grep -q '^Gamepad connected: ' "$EMU_OUT"; then
    gamepad="$(grep -m1 '^Gamepad connected: ' "$EMU_OUT" | sed 's/^Gamepad connected: //') connected"
fi

# The emulator itself, not the timeout wrapper that started it.
real_pid() { pgrep -P "$1" -x emu_at9 || echo "$1"; }
window=$(real_pid "$EMU_PID")
quiet=$(real_pid "${HEADLESS_PIDS[0]}")
tick=$(real_pid "${HEADLESS_PIDS[1]}")
NAMES=(window headless-quiet headless-tick bare-1ms)
PIDS=("$window" "$quiet" "$tick" "$BARE_PID")

# "name tid cpu_ns switches" for every thread of every measured process.
sample() {
    local i t
    for i in "${!PIDS[@]}"; do
        for t in /proc/"${PIDS[$i]}"/task/*; do
            [ -r "$t/status" ] || continue
            echo "${NAMES[$i]} $(basename "$t") $(cut -d' ' -f1 "$t/schedstat" 2>/dev/null || echo 0)" \
                "$(awk '/^(non)?voluntary_ctxt_switches:/ { s += $2 } END { print s + 0 }' "$t/status")"
        done
    done
}

echo "idle emulator, side by side ($gamepad; ${SECONDS_MEASURED} s a round, $REPEAT round(s); a shared machine makes every figure noisy)"
missed=0
for round in $(seq "$REPEAT"); do
    before=$(sample)
    start_ns=$(date +%s%N)
    sleep "$SECONDS_MEASURED"
    after=$(sample)
    end_ns=$(date +%s%N)
    result=$(awk -v wall=$((end_ns - start_ns)) -v maxsw=$MAX_SWITCHES -v maxbare=$MAX_BARE_RATIO \
                 -v maxwin=$MAX_WINDOW_RATIO -v limit=$LIMIT_PERCENT '
        NR == FNR { c0[$1 " " $2] = $3; s0[$1 " " $2] = $4; next }
        { k = $1 " " $2; if (!(k in c0)) next
          cpu[$1] += $3 - c0[k]; sw[$1] += $4 - s0[k]
          tcpu[k] = $3 - c0[k]; tsw[k] = $4 - s0[k]; order[++n] = k }
        END {
          sec = wall / 1e9
          for (p in cpu) { pct[p] = 100 * cpu[p] / wall; rate[p] = sw[p] / sec }
          printf "  %-15s %12s %12s %14s\n", "", "on a CPU /s", "CPU % core", "x bare 1 ms"
          split("window headless-quiet headless-tick bare-1ms", names, " ")
          for (i = 1; i <= 4; i++) { p = names[i]
            printf "  %-15s %12.1f %12.3f %14.2f\n", p, rate[p], pct[p], pct[p] / pct["bare-1ms"] }
          for (i = 1; i <= n; i++) { split(order[i], f, " ")
            if (f[1] != "bare-1ms") printf "    %s thread %s: %.1f /s, %.3f %%\n", f[1], f[2], tsw[order[i]] / sec, 100 * tcpu[order[i]] / wall }
          q = "headless-quiet"; w = "window"
          bad = 0
          if (rate[q] > maxsw) { bad++; printf "  MISSED: headless quiet on a CPU %.1f /s (at most %d)\n", rate[q], maxsw }
          if (pct[q] > maxbare * pct["bare-1ms"]) { bad++; printf "  MISSED: headless quiet %.2f x the bare thread (at most %.1f)\n", pct[q] / pct["bare-1ms"], maxbare }
          if (rate[w] > maxwin * rate[q]) { bad++; printf "  MISSED: window on a CPU %.2f x headless quiet (at most %.1f)\n", rate[w] / rate[q], maxwin }
          if (pct[w] > maxwin * pct[q]) { bad++; printf "  MISSED: window CPU %.2f x headless quiet (at most %.1f)\n", pct[w] / pct[q], maxwin }
          if (pct[w] >= limit) { bad++; printf "  MISSED: window %.2f %% of a core (below %d %%)\n", pct[w], limit }
          if (!bad) printf "  every goal met (window %.2f x and %.2f x headless quiet)\n", rate[w] / rate[q], pct[w] / pct[q]
          print "BAD " bad
        }' <(echo "$before") <(echo "$after"))
    echo "round $round:"
    echo "$result" | grep -v '^BAD '
    [ "$(echo "$result" | awk '/^BAD /{print $2}')" = 0 ] || missed=$((missed + 1))
done
stop_all
win_keys apostrophe
win_wait_exit
if [ $((2 * missed)) -gt "$REPEAT" ]; then
    echo "goals missed in $missed of $REPEAT round(s)"
    exit 1
fi
