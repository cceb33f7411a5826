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

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}
# check STATUS STREAM TEXT ARGS...: exit status, and TEXT on STREAM (out or
# err) with nothing on the other one.
check() {
    local status=$1 stream=$2 text=$3
    shift 3
    PATH=$work/bin:$PATH python3 "$copy" "$@" >"$work/out" 2>"$work/err"
    local rc=$?
    local other=err
    [ "$stream" = err ] && other=out
    [ $rc -eq "$status" ] || fail "$*: exit status $rc, not $status"
    grep -qF -- "$text" "$work/$stream" || fail "$*: no '$text' on std$stream: $(head -2 "$work/$stream")"
    [ ! -s "$work/$other" ] || fail "$*: wrote to std$other: $(head -2 "$work/$other")"
    [ ! -e "$work/bible-ran" ] || fail "$*: ran bible"
    [ "$(ls "$work/tree/documents")" = DAY01.txt ] || fail "$*: documents/ holds $(ls "$work/tree/documents" | wc -l) files"
    [ "$(cat "$work/tree/documents/DAY01.txt")" = untouched ] || fail "$*: rewrote DAY01.txt"
    rm -f "$work/bible-ran"
}

check 0 out "Write documents/DAY01.txt .. DAY31.txt" --help
check 0 out "Write documents/DAY01.txt .. DAY31.txt" -h
check 2 err "usage: " --bogus
check 2 err "usage: " documents
check 2 err "usage: " --help -h

# Without arguments it writes all 31 files: the stand-in is enough to show
# that the cases above would have caught a write.
PATH=$work/bin:$PATH python3 "$copy" >"$work/out" 2>"$work/err" || fail "no argument: $(cat "$work/err")"
[ "$(ls "$work/tree/documents" | wc -l)" = 31 ] || fail "no argument: documents/ holds $(ls "$work/tree/documents" | wc -l) files"
grep -qx "January 6" "$work/tree/documents/DAY06.txt" || fail "no argument: DAY06.txt: $(head -1 "$work/tree/documents/DAY06.txt")"
exit $failed
