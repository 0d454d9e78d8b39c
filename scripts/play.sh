#!/usr/bin/env bash
# Installs what is missing, builds the game optimised (invariant checks stay on) and starts it
# from its run directory, where the relative content paths resolve.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The same options as the test script, which shares build/release: neither undoes the other's
# configuration (the benchmarks stay configured; only the game is built here).
cmake --preset release
cmake --build --preset release --target torvane
cd build/release/run
exec ./torvane "$@"
