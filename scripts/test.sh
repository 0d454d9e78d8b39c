#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test (under Xvfb when there is no display), and builds the optimised game too.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

# The compiler cache (when installed) keys files by their paths below the clone, not by where the
# clone lies (the sloppiness lets it take precompiled headers, which no preset makes by default).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

cmake --preset asan
cmake --build --preset asan -j "$jobs"

cmake --preset release
cmake --build --preset release -j "$jobs"

# -noreset: the tests open and close windows side by side, and a server that resets when its last
# client leaves closes the connection of a test that connects in that moment.
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x720x24 -noreset" scripts/run-tests.sh
else
  scripts/run-tests.sh
fi
