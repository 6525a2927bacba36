#!/usr/bin/env bash
# Sets everything up, builds the app, starts the sample forum and runs the app against it.
# Needs a display; on a headless machine run it under Xvfb: xvfb-run -a scripts/run-demo.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release molan_app sample-forum
port="${MOLAN_FORUM_PORT:-8790}"
"$root/build/release/tools/sample-forum/sample-forum" --port "$port" &
forum=$!
trap 'kill $forum 2>/dev/null || true' EXIT
# Wait until the forum listens.
for _ in $(seq 50); do
  (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null && break
  sleep 0.1
done
export http_proxy="http://127.0.0.1:$port" HTTP_PROXY="http://127.0.0.1:$port"
unset no_proxy NO_PROXY
# The web engine's sandbox refuses to start as root (the README's fresh machine); run without it there.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
"$root/build/release/src/molan" "$@"
