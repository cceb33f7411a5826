#!/bin/bash
# command_line_test.sh SOAK: the soak program's command line, on runs of one
# event: numbers in decimal (a leading zero is no octal) or hex after 0x, read
# back from the summary; the refusals, with status 2; the progress line.
set -u
soak=${1:?usage: $0 SOAK}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../command_check.sh"
# check_printed STATUS TEXT ARGS...: exit status, and TEXT in what it printed.
# Both streams in one, not the shared check: in the sanitizer build the
# soak's standard error also carries AddressSanitizer's swapcontext warnings.
check_printed() {
    local status=$1 text=$2
    shift 2
    "$soak" "$@" >"$work/out" 2>&1
    local rc=$?
    [ $rc -eq "$status" ] || fail "soak $*: exit status $rc, not $status: $(head -2 "$work/out")"
    grep -qF -- "$text" "$work/out" || fail "soak $*: no '$text' in: $(head -2 "$work/out")"
}

one=(--runs 1 --events 1)
check_printed 0 "(seeds 10 to 10," "${one[@]}" --seed 010
check_printed 0 "(seeds 8 to 8," "${one[@]}" --seed 08
check_printed 0 "(seeds 16 to 16," "${one[@]}" --seed 0x10
check_printed 0 "(seeds 31 to 31," "${one[@]}" --seed 0X1f
check_printed 0 "soaked 2 runs" --runs 02 --events 1
check_printed 0 "at most 10 events each" --events 010 --runs 1
check_printed 0 "dirty registers: seeds 9 to 9" "${one[@]}" --dirty-registers 09

check_printed 2 "soak: --runs takes a whole number above 0, not '0'" --runs 0
check_printed 2 "soak: --events takes a whole number above 0, not '0x0'" --events 0x0
check_printed 2 "soak: --seed takes a whole number, not 'x'" --seed x
check_printed 2 "soak: --seed takes a whole number, not '7x'" --seed 7x
check_printed 2 "soak: --seed takes a whole number, not '0x'" --seed 0x
check_printed 2 "soak: --dirty-registers takes a whole number, not '-1'" --dirty-registers -1
check_printed 2 "soak: --runs takes a whole number above 0, not ''" --runs ''
check_printed 2 "usage: soak [--runs N]" --runs
check_printed 2 "usage: soak [--runs N]" --bogus 1

# How far it is: a line rewritten after each run on a terminal (script gives
# it one), cleared before the summary; nothing of it into a pipe.
"$soak" --runs 2 --events 1 >"$work/out"
head -1 "$work/out" | grep -q "^soaked 2 runs" || fail "into a pipe: $(head -1 "$work/out" | cat -v)"
! grep -q $'[\r\e]' "$work/out" || fail "into a pipe: $(grep $'[\r\e]' "$work/out" | cat -v)"
script -qec "$(printf '%q ' "$soak" --runs 2 --events 1)" /dev/null >"$work/out"
for text in $'\rsoak: 0/2 runs, 0 events, ' $'\rsoak: 1/2 runs, ' $'\e[K\r\e[Ksoaked 2 runs'; do
    grep -qF -- "$text" "$work/out" || fail "on a terminal: no '$(echo "$text" | cat -v)' in: $(head -1 "$work/out" | cat -v)"
done
exit $failed
