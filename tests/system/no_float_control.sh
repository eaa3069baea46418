#!/usr/bin/env bash
# The control path (inputs, curves, mixer, buttons, the input reader) computes in
# integers only. The sources poison the floating-point types at compile time
# (integer_only.h); this check also catches what the poison cannot see, such as a
# floating-point literal, by looking for floating-point instructions in the
# compiled objects.
#   bash no_float_control.sh <path-to-emu_at9> <source-dir>
set -euo pipefail
EMU=$1
SRC=$2
BUILD=$(dirname "$EMU")
FILES=(src/inputs.cpp src/curves.cpp src/mixer.cpp src/buttons.cpp src/target/emu_at9/channels.cpp)
status=0

for f in "${FILES[@]}"; do
    if ! grep -q '#include "integer_only.h"' "$SRC/$f"; then
        echo "FAIL: $f does not include integer_only.h"
        status=1
    fi
    obj="$BUILD/CMakeFiles/firmware.dir/$f.o"
    if [ ! -f "$obj" ]; then
        echo "FAIL: object of $f not found at $obj"
        status=1
        continue
    fi
    # SSE/AVX scalar and packed floating-point arithmetic, conversions and compares, and x87.
    hits=$(objdump -d --no-show-raw-insn "$obj" |
        grep -E $'\t''(v?(add|sub|mul|div|sqrt|min|max|round)(ss|sd|ps|pd)|v?cvt[a-z0-9]*|v?u?comis[sd]|f(ld|st|add|sub|mul|div|ild|istp|comi?p?)[a-z]*)\b' || true)
    if [ -n "$hits" ]; then
        echo "FAIL: floating-point instructions in $f:"
        echo "$hits" | head -20
        status=1
    fi
done
[ $status -eq 0 ] && echo "no_float_control: ok"
exit $status
