#!/usr/bin/env bash
# A save never writes through something planted under the name of its
# temporary file: a symbolic link to a file elsewhere, or a hard link to
# another file, is removed and a new file of its own is created, so the file
# it pointed at stays as it was and the model is written in place.
. "$(dirname "$0")/lib.bash" "$@"

# kind of link | what it points at
for kind in symbolic hard; do
  rm -rf "$WORK/outside"
  # Model 1 without its protocol: the protocol's binding dialog would take the trim keys.
  FS=$(shipped_fs "$WORK")
  no_protocol "$FS"
  mkdir "$WORK/outside"
  printf 'precious\n' > "$WORK/outside/victim"
  if [ $kind = symbolic ]; then
    ln -s "$WORK/outside/victim" "$FS/models/model1.ini.tmp"
  else
    cp "$WORK/outside/victim" "$FS/victim"
    ln "$FS/victim" "$FS/models/model1.ini.tmp"
  fi
  EMU_TIMEOUT=20 run_emu "$WORK" 'wait 300\nkey Shift+W\nwait 50\npower-off\n' --manual-clock
  rc=$?
  [ $rc -eq 0 ] || die "$kind link: exit code $rc" "$WORK/out.txt"
  [ "$(cat "$WORK/outside/victim")" = "precious" ] || die "$kind link: the file outside was written" "$WORK/out.txt"
  if [ $kind = hard ]; then
    [ "$(cat "$FS/victim")" = "precious" ] || die "hard link: the linked file was written" "$WORK/out.txt"
  fi
  [ -L "$FS/models/model1.ini" ] && die "$kind link: model file is a link" "$WORK/out.txt"
  [ -f "$FS/models/model1.ini" ] || die "$kind link: model file missing" "$WORK/out.txt"
  [ "$(left_h_trim "$FS")" = "value=1,0,0" ] ||
    die "$kind link: model not saved in place: '$(left_h_trim "$FS")'" "$WORK/out.txt"
  [ -e "$FS/models/model1.ini.tmp" ] || [ -L "$FS/models/model1.ini.tmp" ] &&
    die "$kind link: temporary name left behind" "$WORK/out.txt"
  ok "$kind link under the temporary name"
done
finish
