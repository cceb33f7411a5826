#!/bin/bash
# dosterm_usage.sh DOSTERM FILE.EXE: dosterm's own command line, without a
# terminal. -h and --help print the usage on standard output; no FILE or an
# option before it prints it on standard error with status 2; an option after
# FILE is the program's, so dosterm goes on to ask for a terminal.
set -u
dosterm=${1:?usage: $0 DOSTERM FILE.EXE}
exe=${2:?usage: $0 DOSTERM FILE.EXE}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command=("$dosterm")
. "$(dirname "$0")/../command_check.sh"

usage="usage: dosterm FILE.EXE [ARGUMENTS]"
check 0 out "$usage" --help
check 0 out "$usage" -h
check 0 out "DAYBOOK_PRINTER" --help
check 0 out "DAYBOOK_ADAPTER" --help
check 2 err "$usage"
check 2 err "$usage" --adapter cga "$exe"
check 2 err "$usage" -s "$exe"
check 1 err "standard input and output must be a terminal" "$exe" -h
check 1 err "standard input and output must be a terminal" "$exe" /s
exit $failed
