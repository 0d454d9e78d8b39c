#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test (under Xvfb when there is no display), and builds the optimised game too.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

# The compiler cache (when installed) keys files by their paths below the clone, not by where the
# clone lies, and takes the precompiled headers the build makes.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

cmake --preset asan
cmake --build --preset asan -j "$jobs"

cmake --preset release
cmake --build --preset release -j "$jobs"

# Most tests keep a processor busy: as many run at once as there are processors. The few that
# mostly wait on a paced network (label "waiting", see tests/CMakeLists.txt) run beside them in a
# test run of their own, so they never hold a processor's place for minutes.
run_tests() {
  local waiting_log=build/asan/waiting-tests.log status=0
  ctest --test-dir build/asan --output-on-failure -L waiting -j 4 >"$waiting_log" 2>&1 &
  local waiting=$!
  ctest --test-dir build/asan --output-on-failure -LE waiting -j "$jobs" || status=$?
  wait "$waiting" || status=$?
  echo "--- the tests that mostly wait ---"
  cat "$waiting_log"
  return "$status"
}
if [ -z "${DISPLAY:-}" ]; then
  export jobs
  export -f run_tests
  xvfb-run -a -s "-screen 0 1280x720x24" bash -c run_tests
else
  run_tests
fi
