#!/usr/bin/env bash
# `cmake --install` with DESTDIR puts every part where it belongs, and the
# installed corvantis, started from an unrelated folder with a fresh home and
# no --data, makes its data folder, fills it with the shipped files, names it
# on its first console line and exits 0; a second run changes nothing the
# first wrote, a run after the pilot's edits keeps them and puts back only
# what was deleted, CORVANTIS_DATA moves the folder, --data is used as it is,
# and a moved prefix still finds its shipped files. The installed tools start.
. "$(dirname "$0")/lib.bash" "$@"

STAGE=$WORK/stage
DESTDIR=$STAGE cmake --install "$BUILD" --prefix /opt/corvantis > "$WORK/install.txt" 2>&1 ||
    die "cmake --install failed" "$WORK/install.txt"
P=$STAGE/opt/corvantis

# ---------------------------------------------------------------- what is installed
for f in bin/corvantis bin/datalog2csv share/applications/corvantis.desktop \
    share/icons/hicolor/48x48/apps/corvantis.png share/icons/hicolor/128x128/apps/corvantis.png \
    share/icons/hicolor/256x256/apps/corvantis.png share/man/man1/corvantis.1 \
    share/doc/corvantis/README.md share/doc/corvantis/LICENSE share/doc/corvantis/THIRD-PARTY.md; do
    [ -f "$P/$f" ] || fail "$f is not installed"
done
[ -x "$P/bin/corvantis" ] && [ -x "$P/bin/datalog2csv" ] || fail "the programs are not executable"
[ -e "$P/bin/emu_at9" ] && fail "the emulator is installed under its build name too"
diff -r "$SRC/filesystem/at9" "$P/share/corvantis/filesystem/at9" > "$WORK/shipped.diff" &&
    ok "share/corvantis/filesystem/at9 is the shipped file system" ||
    fail "the installed file system differs: $(head -n 5 "$WORK/shipped.diff")"
SHIPPED=$(find "$SRC/filesystem/at9" -type f | wc -l)

# ---------------------------------------------------------------- the installed tools start
"$P/bin/corvantis" --help > "$WORK/help.txt" 2>&1
check "corvantis --help exits 0" 0 $?
check "corvantis --help names the installed command" "usage: corvantis [--headless] [--data DIR]" \
    "$(head -n 1 "$WORK/help.txt" | cut -d' ' -f1-5)"
"$P/bin/datalog2csv" --help > "$WORK/help.txt" 2>&1
check "datalog2csv --help exits 0" 0 $?
grep -q '^usage: datalog2csv' "$WORK/help.txt" || fail "datalog2csv --help shows no usage"

# ---------------------------------------------------------------- first run, fresh home
# run_installed PROGRAM HOME [OPTION...]: a short headless run of the installed
# program from an unrelated folder, with HOME as given and no CORVANTIS_DATA
# unless the caller sets it; the console is $WORK/out.txt.
printf 'wait 300\nchannels\npower-off\n' > "$WORK/script.txt"
mkdir -p "$WORK/elsewhere"
run_installed() {
    local prog=$1 home=$2
    shift 2
    (cd "$WORK/elsewhere" && HOME=$home timeout -k 2 120 "$prog" --headless --manual-clock \
        --script "$WORK/script.txt" "$@") > "$WORK/out.txt" 2>&1
}
# snapshot DIR: every entry below DIR with its type, size, mode, time and bytes.
snapshot() {
    (cd "$1" && find . -printf '%p %y %s %m %T@\n' | sort && find . -type f -print0 | sort -z | xargs -0 md5sum)
}

H=$WORK/home
mkdir -p "$H"
unset CORVANTIS_DATA
DATA=$H/.local/share/corvantis
run_installed "$P/bin/corvantis" "$H"
check "the first run exits 0" 0 $?
check "the first console line names the data folder" "corvantis: data folder $DATA" "$(head -n 1 "$WORK/out.txt")"
check "the first run says what it copied" "corvantis: copied $SHIPPED shipped files into the data folder" \
    "$(sed -n 2p "$WORK/out.txt")"
diff -r "$SRC/filesystem/at9" "$DATA/filesystem/at9" > /dev/null &&
    ok "the data folder holds the shipped file system" || fail "the data folder differs from the shipped files"
grep -q '^channels: ' "$WORK/out.txt" || fail "the firmware did not run: $(tail -n 3 "$WORK/out.txt")"
grep -q 'holds no filesystem' "$WORK/out.txt" && fail "the filled data folder is reported empty"
check "the unrelated folder is left empty" "" "$(ls -A "$WORK/elsewhere")"

# ---------------------------------------------------------------- second run
snapshot "$DATA" > "$WORK/before.txt"
run_installed "$P/bin/corvantis" "$H"
check "the second run exits 0" 0 $?
snapshot "$DATA" > "$WORK/after.txt"
cmp -s "$WORK/before.txt" "$WORK/after.txt" && ok "the second run changes nothing the first wrote" ||
    fail "the second run changed: $(diff "$WORK/before.txt" "$WORK/after.txt" | head -n 6)"
grep -q 'copied' "$WORK/out.txt" && fail "the second run copied again: $(grep copied "$WORK/out.txt")"

# ---------------------------------------------------------------- the pilot's edits survive
FS=$DATA/filesystem/at9
printf '; my own note\n' >> "$FS/models/model1.ini"
cp "$FS/models/model1.ini" "$WORK/model1.mine"
rm "$FS/models/model3.ini"
run_installed "$P/bin/corvantis" "$H"
check "a run after edits exits 0" 0 $?
cmp -s "$FS/models/model1.ini" "$WORK/model1.mine" && ok "an edited file is kept" || fail "an edited file was overwritten"
cmp -s "$FS/models/model3.ini" "$SRC/filesystem/at9/models/model3.ini" && ok "a deleted file is put back" ||
    fail "a deleted shipped file was not put back"
check "and only it is copied" "corvantis: copied 1 shipped file into the data folder" "$(sed -n 2p "$WORK/out.txt")"

# ---------------------------------------------------------------- CORVANTIS_DATA and --data
CORVANTIS_DATA=$WORK/custom run_installed "$P/bin/corvantis" "$H"
check "CORVANTIS_DATA names the data folder" "corvantis: data folder $WORK/custom" "$(head -n 1 "$WORK/out.txt")"
[ -f "$WORK/custom/filesystem/at9/tx.ini" ] || fail "the CORVANTIS_DATA folder was not filled"
mkdir -p "$WORK/given"
run_installed "$P/bin/corvantis" "$H" --data "$WORK/given"
check "--data names its folder" "corvantis: data folder $WORK/given" "$(head -n 1 "$WORK/out.txt")"
check "--data is used as it is" "" "$(ls -A "$WORK/given")"
grep -q "holds no filesystem/at9" "$WORK/out.txt" || fail "an empty --data folder is not explained"

# ---------------------------------------------------------------- a moved prefix
mv "$P" "$WORK/moved"
H2=$WORK/home2
mkdir -p "$H2"
run_installed "$WORK/moved/bin/corvantis" "$H2"
check "the moved program exits 0" 0 $?
check "the moved program fills its data folder" "corvantis: copied $SHIPPED shipped files into the data folder" \
    "$(sed -n 2p "$WORK/out.txt")"

# ---------------------------------------------------------------- the build tree's program
# emu_at9 in the build folder has no shipped folder beside it: the current folder stays the data folder.
mkdir -p "$WORK/cwd"
(cd "$WORK/cwd" && HOME=$H2 "$EMU" --headless --manual-clock --script "$WORK/script.txt") > "$WORK/out.txt" 2>&1
check "the build tree's program keeps the current folder" "emu_at9: data folder $WORK/cwd" "$(head -n 1 "$WORK/out.txt")"
finish
