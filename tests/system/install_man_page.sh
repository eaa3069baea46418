#!/usr/bin/env bash
# The installed manual page renders without a single warning, and says what
# the program says: the options of `corvantis --help` (usage and list) are
# exactly the manual's synopsis and OPTIONS, every key of --help is in its
# KEYS, and its EXIT STATUS lists the codes the program ends with.
. "$(dirname "$0")/lib.bash" "$@"

DESTDIR=$WORK/stage cmake --install "$BUILD" --prefix /usr > "$WORK/install.txt" 2>&1 ||
    die "cmake --install failed" "$WORK/install.txt"
MAN=$WORK/stage/usr/share/man/man1/corvantis.1
PROG=$WORK/stage/usr/bin/corvantis
[ -f "$MAN" ] || die "no share/man/man1/corvantis.1 installed"

warnings=$(MANWIDTH=80 man -l --warnings "$MAN" 2>&1 > /dev/null)
check "the manual page renders without warnings" "" "$warnings"
LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$MAN" 2> /dev/null | col -bx > "$WORK/man.txt"
grep -q '^NAME' "$WORK/man.txt" || die "the manual page did not render" "$WORK/man.txt"
"$PROG" --help > "$WORK/help.txt" 2>&1 || fail "corvantis --help failed"

# section NAME: the rendered text of one section of the manual page.
section() { awk -v s="$1" '/^[A-Z]/ { on = ($0 == s) ; next } on' "$WORK/man.txt"; }
words() { tr ' ,' '\n\n' | grep -v '^$' | sort -u; }

# ---------------------------------------------------------------- options
# One line of sorted, distinct words, so that a difference reads at a glance.
line() { sort -u | tr '\n' ' '; }
help_usage=$(sed -n '1,/^$/p' "$WORK/help.txt" | grep -o -- '\[--[a-z-]*' | tr -d '[' | line)
help_list=$(grep -o -- '^  --[a-z-]*' "$WORK/help.txt" | tr -d ' ' | line)
man_synopsis=$(section SYNOPSIS | grep -o -- '\[--[a-z-]*' | tr -d '[' | line)
man_options=$(section OPTIONS | grep -o -- '^       --[a-z-]*' | tr -d ' ' | line)
[ -n "$help_usage" ] || die "no options found in --help" "$WORK/help.txt"
check "--help lists every option of its usage" "$help_usage" "$help_list"
check "the synopsis has the options of --help" "$help_usage" "$man_synopsis"
check "OPTIONS describes the options of --help" "$help_usage" "$man_options"

# ---------------------------------------------------------------- keys
# The key column of --help's key table: the text before the gap to the description.
help_keys=$(sed -n '/^Keys of the window:/,/^[^ ]/p' "$WORK/help.txt" | grep '^  [^ ]' |
    sed 's/^  //; s/   .*//' | words)
man_keys=$(section KEYS | words)
[ -n "$help_keys" ] || die "no keys found in --help" "$WORK/help.txt"
missing=$(comm -23 <(echo "$help_keys") <(echo "$man_keys") | tr '\n' ' ')
check "KEYS has every key of --help" "" "$missing"

# ---------------------------------------------------------------- exit codes
man_codes=$(section 'EXIT STATUS' | grep -o '^       [0-9]\+' | tr -d ' ' | tr '\n' ' ')
check "EXIT STATUS lists the codes" "0 1 2 4 " "$man_codes"
# The three the program ends with without a failing save (4 is system.config_save_failure_reason's).
D=$WORK/codes
mkdir -p "$D"
while IFS='|' read -r code script args; do
    printf '%b' "$script" > "$D/script.txt"
    (cd "$D" && timeout -k 2 60 "$PROG" --headless --manual-clock --data "$D" --script "$D/script.txt" $args) \
        > "$D/out.txt" 2>&1
    check "exit code $code (${args:-$script})" "$code" "$?"
done <<'CASES'
0|wait 100\npower-off\n|
1|frobnicate\n|
2|wait 100\n|--no-such-option
CASES
finish
