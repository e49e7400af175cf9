#!/usr/bin/env bash
# The game and its daily boards on one origin:
#   scripts/serve.sh [PORT]   installs what is missing, builds the server, the
#                             verifier and the browser version, and serves them
#                             on http://127.0.0.1:PORT/ (default 8013), with the
#                             boards in SQLite in the default data folder
#                             ($XDG_DATA_HOME/shapefall-server, else
#                             ~/.local/share/shapefall-server).
# Environment: SHAPEFALL_SERVER_DATA (another data folder), SHAPEFALL_JOBS
# (parallel jobs).
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8013}
jobs=${SHAPEFALL_JOBS:-$(nproc)}

scripts/setup.sh
# The browser's libraries are built once per recipe (scripts/web-libs.sh).
libs="${SHAPEFALL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/shapefall-web}/prefix-$(sha256sum scripts/web-libs.sh | cut -c1-12)"
if [ ! -d "$libs" ]; then
  echo "serve: building the browser version first; on a fresh machine its libraries come from Debian's sources (about 9 minutes)"
else
  echo "serve: building the browser version first (seconds when nothing changed)"
fi
scripts/web.sh
echo "serve: building shapefall-server and the verifier in build/"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target shapefall-server shapefall-verify

args=(--port "$port" --bind 127.0.0.1 --www build-web/www)
if [ -n "${SHAPEFALL_SERVER_DATA:-}" ]; then
  args+=(--data "$SHAPEFALL_SERVER_DATA")
fi
echo "serve: the game on http://127.0.0.1:$port/ and today's board on http://127.0.0.1:$port/board"
exec build/shapefall-server "${args[@]}"
