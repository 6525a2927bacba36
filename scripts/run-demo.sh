#!/usr/bin/env bash
# Sets everything up, builds the app, starts the sample forum and runs the app against it.
# Needs a display; on a headless machine run it under Xvfb: xvfb-run -a scripts/run-demo.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release molan_app sample-forum
port="${MOLAN_FORUM_PORT:-8790}"
# Another program on the port would answer the app in the forum's place.
if (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null; then
  echo "run-demo.sh: port $port is already in use; stop what listens there or set MOLAN_FORUM_PORT" >&2
  exit 1
fi
"$root/build/release/tools/sample-forum/sample-forum" --port "$port" &
forum=$!
trap 'kill $forum 2>/dev/null || true' EXIT
# Wait until the forum listens; give up when it ended (it could not take the port).
listening=0
for _ in $(seq 100); do
  if ! kill -0 "$forum" 2>/dev/null; then
    break
  fi
  if (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null; then
    listening=1
    break
  fi
  sleep 0.1
done
if [ "$listening" -ne 1 ]; then
  echo "run-demo.sh: the sample forum could not listen on port $port" >&2
  exit 1
fi
export http_proxy="http://127.0.0.1:$port" HTTP_PROXY="http://127.0.0.1:$port"
unset no_proxy NO_PROXY
# The web engine's sandbox refuses to start as root (the README's fresh machine); run without it there.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
"$root/build/release/src/molan" "$@"
