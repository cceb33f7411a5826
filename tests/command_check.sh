# Sourced by the tests of the tools' command lines. Set `command` (an array)
# and `work` (a folder for the output) first; `failed` is 1 once a check failed.
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}
# check STATUS STREAM TEXT ARGS...: runs the command with ARGS; its exit
# status, and TEXT on STREAM (out or err) with nothing on the other one.
check() {
    local status=$1 stream=$2 text=$3
    shift 3
    "${command[@]}" "$@" </dev/null >"$work/out" 2>"$work/err"
    local rc=$?
    local other=err
    [ "$stream" = err ] && other=out
    [ $rc -eq "$status" ] || fail "$*: exit status $rc, not $status"
    grep -qF -- "$text" "$work/$stream" || fail "$*: no '$text' on std$stream: $(head -2 "$work/$stream")"
    [ ! -s "$work/$other" ] || fail "$*: wrote to std$other: $(head -2 "$work/$other")"
}
