#!/bin/bash
# A day program in a real terminal: tmux gives it one, send-keys types, and
# capture-pane reads the screen back.
#   tmux_day06.sh refusals PROGRAM [ARGS]       no terminal, too small, TERM=dumb,
#                                               DAYBOOK_ADAPTER
#   tmux_day06.sh viewer COPY PROGRAM [ARGS]    first page, paging, mouse wheel,
#                                               F1, Alt-F, Alt-H, ESC, the shell
#                                               after; the text copy and the
#                                               printer output must be the bytes
#                                               that `COPY 6` writes
#   tmux_day06.sh printer COPY PROGRAM [ARGS]   print commands and files that
#                                               fail, by /h and by Alt-H: the
#                                               message on standard error and
#                                               the exit code after the run
set -u
mode=$1
shift
if [ "$mode" = viewer ] || [ "$mode" = printer ]; then
    copy=${1:?usage: $0 $mode COPY PROGRAM [ARGS]}
    shift
fi
program=("$@")
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }

work=$(mktemp -d)
sock=$work/tmux.sock
cleanup() {
    tmux -S "$sock" kill-server 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cat >"$work/tmux.conf" <<'CONF'
set -g status off
set -g default-terminal tmux-256color
set -g history-limit 0
CONF

tmx() { LC_ALL=C.UTF-8 tmux -u -S "$sock" -f "$work/tmux.conf" "$@"; }
fail() {
    echo "FAIL: $*"
    echo "--- screen ---"
    tmx capture-pane -p -t t 2>/dev/null
    exit 1
}
screen() { tmx capture-pane -p -t t; }
row() { tmx capture-pane -p -t t -S "$1" -E "$1"; }
page() { tmx capture-pane -p -t t -S 0 -E 23; }

# A shell in a detached session of the given size, in the work folder.
start() {
    tmx new-session -d -x "$1" -y "$2" -s t -c "$work" \
        "env PS1='$ ' DAYBOOK_PRINTER='$work/printer.out' bash --norc --noprofile -i"
    wait_for '$' || fail "no shell prompt"
}
# Waits until the screen shows the text (fixed string).
wait_for() {
    for _ in $(seq 100); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    return 1
}
# Waits until a shell command line's "command; echo EXIT=$?" has finished.
run_line() {
    tmx send-keys -t t -l "clear; $1; echo EXIT=\$?"
    tmx send-keys -t t Enter
}
wait_exit() {
    wait_for "EXIT=" || fail "the program did not end"
    screen | grep -o 'EXIT=[0-9]*' | tail -1 | cut -d= -f2
}
wait_change() {  # until page() differs from $1
    for _ in $(seq 100); do
        [ "$(page)" != "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
wait_file() {
    for _ in $(seq 100); do
        [ -s "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
quoted=$(printf '%q ' "${program[@]}")
# The program's standard error without the warning that AddressSanitizer
# gives once about swapcontext, which the host runner uses; its error
# reports stay.
program_errors() {
    grep -v -e '^==[0-9]*==WARNING: ASan ' -e '^False positive error reports may follow$' \
        -e '^For details see https://github.com/google/sanitizers/issues/189$' "$work/err"
}

status_bar=$' ESC:Exit   F1:Help   F/R:Find/Repeat   #:Page   Home   End   PgUp  \xE2\x86\x91\xE2\x86\x93  PgDn'

case $mode in
refusals)
    "${program[@]}" </dev/null >"$work/out" 2>"$work/err"
    rc=$?
    [ $rc -ne 0 ] || fail "ran without a terminal"
    grep -q "standard input and output must be a terminal" "$work/err" || fail "no-terminal message: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "wrote to standard output without a terminal"
    for name in vga-mono vgamono; do
        DAYBOOK_ADAPTER=$name "${program[@]}" </dev/null >/dev/null 2>"$work/err"
        grep -q "must be a terminal" "$work/err" || fail "DAYBOOK_ADAPTER=$name: $(cat "$work/err")"
    done
    DAYBOOK_ADAPTER=ega "${program[@]}" </dev/null >"$work/out" 2>"$work/err"
    [ $? -eq 2 ] || fail "exit code with DAYBOOK_ADAPTER=ega"
    grep -qF "DAYBOOK_ADAPTER: unknown adapter 'ega': the adapters are vga, vga-mono, cga and mda" "$work/err" ||
        fail "DAYBOOK_ADAPTER=ega message: $(cat "$work/err")"

    start 80 24
    run_line "$quoted"
    [ "$(wait_exit)" = 1 ] || fail "exit code on a small terminal"
    screen | grep -qF "the terminal is 80x24; it needs at least 80 columns and 25 rows" || fail "too-small message"
    screen | grep -qF "ESC:Exit" && fail "drew the screen on a small terminal"
    run_line "TERM=dumb $quoted"
    [ "$(wait_exit)" = 1 ] || fail "exit code with TERM=dumb"
    screen | grep -qF "TERM=dumb cannot place text on the screen" || fail "TERM=dumb message"
    ;;
viewer)
    start 80 25
    run_line "stty -g > before"
    wait_exit >/dev/null
    run_line "$quoted"
    wait_for "$status_bar" || fail "no status bar"
    [ "$(row 24 | sed 's/ *$//')" = "$status_bar" ] || fail "status bar not on the last row"
    tmx capture-pane -e -p -t t -S 24 -E 24 | grep -q $'\e\\[93m\e\\[41m ESC:Exit' ||
        fail "status bar not bright yellow on red"
    first=$(page)
    [ -n "$(echo "$first" | tr -d ' \n')" ] || fail "first page is blank"

    tmx send-keys -t t NPage
    wait_change "$first" || fail "PgDn did not change the page"
    second=$(page)
    [ "$(row 24 | sed 's/ *$//')" = "$status_bar" ] || fail "status bar gone after PgDn"

    # The wheel turned down once (an xterm mouse report): one line down.
    tmx send-keys -t t -H 1b 5b 4d 61 21 21
    wait_change "$second" || fail "the wheel did not scroll"
    [ "$(page | head -1)" = "$(echo "$second" | sed -n 2p)" ] || fail "the wheel scrolled more than a line"

    # F1 shows the framed help box; ESC brings the page back.
    shown=$(page)
    tmx send-keys -t t F1
    wait_for "Help for Ambervalequintessoria" || fail "F1 showed no help box"
    row 0 | grep -qF "┌───────────── ESC: Return ───────────┐" || fail "help box frame not in code page 437 glyphs"
    boxed=$(page)
    tmx send-keys -t t Escape
    wait_change "$boxed" || fail "ESC did not close the help box"
    [ "$(page)" = "$shown" ] || fail "the page did not come back after the help box"

    # Alt-F makes the text copy in the current folder, Alt-H prints.
    shown=$(page)
    tmx send-keys -t t M-f
    wait_change "$shown" || fail "Alt-F asked nothing"
    tmx send-keys -t t y
    wait_file "$work/DAY06.TXT" || fail "Alt-F made no DAY06.TXT"
    wait_for "$status_bar" || fail "no status bar after Alt-F"
    shown=$(page)
    tmx send-keys -t t M-h
    wait_change "$shown" || fail "Alt-H asked nothing"
    tmx send-keys -t t y
    wait_file "$work/printer.out" || fail "Alt-H printed nothing"

    wait_for "$status_bar" || fail "no status bar after Alt-H"
    tmx send-keys -t t Escape
    [ "$(wait_exit)" = 0 ] || fail "exit code after ESC"
    "$copy" 6 >"$work/expected" || fail "no expected text copy from $copy"
    cmp "$work/expected" "$work/DAY06.TXT" || fail "DAY06.TXT is not the text copy"
    cmp "$work/expected" "$work/printer.out" || fail "the printer did not get the text copy"
    flags=$(tmx display -p -t t '#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{mouse_standard_flag} #{keypad_cursor_flag}')
    [ "$flags" = "0 1 0 0 0" ] || fail "terminal modes left behind (alternate cursor mouse-any mouse keypad): $flags"
    run_line "stty -g > after; cmp before after && echo SAME-TTY"
    wait_exit >/dev/null
    screen | grep -q "^SAME-TTY" || fail "terminal settings differ after the run"
    tmx send-keys -t t -l 'echo typed-$((6*7))'
    tmx send-keys -t t Enter
    wait_for "typed-42" || fail "the shell does not run"
    screen | grep -qF '$ echo typed-$((6*7))' || fail "the shell does not echo what is typed"
    ;;
printer)
    name=$(basename "${program[0]}")
    "$copy" 6 >"$work/expected" || fail "no expected text copy from $copy"
    # Four fields a case: DAYBOOK_PRINTER; how it prints (h: /h and y; alt:
    # Alt-H, y, then ESC if the page comes back; twice: Alt-H and y twice,
    # the second must fail); whether "DOS Write Error." shows (yes, no, or
    # any where the command may quit before or after the bytes fit in the
    # pipe); the message on standard error, which means exit code 1.
    cases=(
        '|false' h any "the print command 'false' failed: exit status 1"
        '|false' alt any "the print command 'false' failed: exit status 1"
        '|cat >/dev/null; exit 1' twice yes "the print command 'cat >/dev/null; exit 1' failed: exit status 1"
        '|cat >/dev/null; exit 1' h no "the print command 'cat >/dev/null; exit 1' failed: exit status 1"
        '|cat >/dev/null; kill -9 $$' alt no "the print command 'cat >/dev/null; kill -9 \$\$' failed: killed by signal 9 (Killed)"
        "|cat >$work/piped" alt no ""
        /dev/full h yes "printing to /dev/full failed: No space left on device"
        /dev/full alt yes "printing to /dev/full failed: No space left on device"
        '|no-such-print-command' alt yes "the print command 'no-such-print-command' failed: no-such-print-command is not on the PATH"
    )
    start 80 25
    for ((i = 0; i < ${#cases[@]}; i += 4)); do
        target=${cases[i]} how=${cases[i + 1]} write_error=${cases[i + 2]} message=${cases[i + 3]}
        what="DAYBOOK_PRINTER='$target' ($how)"
        line="DAYBOOK_PRINTER=$(printf %q "$target") $quoted"
        if [ "$how" = h ]; then
            run_line "$line /h 2>err"
            wait_for "Printer ready? <y/n>:" || fail "$what: /h asked nothing"
            tmx send-keys -t t y
        else
            run_line "$line 2>err"
            wait_for "$status_bar" || fail "$what: no status bar"
            for pass in 1 2; do
                tmx send-keys -t t M-h
                wait_for "Printer ready? <y/n>:" || fail "$what: Alt-H asked nothing"
                tmx send-keys -t t y
                # Until the run ends or the page is back.
                for _ in $(seq 100); do
                    screen | grep -qF "EXIT=" && break
                    screen | grep -qF "Printer ready?" || break
                    sleep 0.1
                done
                ended=no
                screen | grep -qF "EXIT=" && ended=yes
                [ $ended = yes ] || ! screen | grep -qF "Printer ready?" || fail "$what: the print did not end"
                [ "$how" = twice ] || break
                [ $pass = 1 ] && [ $ended = yes ] && fail "$what: the first print ended the run"
                [ $pass = 2 ] && [ $ended = no ] && fail "$what: the second print did not fail"
            done
            [ $ended = yes ] || tmx send-keys -t t Escape
        fi
        rc=$(wait_exit)
        shown=no
        screen | grep -qF "DOS Write Error." && shown=yes
        [ "$write_error" = any ] || [ "$shown" = "$write_error" ] || fail "$what: DOS Write Error. shown: $shown"
        [ -z "$message" ] || message="$name: $message"
        [ "$(program_errors)" = "$message" ] || fail "$what: standard error: $(cat "$work/err")"
        [ "$rc" = "$([ -n "$message" ] && echo 1 || echo 0)" ] || fail "$what: exit code $rc"
    done
    cmp "$work/expected" "$work/piped" || fail "the print command did not get the text copy"
    ;;
*)
    echo "usage: $0 refusals PROGRAM [ARGS] | viewer COPY PROGRAM [ARGS] | printer COPY PROGRAM [ARGS]"
    exit 2
    ;;
esac
echo "PASS: $mode"
