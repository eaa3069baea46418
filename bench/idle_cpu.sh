#!/usr/bin/env bash
# Idle cost of the emulator window: with the window open on the shipped file
# system and nothing pressed, the share of one core emu_at9 uses over 10 s
# (user + system time of all its threads). Starts its own X server (Xvfb).
#   bash bench/idle_cpu.sh [path-to-emu_at9] [source-dir]   (fails above 2%; default: scripts/run's build)
# With GAMEPAD=1 the emulator is started with --virtual-gamepad: SDL's virtual
# game controller is plugged in and polled as a real one would be (the figure
# then includes reading a connected, untouched gamepad).
set -u
here=$(cd "$(dirname "$0")" && pwd)
emu=${1:-$here/../build/run/emu_at9}
src=${2:-$here/..}
LIMIT_PERCENT=2
SECONDS_MEASURED=10
source "$src/tests/window/window_lib.bash"
win_setup "$emu" "$src"
if [ "${GAMEPAD:-0}" = 1 ]; then win_start --virtual-gamepad; else win_start; fi
sleep 2   # start-up drawing and the start-up tune are over
gamepad="no gamepad"
if grep -q '^Gamepad connected: ' "$EMU_OUT"; then
    gamepad="$(grep -m1 '^Gamepad connected: ' "$EMU_OUT" | sed 's/^Gamepad connected: //') connected"
fi

# CPU time in ns of each thread (scheduler statistics), "tid ns" per line.
thread_ns() {
    local t
    for t in /proc/"$1"/task/*; do
        echo "$(basename "$t") $(cut -d' ' -f1 "$t/schedstat" 2>/dev/null || echo 0)"
    done
}
# The emulator itself, not the timeout wrapper that started it.
pid=$(pgrep -P "$EMU_PID" -x emu_at9 || echo "$EMU_PID")
before=$(thread_ns "$pid")
start_ns=$(date +%s%N)
sleep "$SECONDS_MEASURED"
after=$(thread_ns "$pid")
end_ns=$(date +%s%N)

report=$(awk -v wall=$((end_ns - start_ns)) -v main="$pid" '
    NR == FNR { t0[$1] = $2; next }
    { d = $2 - t0[$1]; total += d
      printf "  thread %s%s: %.2f%%\n", $1, ($1 == main ? " (main)" : ""), 100 * d / wall }
    END { printf "TOTAL %.2f\n", 100 * total / wall }' <(echo "$before") <(echo "$after"))
percent=$(echo "$report" | awk '/^TOTAL/{print $2}')
echo "idle CPU of the emulator window ($gamepad): ${percent}% of one core over ${SECONDS_MEASURED} s"
echo "$report" | grep -v '^TOTAL'
win_keys apostrophe
win_wait_exit
awk -v p="$percent" -v l="$LIMIT_PERCENT" 'BEGIN{exit !(p < l)}' || { echo "above ${LIMIT_PERCENT}%"; exit 1; }
