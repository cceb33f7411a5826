#!/usr/bin/env bash
# popad_check.sh VIEWER_ELF: every POPAD in the linked real-mode viewer is
# followed by a NOP. On a 386, an instruction right after POPAD that forms
# its address from base registers can corrupt EAX or hang the CPU.
# Only the bytes inside the functions count: the jump tables that follow the
# code are data, whatever they disassemble to.
set -euo pipefail
elf=$1
[[ -f $elf ]] || { echo "popad_check: no file $elf" >&2; exit 2; }
funcs=$(mktemp)
trap 'rm -f "$funcs"' EXIT
# address, size and name of each function
objdump -t -C "$elf" | awk '$3 == "F" { n = $6; for (i = 7; i <= NF; ++i) n = n " " $i; print $1, $5, n }' >"$funcs"
[[ -s $funcs ]] || { echo "popad_check: no functions in $elf" >&2; exit 2; }

objdump -d -m i8086 "$elf" | awk -v funcs="$funcs" '
    BEGIN {
        while ((getline line < funcs) > 0) {
            split(line, f, " ")
            start[++n] = hex(f[1])
            stop[n] = start[n] + hex(f[2])
            name[n] = substr(line, length(f[1]) + length(f[2]) + 3)
        }
    }
    function hex(s,   v, i) {
        v = 0
        for (i = 1; i <= length(s); ++i) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
        return v
    }
    function owner(a,   i) {
        for (i = 1; i <= n; ++i) if (a >= start[i] && a < stop[i]) return i
        return 0
    }
    # instruction lines: "  addr:<TAB>bytes<TAB>mnemonic operands"
    /^ *[0-9a-f]+:\t/ {
        split($0, part, "\t")
        if (part[3] == "") next  # more bytes of a long instruction
        sub(/^ +/, "", part[1])
        addr = hex(substr(part[1], 1, index(part[1], ":") - 1))
        text = part[3]
        gsub(/ +/, " ", text)
        if (pending) {
            if (text != "nop" || owner(addr) != pending)
                printf "POPAD at %04x in %s is followed by \"%s\", not a NOP\n", at, name[pending], text
            else
                ++fixed
            pending = 0
        }
        if (text ~ /^popal?( |$)/) {
            i = owner(addr)
            if (i) { pending = i; at = addr; ++seen }
        }
        next
    }
    END {
        if (pending) printf "POPAD at %04x in %s is the last instruction\n", at, name[pending]
        if (seen == 0) { print "no POPAD found: is this the real-mode viewer?"; exit 1 }
        if (fixed != seen) exit 1
        printf "%d POPADs, each followed by a NOP\n", seen
    }'
