#!/usr/bin/env bash
# host_flags.sh SOURCE_DIR DOS_OUT WORK_DIR: configures fresh builds whose host
# flags differ (build type, sanitizers, hardening, -march, compiler) and checks that each
# makes DAY01.EXE..DAY31.EXE byte for byte the same as DOS_OUT's.
set -euo pipefail
src=$1 ref=$2 work=$3
rm -rf "$work"
mkdir -p "$work"

# name | environment CXXFLAGS | cmake arguments
cases=(
    "debug||-DCMAKE_BUILD_TYPE=Debug"
    "sanitizers|-fsanitize=address,undefined|"
    "cf-protection|-fcf-protection=full|"
    "march-native||-DCMAKE_CXX_FLAGS=-march=native"
    "clang||-DCMAKE_CXX_COMPILER=clang++"
)

build() {
    local name=$1 cxxflags=$2 args=$3 dir=$work/$1
    # shellcheck disable=SC2086
    if ! CXXFLAGS=$cxxflags cmake -S "$src" -B "$dir" $args >"$dir.log" 2>&1 ||
        ! cmake --build "$dir" --target day_exes -j 4 >>"$dir.log" 2>&1; then
        echo "$name: the build failed:"
        tail -n 20 "$dir.log"
        return 1
    fi
    local exe status=0
    for exe in "$ref"/DAY??.EXE; do
        cmp -s "$exe" "$dir/dos/${exe##*/}" || { echo "$name: ${exe##*/} differs"; status=1; }
    done
    return $status
}

pids=()
for c in "${cases[@]}"; do
    IFS='|' read -r name cxxflags args <<<"$c"
    build "$name" "$cxxflags" "$args" >"$work/$name.result" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed=1
    cat "$work/${cases[$i]%%|*}.result"
done
((failed == 0)) && echo "all ${#cases[@]} builds made the same DAY01.EXE..DAY31.EXE"
exit $failed
