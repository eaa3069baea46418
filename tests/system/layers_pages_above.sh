#!/usr/bin/env bash
# The pages sit above the layers they use: no file of src/ outside src/pages/,
# main.cpp and mainloop.cpp includes a page header (the calls the lower layers
# make into the pages are declared in src/ui.h), and the include graph of src/,
# with every page counted as one module, has no circle through the pages. The
# circle check must see the circle a page header included from below makes,
# or it proves nothing.
. "$(dirname "$0")/lib.bash" "$@"

below=$(grep -rln '#include "pages/' "$SRC/src" | sed "s|^$SRC/src/||" | grep -Ev '^(pages/|main\.cpp$|mainloop\.cpp$)')
check "no file below the pages includes a page header" "" "$below"

circles=$(python3 "$SRC/tools/include_cycles.py" --pages-as-one "$SRC/src") || die "include_cycles.py failed"
echo "$circles" | grep 'joins src/pages' && fail "an include circle joins src/pages with the layers below" ||
    ok "no include circle through the pages"

# The same check on a copy of src/ where the protocol framework includes the dialogs' header again.
cp -r "$SRC/src" "$WORK/src"
sed -i '1a #include "pages/320x240x16/dialogs.h"' "$WORK/src/protocol/protocol.cpp"
python3 "$SRC/tools/include_cycles.py" --pages-as-one "$WORK/src" | grep -q 'joins src/pages' &&
    ok "a page header included from below makes a circle the check sees" ||
    fail "the circle check misses a page header included by protocol.cpp"
finish
