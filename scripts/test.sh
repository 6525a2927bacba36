#!/usr/bin/env bash
# Sets everything up, builds the tests with the sanitizers and runs the whole suite offscreen.
# Tests labelled "nosanitize" run from the optimised build instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" sanitize
jobs="${MOLAN_TEST_JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
# Tests that wait on the network or the web engine can miss a deadline when the machine is
# saturated by the suite itself; a failing test runs again (up to three runs) before it counts.
repeat=(--repeat until-pass:3)
status=0
ctest --test-dir "$root/build/sanitize" --output-on-failure --parallel "$jobs" "${repeat[@]}" -LE nosanitize "$@" || status=$?
if ctest --test-dir "$root/build/sanitize" -N -L nosanitize | grep -q "Test *#"; then
  "$root/scripts/build.sh" release
  ctest --test-dir "$root/build/release" --output-on-failure --parallel "$jobs" "${repeat[@]}" -L nosanitize "$@" || status=$?
fi
exit $status
