#!/usr/bin/env bash
# Configures and builds one configuration: "release" (optimised, for running the app) or
# "sanitize" (AddressSanitizer + UndefinedBehaviorSanitizer, for the tests). Targets named after
# the configuration are built alone (the demo needs only the app and the sample forum).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
config="${1:-release}"
shift || true
targets=("$@")
case "$config" in
  release)  dir="$root/build/release";  flags=(-DCMAKE_BUILD_TYPE=Release -DMOLAN_SANITIZE=OFF -DMOLAN_LIBRARY_TYPE=STATIC) ;;
  sanitize) dir="$root/build/sanitize"; flags=(-DCMAKE_BUILD_TYPE=Debug -DMOLAN_SANITIZE=ON -DMOLAN_LIBRARY_TYPE=SHARED) ;;
  *) echo "build.sh: unknown configuration '$config' (release or sanitize)" >&2; exit 2 ;;
esac
jobs="${MOLAN_JOBS:-$(nproc)}"
# Source folders pick up their files by glob. When headers come or go, the moc outputs of an
# existing build tree can miss a new Q_OBJECT class; start those outputs afresh then.
headers="$(cd "$root" && find src tools tests -name '*.h' | sort | md5sum | cut -d' ' -f1)"
if [ -d "$dir" ] && [ "$(cat "$dir/.molan-headers" 2>/dev/null)" != "$headers" ]; then
  rm -rf "$dir"/src/*_autogen "$dir"/tools/sample-forum/*_autogen "$dir"/tests/testsupport_autogen
fi
# A compiler cache, where the machine has one, lets several work trees share their objects.
if command -v ccache >/dev/null; then
  flags+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi
cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$dir" --parallel "$jobs" --target "${targets[@]}"
else
  cmake --build "$dir" --parallel "$jobs"
fi
echo "$headers" > "$dir/.molan-headers"
