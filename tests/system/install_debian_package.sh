#!/usr/bin/env bash
# `cpack -G DEB` makes a Debian package whose dependencies are the libraries
# the emulator is linked with (found by dpkg-shlibdeps) and which holds every
# installed part, the manual page compressed; its corvantis runs headless from
# a fresh home. In CI (CI=true, as root) the package is also installed with
# dpkg -i, run from the system, and removed again with dpkg -r; elsewhere it
# is only unpacked with dpkg-deb and run from there, so the machine is never
# changed.
. "$(dirname "$0")/lib.bash" "$@"

cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/pkg" > "$WORK/cpack.txt" 2>&1 ||
    die "cpack -G DEB failed" "$WORK/cpack.txt"
DEB=$(ls "$WORK"/pkg/corvantis_*.deb 2>/dev/null | head -n 1)
[ -n "$DEB" ] || die "cpack wrote no corvantis_*.deb" "$WORK/cpack.txt"
ok "cpack wrote $(basename "$DEB")"

# ---------------------------------------------------------------- control data
check "the package is named corvantis" corvantis "$(dpkg-deb -f "$DEB" Package)"
depends=$(dpkg-deb -f "$DEB" Depends)
for lib in libfltk1.3 libportaudio2 libsdl2-2.0-0 libpng16-16 libc6; do
    echo "$depends" | grep -qE "(^|, )$lib( |,|$)" && ok "it depends on $lib" || fail "Depends lacks $lib: $depends"
done

# ---------------------------------------------------------------- contents
dpkg-deb -c "$DEB" | awk '{print $NF}' > "$WORK/contents.txt"
for f in ./usr/bin/corvantis ./usr/bin/datalog2csv ./usr/share/corvantis/filesystem/at9/tx.ini \
    ./usr/share/corvantis/filesystem/at9/models/model1.ini ./usr/share/applications/corvantis.desktop \
    ./usr/share/icons/hicolor/48x48/apps/corvantis.png ./usr/share/icons/hicolor/256x256/apps/corvantis.png \
    ./usr/share/man/man1/corvantis.1.gz ./usr/share/doc/corvantis/LICENSE ./usr/share/doc/corvantis/THIRD-PARTY.md; do
    grep -qxF "$f" "$WORK/contents.txt" || fail "the package lacks $f"
done
check "it holds every shipped file" "$(find "$SRC/filesystem/at9" -type f | wc -l)" \
    "$(grep -c '^\./usr/share/corvantis/filesystem/at9/.*[^/]$' "$WORK/contents.txt")"
dpkg-deb -x "$DEB" "$WORK/root"
check "the packaged manual page is compressed and renders without warnings" "" \
    "$(MANWIDTH=80 man -l --warnings "$WORK/root/usr/share/man/man1/corvantis.1.gz" 2>&1 > /dev/null)"
file -b "$WORK/root/usr/bin/corvantis" | grep -q ', stripped' && ok "the packaged program is stripped" ||
    fail "the packaged program is not stripped: $(file -b "$WORK/root/usr/bin/corvantis")"

# run_from PROGRAM: a short headless run from an unrelated folder with a fresh home.
printf 'wait 300\nchannels\npower-off\n' > "$WORK/script.txt"
run_from() {
    local home
    home=$(mktemp -d -p "$WORK" home.XXXXXX)
    mkdir -p "$WORK/elsewhere"
    (cd "$WORK/elsewhere" && env -u CORVANTIS_DATA HOME="$home" timeout -k 2 120 "$1" --headless --manual-clock \
        --script "$WORK/script.txt") > "$WORK/out.txt" 2>&1
    local rc=$?
    check "$2: exits 0" 0 $rc
    check "$2: names its data folder first" "corvantis: data folder $home/.local/share/corvantis" \
        "$(head -n 1 "$WORK/out.txt")"
    [ -f "$home/.local/share/corvantis/filesystem/at9/tx.ini" ] || fail "$2: the data folder was not filled"
    grep -q '^channels: ' "$WORK/out.txt" || fail "$2: the firmware did not run: $(tail -n 3 "$WORK/out.txt")"
}
run_from "$WORK/root/usr/bin/corvantis" "the unpacked package"

# ---------------------------------------------------------------- dpkg -i, run, dpkg -r (CI only)
if [ "${CI:-}" != true ] || [ "$(id -u)" -ne 0 ]; then
    ok "not in CI as root: the package is not installed on this machine"
    finish
fi
if dpkg-query -W -f='${Status}' corvantis 2>/dev/null | grep -q 'install ok installed'; then
    fail "a corvantis package is installed already; it is left alone"
    finish
fi
installed=0
on_exit() { [ $installed = 0 ] || dpkg -r corvantis > /dev/null 2>&1; }
dpkg -i "$DEB" > "$WORK/dpkg.txt" 2>&1 || die "dpkg -i failed" "$WORK/dpkg.txt"
installed=1
check "dpkg -i puts corvantis on the path" /usr/bin/corvantis "$(command -v corvantis)"
run_from corvantis "the installed package"
dpkg -r corvantis > "$WORK/dpkg.txt" 2>&1 || fail "dpkg -r failed: $(tail -n 3 "$WORK/dpkg.txt")"
installed=0
[ -e /usr/bin/corvantis ] || [ -e /usr/share/corvantis ] && fail "dpkg -r left files behind" ||
    ok "dpkg -r removes it"
finish
