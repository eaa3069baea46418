#!/usr/bin/env bash
# The control path (inputs, curves, mixer, buttons, the input reader) computes in
# integers only. The sources poison the floating-point types at compile time
# (integer_only.h); this check also catches what the poison cannot see, such as a
# floating-point literal, by looking for floating-point instructions in the
# compiled objects.
. "$(dirname "$0")/lib.bash" "$@"
FILES=(src/inputs.cpp src/curves.cpp src/mixer.cpp src/buttons.cpp src/target/emu_at9/channels.cpp)

for f in "${FILES[@]}"; do
    if ! grep -q '#include "integer_only.h"' "$SRC/$f"; then
        fail "$f does not include integer_only.h"
    fi
    obj="$BUILD/CMakeFiles/firmware.dir/$f.o"
    if [ ! -f "$obj" ]; then
        fail "object of $f not found at $obj"
        continue
    fi
    # SSE/AVX scalar and packed floating-point arithmetic, conversions and compares, and x87.
    hits=$(objdump -d --no-show-raw-insn "$obj" |
        grep -E $'\t''(v?(add|sub|mul|div|sqrt|min|max|round)(ss|sd|ps|pd)|v?cvt[a-z0-9]*|v?u?comis[sd]|f(ld|st|add|sub|mul|div|ild|istp|comi?p?)[a-z]*)\b' || true)
    if [ -n "$hits" ]; then
        fail "floating-point instructions in $f:"
        echo "$hits" | head -20
    fi
done
finish
