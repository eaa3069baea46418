#!/usr/bin/env bash
# Choosing each shipped language by keys, as a pilot does it: transmitter
# config, the "Language" row, the language's row on the language page.
#  1. the settings page, the main menu and the model setup page show the
#     language's texts at once (read through `objects`);
#  2. the choice is in tx.ini after power-off and the next start is in that
#     language;
#  3. the model file and tx.ini written in the language are byte for byte
#     those of the same run in English (tx.ini apart from its language line).
. "$(dirname "$0")/lib.bash" "$@"

# translation LANGFILE TEXT: the translation of TEXT in a shipped language file.
translation() {
    awk -v key=":$2" 'found { sub(/^=/, ""); print; exit } $0 == key { found = 1 }' "$1"
}

# run_choose NAME ROW: chooses language ROW (0 = English), changes a trim, visits
# the pages and powers off.
run_choose() {
    local d=$WORK/$1
    no_bind_at_start "$(shipped_fs "$d")"
    {
        echo "wait 4000"
        keys Shift+S Shift+S          # the left horizontal trim: a change the model file keeps
        keys Return Down Return Return  # main menu, transmitter menu, transmitter config
        keys Down Down Return         # the "Language" row opens the language page
        echo "page"
        repeat "$2" Down
        keys Return
        echo "page"
        echo "objects"
        keys Escape Escape            # back to the main menu
        echo "objects"
        keys Up Return Return         # model menu, model setup
        echo "page"
        echo "objects"
        echo "wait 100"
        echo "power-off"
    } | run_emu "$d" - --manual-clock
    [ $? -eq 0 ] || die "$1: emu_at9 failed" "$d/out.txt"
}

# run_again NAME: a second start on the same files, straight to the main menu.
run_again() {
    local d=$WORK/$1
    printf 'wait 4000\nkey Return\nobjects\npower-off\n' | run_emu "$d/again" - --manual-clock
}

run_choose english 0
grep -q '^page: 26 "Select Language" stack 0 1 4 14 26$' "$WORK/english/out.txt" || fail "the Language row did not open the language page"
check "English run keeps language 0" "language=0" "$(grep '^language=' "$WORK/english/filesystem/at9/tx.ini")"

row=0
for f in $(cd "$SRC/filesystem/at9/language" && ls | LC_ALL=C sort); do
    row=$((row + 1))
    file=$SRC/filesystem/at9/language/$f
    name=$(head -n 1 "$file" | sed 's/^\xEF\xBB\xBF//; s/\r$//')
    d=$WORK/$f
    run_choose "$f" "$row"
    out=$d/out.txt
    grep -q "^page: 14 \"Transmitter config\" stack 0 1 4 14$" "$out" || fail "$f: not back on the settings page"
    for text in "Language" "Generic settings"; do
        grep -qF "\"$(translation "$file" "$text")\"" "$out" ||
            fail "$f: settings page does not show '$(translation "$file" "$text")' for '$text'"
    done
    grep -qF "object: button 122 102 96 24 - \"$name\"" "$out" || fail "$f: the Language row does not show '$name'"
    for text in "Model menu" "Transmitter menu"; do
        grep -qF "\"$(translation "$file" "$text")\"" "$out" ||
            fail "$f: main menu does not show '$(translation "$file" "$text")'"
        grep -qF "\"$text\"" "$out" && fail "$f: the main menu still shows '$text'"
    done
    grep -q '^page: 7 "Model setup" stack 0 1 3 7$' "$out" || fail "$f: model setup not reached"
    for text in "Model name" "Protocol" "Model setup"; do
        grep -qF "\"$(translation "$file" "$text")\"" "$out" ||
            fail "$f: model setup does not show '$(translation "$file" "$text")' for '$text'"
    done
    check "$f: choice saved" "language=$row" "$(grep '^language=' "$d/filesystem/at9/tx.ini")"
    cmp -s "$WORK/english/filesystem/at9/models/model1.ini" "$d/filesystem/at9/models/model1.ini" ||
        fail "$f: model file differs from the English run"
    [ -n "$(left_h_trim "$d/filesystem/at9")" ] || fail "$f: the trim change was not saved"
    diff <(grep -v '^language=' "$WORK/english/filesystem/at9/tx.ini") <(grep -v '^language=' "$d/filesystem/at9/tx.ini") \
        > /dev/null || fail "$f: tx.ini differs from the English run beyond its language line"

    # The next start is in the chosen language.
    mkdir -p "$d/again"
    cp -r "$d/filesystem" "$d/again/"
    run_again "$f"
    grep -qF "\"$(translation "$file" "Model menu")\"" "$d/again/out.txt" ||
        fail "$f: after a restart the main menu is not in $name"
done
[ "$row" -eq 6 ] || fail "expected six shipped languages, found $row"
finish
