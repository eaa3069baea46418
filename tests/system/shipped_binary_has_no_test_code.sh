#!/usr/bin/env bash
# The emulator a user runs carries no test code: no fault injection, no
# stand-in modules, no resets or peeks made for tests. Its symbol table and
# its strings are searched for the names such code has; emu_at9_faults, the
# emulator linked with the tests' save faults, must be caught by the same
# search, or the search proves nothing.
. "$(dirname "$0")/lib.bash" "$@"
FAULTY=$BUILD/emu_at9_faults

# Names of test seams: the test-support functions (test_*, the linker's
# __wrap_ of the fault injection), the save fault, and the hooks the firmware
# once had. Firmware helpers that merely start with test_ inside their module
# (the range test's test_possible) are not seams.
SEAMS='^test_[a-z_]+|::test_handler|::test_missing|__wrap_|__real_|SaveFault|SAVE_FAULT|ForTest|SetTest|TestHandler|TestMissing|TableHandler|PROTOCOL_State\(|INPUT_LastChange|INPUT_ResetChanges|TakeLastTrimBeep|ResetTrimBeeps|LastSerialEcho|USBHID_LastReport|music_reset_counts'

# seams BINARY: the symbols and strings of BINARY that look like test seams.
seams() {
    { nm -C --defined-only "$1" | cut -d' ' -f3-; strings -a "$1" | grep -E '^CORVANTIS_SAVE_FAULT$'; } |
        grep -E "$SEAMS|^CORVANTIS_SAVE_FAULT$" | sort -u
}

command -v nm > /dev/null || die "nm is not installed (binutils)"
[ -x "$FAULTY" ] || die "no $FAULTY (it is built with the tests)"

found=$(seams "$EMU")
check "emu_at9 has no test seam" "" "$found"
[ -n "$(seams "$FAULTY" | grep -E '__wrap_rename|test_save_fault')" ] && ok "the search finds the seams of emu_at9_faults" ||
    fail "the search misses the fault injection of emu_at9_faults"
strings -a "$FAULTY" | grep -qx CORVANTIS_SAVE_FAULT && ok "the search finds the fault variable of emu_at9_faults" ||
    fail "the fault variable is not in emu_at9_faults"
finish
