#!/usr/bin/env bash
# bench/soak.sh [soak options]: the long random-input soak of the real
# DAYnn.EXE under dosrun and the host build in lockstep. By default 200 runs
# of at most 3000 events from seed 1000; options given here win, e.g.
#   bench/soak.sh --runs 1000 --seed 5000
# BUILD_DIR names the build folder (default: build).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake --build "$build" --target soak >/dev/null
exec "$build/tests/soak/soak" --runs 200 --events 3000 --seed 1000 "$@"
