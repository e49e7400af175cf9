#!/usr/bin/env bash
# Seconds from a server's start to its first answer of today's top 100 with
# the whole board counted (its rank index built), for a board filled by
# scripts/fill-board.sh:
#   bench/serving-after-start.sh DIR|postgresql://... [SERVER ARGS...]
# Loopback only; the server is stopped at the end. SHAPEFALL_SERVER_CPUS pins
# it (a taskset list).
set -euo pipefail
cd "$(dirname "$0")/.."
where=${1:?DIR or postgresql:// URL}
shift
if [[ "$where" == postgresql://* ]]; then storage=(--db "$where"); else storage=(--data "$where"); fi
pin=()
[ -n "${SHAPEFALL_SERVER_CPUS:-}" ] && pin=(taskset -c "$SHAPEFALL_SERVER_CPUS")
board=$(date -u +daily-%Y-%m-%d)
out=$(mktemp)
server=
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -f "$out" "$out.log"
}
trap cleanup EXIT
load=$(cut -d" " -f1 /proc/loadavg)
start=$(date +%s.%N)
"${pin[@]}" build/shapefall-server --port 0 "${storage[@]}" --workers 1 --no-rate-limits "$@" >"$out" 2>"$out.log" &
server=$!
until grep -q listening "$out"; do
  kill -0 "$server" 2>/dev/null || { server=; echo "serving-after-start: the server stopped:" >&2; cat "$out.log" >&2; exit 1; }
  sleep 0.01
done
port=$(sed -n 's/.*127.0.0.1:\([0-9]*\).*/\1/p' "$out")
listening=$(date +%s.%N)
count=
for _ in $(seq 6000); do
  count=$(curl -fsS "http://127.0.0.1:$port/api/v1/boards/$board?limit=100" 2>/dev/null | sed -n 's/.*"count":\([0-9]*\).*/\1/p' || true)
  [ -n "$count" ] && [ "$count" -gt 0 ] && break
  sleep 0.01
done
done_at=$(date +%s.%N)
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$server/status")
awk -v s="$start" -v l="$listening" -v d="$done_at" -v c="$count" -v r="$rss" -v a="$load" 'BEGIN {
  printf "serving-after-start: listening after %.2f s, top 100 of %d players after %.2f s, %.0f MB resident, load average %s\n", l - s, c, d - s, r / 1024, a }'
