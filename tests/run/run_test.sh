#!/bin/bash
# ./run's command line: its help, unknown options and days that are none.
# Each is answered before anything is installed or built.
#   run_test.sh PATH-OF-RUN
set -u
run=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
usage='usage: ./run [--dos] [DAY] [OPTION]'

fail() {
    echo "FAIL: $*"
    exit 1
}
# begins FILE TEXT: the file begins with these lines; TEXT "": the file is empty.
begins() {
    if [ -z "$2" ]; then
        [ ! -s "$1" ]
    else
        [ "$(head -n "$(printf '%s\n' "$2" | wc -l)" "$1")" = "$2" ]
    fi
}
# check STATUS STDOUT STDERR ARGS...: the exit status and how standard output
# and standard error begin.
check() {
    local status=$1 stdout=$2 stderr=$3 got
    shift 3
    "$run" "$@" >"$work/out" 2>"$work/err"
    got=$?
    [ "$got" = "$status" ] || fail "./run $*: exit status $got, not $status: $(head -n 3 "$work/err")"
    begins "$work/out" "$stdout" || fail "./run $*: standard output begins: $(head -n 3 "$work/out")"
    begins "$work/err" "$stderr" || fail "./run $*: standard error begins: $(head -n 3 "$work/err")"
}

check 0 "$usage" "" --help
check 0 "$usage" "" -h
check 0 "$usage" "" 6 --dos --help
check 2 "" "run: unknown option --bogus
$usage" --bogus
check 2 "" "run: unknown option -x
$usage" 6 -x
check 2 "" "run: unknown option -5
$usage" -5
for day in 0 32 100 x 6x; do
    check 2 "" "run: the day must be a number from 1 to 31, not '$day' (see ./run --help)" "$day"
done
echo "PASS"
