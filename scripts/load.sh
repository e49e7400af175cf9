#!/usr/bin/env bash
# The server's figures: a bounded load on loopback only.
#   scripts/load.sh [SECONDS] [CLIENTS] [PAUSE_MS]   (default 60 s, 50 clients,
#                                                    no pause between requests)
# Builds the server, records 20 honest daily runs with the headless bot (each
# at its own frame time), starts shapefall-server on a free 127.0.0.1 port
# with SQLite in a temporary folder (no rate limits: one address plays all
# the clients), runs bench/load/ServerLoad.cpp's clients against it, stops
# it, and measures the verifier's speed on one run (seconds of play per CPU
# second). Environment: SHAPEFALL_LOAD_WORKERS (verification workers, 4),
# SHAPEFALL_LOAD_DB (a postgresql:// URL instead of SQLite),
# SHAPEFALL_LOAD_SUBMIT_EVERY (seconds between a client's runs, 5),
# SHAPEFALL_LOAD_SERVER_CPUS / SHAPEFALL_LOAD_CLIENT_CPUS (taskset lists for
# the server and the clients), SHAPEFALL_LOAD_SAMPLE=S (every S seconds a
# line with the server's resident memory, open descriptors and WAL size:
# what a soak watches for growth).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
clients=${2:-50}
pause=${3:-0}
submit_every=${SHAPEFALL_LOAD_SUBMIT_EVERY:-5}
pin_server=()
pin_clients=()
[ -n "${SHAPEFALL_LOAD_SERVER_CPUS:-}" ] && pin_server=(taskset -c "$SHAPEFALL_LOAD_SERVER_CPUS")
[ -n "${SHAPEFALL_LOAD_CLIENT_CPUS:-}" ] && pin_clients=(taskset -c "$SHAPEFALL_LOAD_CLIENT_CPUS")
workers=${SHAPEFALL_LOAD_WORKERS:-4}
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"${SHAPEFALL_JOBS:-$(nproc)}" --target shapefall shapefall-server shapefall-verify shapefall-load

dir=$(mktemp -d)
server=
sampler=
cleanup() {
  if [ -n "$sampler" ]; then kill "$sampler" 2>/dev/null || true; fi
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT
# SHAPEFALL_LOAD_KEEP=1 keeps the server log for a look
[ -n "${SHAPEFALL_LOAD_KEEP:-}" ] && trap 'kill "$server" 2>/dev/null; echo "log: $dir/server.log"' EXIT

replays=()
for i in $(seq 0 19); do
  dt=$(printf '0.%04d' $((167 + 3 * i)))
  score=$(build/shapefall --headless --daily --autoplay --ads none --frames 40000 --dt "$dt" \
    --data-dir "$dir/player-$i" --record "$dir/run-$i.sfr" 2>/dev/null | sed -n 's/^summary:.* score=\([0-9]*\).*/\1/p')
  replays+=("$score:$dir/run-$i.sfr")
done

storage=(--data "$dir/data")
[ -n "${SHAPEFALL_LOAD_DB:-}" ] && storage=(--db "$SHAPEFALL_LOAD_DB")
"${pin_server[@]}" build/shapefall-server --port 0 "${storage[@]}" --threads 8 --workers "$workers" --no-rate-limits \
  >"$dir/port" 2>"$dir/server.log" &
server=$!
for _ in $(seq 100); do grep -q listening "$dir/port" && break; sleep 0.1; done
port=$(sed -n 's/.*127.0.0.1:\([0-9]*\).*/\1/p' "$dir/port")
echo "load: server on 127.0.0.1:$port, 8 HTTP threads, $workers workers, $(nproc) cores, load average $(cut -d" " -f1 /proc/loadavg)"
if [ -n "${SHAPEFALL_LOAD_SAMPLE:-}" ]; then
  (
    t0=$(date +%s)
    while kill -0 "$server" 2>/dev/null; do
      rss=$(awk '/^VmRSS/ {print $2}' "/proc/$server/status" 2>/dev/null || echo 0)
      fds=$(ls "/proc/$server/fd" 2>/dev/null | wc -l)
      wal=$(stat -c %s "$dir/data/shapefall.db-wal" 2>/dev/null || echo -)
      echo "sample: $(($(date +%s) - t0)) s, rss $rss KB, descriptors $fds, wal $wal bytes, load $(cut -d" " -f1 /proc/loadavg)"
      sleep "$SHAPEFALL_LOAD_SAMPLE"
    done
  ) &
  sampler=$!
fi
status=0
"${pin_clients[@]}" build/shapefall-load --port "$port" --clients "$clients" --seconds "$seconds" --submit-every "$submit_every" --pause "$pause" \
  "${replays[@]}" || status=$?

# The verifier alone: seconds of play per CPU second, on the first run.
board=$(date -u +daily-%Y-%m-%d)
first=${replays[0]}
TIMEFORMAT='cpu %U %S'
{ time build/shapefall-verify --board "$board" --claimed "${first%%:*}" "${first#*:}" >"$dir/verdict"; } 2>"$dir/time"
cpu=$(awk '/^cpu/ {print $2 + $3}' "$dir/time")
played=$(sed -n 's/.*"seconds":\([0-9.]*\).*/\1/p' "$dir/verdict")
echo "verifier: $played s of play in $cpu CPU s: $(awk -v p="$played" -v c="$cpu" 'BEGIN {printf "%.0f", p / c}')x real time per core"
exit $status
