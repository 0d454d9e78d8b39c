#!/usr/bin/env bash
# Runs the built sanitizer tests: scripts/test.sh calls it, under Xvfb when there is no display.
# Most tests keep a processor busy: as many run at once as there are processors. The few that
# mostly wait on a paced network (label "waiting", see tests/CMakeLists.txt) run beside them in a
# test run of their own, so they never hold a processor's place for minutes.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
waiting_log=build/asan/waiting-tests.log
status=0
ctest --test-dir build/asan --output-on-failure -L waiting -j 4 >"$waiting_log" 2>&1 &
waiting=$!
ctest --test-dir build/asan --output-on-failure -LE waiting -j "$jobs" || status=$?
wait "$waiting" || status=$?
echo "--- the tests that mostly wait ---"
cat "$waiting_log"
exit "$status"
