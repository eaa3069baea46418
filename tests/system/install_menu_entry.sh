#!/usr/bin/env bash
# The installed menu entry passes desktop-file-validate and starts the
# installed command with the installed icon; the icon is a PNG of 48, 128 and
# 256 pixels square with transparency, exactly what tools/icon.py draws.
. "$(dirname "$0")/lib.bash" "$@"

DESTDIR=$WORK/stage cmake --install "$BUILD" --prefix /usr > "$WORK/install.txt" 2>&1 ||
    die "cmake --install failed" "$WORK/install.txt"
U=$WORK/stage/usr
ENTRY=$U/share/applications/corvantis.desktop
[ -f "$ENTRY" ] || die "no share/applications/corvantis.desktop installed"

out=$(desktop-file-validate "$ENTRY" 2>&1)
check "desktop-file-validate finds nothing" "0 " "$? $out"
exec_cmd=$(sed -n 's/^Exec=//p' "$ENTRY")
icon=$(sed -n 's/^Icon=//p' "$ENTRY")
[ -x "$U/bin/${exec_cmd%% *}" ] && ok "Exec= names the installed program" || fail "Exec=$exec_cmd is not in bin/"
check "the entry opens the window, not a terminal" "false" "$(sed -n 's/^Terminal=//p' "$ENTRY")"

# ---------------------------------------------------------------- the icon
for size in 48 128 256; do
    png=$U/share/icons/hicolor/${size}x${size}/apps/$icon.png
    [ -f "$png" ] || { fail "no ${size}x${size} icon named $icon"; continue; }
    check "the ${size}x${size} icon is a PNG of its size with alpha" \
        "PNG image data, $size x $size, 8-bit/color RGBA, non-interlaced" \
        "$(file -b "$png")"
done
python3 "$SRC/tools/icon.py" "$WORK/icons" > /dev/null || fail "tools/icon.py failed"
for size in 48 128 256; do
    cmp -s "$WORK/icons/corvantis-$size.png" "$SRC/packaging/icons/corvantis-$size.png" &&
        ok "packaging/icons/corvantis-$size.png is what tools/icon.py draws" ||
        fail "packaging/icons/corvantis-$size.png is not what tools/icon.py draws"
done
# A picture, not an empty square: the icon covers much of its square and leaves the corners clear.
python3 - "$U/share/icons/hicolor/256x256/apps/$icon.png" <<'PY' || fail "the icon's shape is off"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
w, h = struct.unpack(">II", data[16:24])
pos, idat = 8, b""
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    if kind == b"IDAT":
        idat += data[pos + 8:pos + 8 + n]
    pos += 12 + n
raw = zlib.decompress(idat)
stride = 1 + 4 * w
alpha = lambda x, y: raw[y * stride + 1 + 4 * x + 3]
opaque = sum(1 for y in range(h) for x in range(w) if alpha(x, y) == 255)
assert all(raw[y * stride] == 0 for y in range(h)), "unexpected row filter"
assert alpha(0, h - 1) == 0 and alpha(w - 1, h - 1) == 0, "a bottom corner is painted"
assert opaque > w * h // 2, "only %d opaque pixels" % opaque
PY
finish
