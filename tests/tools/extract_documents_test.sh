#!/bin/bash
# extract_documents_test.sh SCRIPT: the script's command line. A copy runs in
# a tree of its own, beside a documents/ folder with one file in it, and with a
# stand-in `bible` on the PATH that gives one verse a chapter and notes that it
# ran; -h, --help and a wrong argument must neither call it nor write a file,
# while no argument writes all 31.
set -u
script=${1:?usage: $0 SCRIPT}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/tools" "$work/tree/documents" "$work/bin"
cp "$script" "$work/tree/tools/"
copy=$work/tree/tools/$(basename "$script")
echo untouched >"$work/tree/documents/DAY01.txt"
cat >"$work/bin/bible" <<EOF
#!/bin/sh
touch "$work/bible-ran"
echo "\${2%%:*}"
echo "  1 text"
EOF
chmod +x "$work/bin/bible"

command=(env "PATH=$work/bin:$PATH" python3 "$copy")
. "$(dirname "$0")/../command_check.sh"
# and neither bible ran nor documents/ changed
check_unwritten() {
    check "$@"
    [ ! -e "$work/bible-ran" ] || fail "$*: ran bible"
    [ "$(ls "$work/tree/documents")" = DAY01.txt ] || fail "$*: documents/ holds $(ls "$work/tree/documents" | wc -l) files"
    [ "$(cat "$work/tree/documents/DAY01.txt")" = untouched ] || fail "$*: rewrote DAY01.txt"
    rm -f "$work/bible-ran"
}

check_unwritten 0 out "Write documents/DAY01.txt .. DAY31.txt" --help
check_unwritten 0 out "Write documents/DAY01.txt .. DAY31.txt" -h
check_unwritten 2 err "usage: " --bogus
check_unwritten 2 err "usage: " documents
check_unwritten 2 err "usage: " --help -h

# Without arguments it writes all 31 files: the stand-in is enough to show
# that the cases above would have caught a write.
PATH=$work/bin:$PATH python3 "$copy" >"$work/out" 2>"$work/err" || fail "no argument: $(cat "$work/err")"
[ "$(ls "$work/tree/documents" | wc -l)" = 31 ] || fail "no argument: documents/ holds $(ls "$work/tree/documents" | wc -l) files"
grep -qx "January 6" "$work/tree/documents/DAY06.txt" || fail "no argument: DAY06.txt: $(head -1 "$work/tree/documents/DAY06.txt")"
exit $failed
