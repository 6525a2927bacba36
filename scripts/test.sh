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
# ctest's output is kept too: a test that passed only on a later run must still be seen.
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
status=0
ctest --test-dir "$root/build/sanitize" --output-on-failure --parallel "$jobs" "${repeat[@]}" -LE nosanitize "$@" \
  | tee -a "$output" || status=$?
if ctest --test-dir "$root/build/sanitize" -N -L nosanitize | grep -q "Test *#"; then
  "$root/scripts/build.sh" release
  ctest --test-dir "$root/build/release" --output-on-failure --parallel "$jobs" "${repeat[@]}" -L nosanitize "$@" \
    | tee -a "$output" || status=$?
fi
# Every test that failed a run, from its result lines ("Test #12: tst_x ....***Failed  3.1 sec").
awk '
  match($0, /Test +#[0-9]+: [^ ]+ /) {
    name = substr($0, RSTART, RLENGTH)
    sub(/^Test +#[0-9]+: /, "", name)
    sub(/ $/, "", name)
    rest = substr($0, RSTART + RLENGTH)
    runs[name]++
    if (rest ~ /^[ .]*Passed/) passedOn[name] = runs[name]
    else failures[name]++
  }
  END {
    for (name in failures) {
      if (name in passedOn)
        printf "  %s: failed %d run(s), passed on run %d\n", name, failures[name], passedOn[name]
      else
        printf "  %s: failed every run (%d)\n", name, runs[name]
    }
  }' "$output" | sort >"$output.reruns"
if [ -s "$output.reruns" ]; then
  echo
  echo "Tests that needed another run:"
  cat "$output.reruns"
else
  echo
  echo "No test needed another run."
fi
rm -f "$output.reruns"
exit $status
