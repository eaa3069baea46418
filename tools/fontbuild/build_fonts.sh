#!/usr/bin/env bash
# Rebuilds the shipped fonts (filesystem/at9/media/*.fon) from their sources.
#   build_fonts.sh FONTBUILD              write them into the shipped file system
#   build_fonts.sh --check FONTBUILD      build into a scratch folder and compare byte for byte
set -euo pipefail

check=0
if [ "${1:-}" = "--check" ]; then check=1; shift; fi
fontbuild=${1:?usage: build_fonts.sh [--check] path/to/fontbuild}
here=$(cd "$(dirname "$0")" && pwd)
shipped="$here/../../filesystem/at9/media"
misc=/usr/share/fonts/X11/misc
dejavu=/usr/share/fonts/truetype/dejavu

# Printable ASCII, Latin-1, Latin Extended-A (Czech and the other Central
# European languages), arrows, bullet, ellipsis and the up/down triangles.
ranges=0x20-0x7e,0xa0-0xff,0x100-0x17f,0x2190-0x2193,0x2022,0x2026,0x25b2,0x25bc

# name  source                              size
fonts=(
  "default $misc/6x13.pcf.gz                    13"
  "bold    $misc/6x13B.pcf.gz                   13"
  "small   $misc/6x10.pcf.gz                    10"
  "tiny    $misc/5x8.pcf.gz                     8"
  "micro   $misc/4x6.pcf.gz                     6"
  "medium  $misc/9x15.pcf.gz                    15"
  "big     $misc/12x24.pcf.gz                   24"
  "narrow  $dejavu/DejaVuSansCondensed.ttf      11"
)

out=$shipped
if [ $check = 1 ]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"

status=0
for f in "${fonts[@]}"; do
  read -r name src size <<<"$f"
  redraw=()
  if [ -f "$here/redraw/$name.txt" ]; then redraw=(--redraw "$here/redraw/$name.txt"); fi
  "$fontbuild" "$src" "$out/$name.fon" --size "$size" --ranges "$ranges" "${redraw[@]}" >/dev/null
  if [ $check = 1 ]; then
    if cmp -s "$out/$name.fon" "$shipped/$name.fon"; then
      echo "same: $name.fon"
    else
      echo "DIFFERS: $name.fon (rebuilt from $src)"
      status=1
    fi
  else
    echo "built: $name.fon from $src"
  fi
done
exit $status
