#!/usr/bin/env bash
# Random user-interface sessions, seeded and bounded: 200 sessions of 300
# steps (keys, long presses, waits, telemetry values and touches on the
# objects the screen reports) over every shipped model. Each must end with
# exit code 0 and no sanitizer report, change no file outside its data folder,
# and leave model files that read back without a console message. A failing
# session is printed with its seed and the command that replays it.
# UI_SEED, UI_SESSIONS and UI_STEPS change the first seed and the bounds.
#   bash ui_random_sessions.sh <emu_at9> <source-dir>
. "$(dirname "$0")/lib.bash" "$@"

python3 "$SRC/tests/system/ui_random_sessions.py" --emu "$EMU" --src "$SRC" --work "$WORK" \
    --seed "${UI_SEED:-1}" --sessions "${UI_SESSIONS:-200}" --steps "${UI_STEPS:-300}" --jobs 4 \
    || fail "random sessions"
finish
