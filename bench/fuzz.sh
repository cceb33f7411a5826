#!/bin/sh
# A long libFuzzer session on mkday's day-text reader and checks.
#   bench/fuzz.sh BUILD_DIR [SECONDS] [cli]
# "cli" fuzzes through the command line instead (slower: one mkday run per input).
# The corpus grows in BUILD_DIR/tests/fuzz/NAME_long; crashes land beside it.
set -eu
build=$(cd "${1:?usage: bench/fuzz.sh BUILD_DIR [SECONDS] [cli]}" && pwd)
seconds=${2:-600}
name=mkday_fuzz
[ "${3:-}" = cli ] && name=mkday_cli_fuzz
src=$(cd "$(dirname "$0")/.." && pwd)
out=$build/tests/fuzz
cmake --build "$build" --target mkday_fuzzers
mkdir -p "$out/${name}_long"
exec "$out/$name" -max_total_time="$seconds" -print_final_stats=1 \
    -dict="$src/tests/fuzz/mkday.dict" -artifact_prefix="$out/$name-" \
    "$out/${name}_long" "$src/tests/fuzz/corpus" "$src/documents"
