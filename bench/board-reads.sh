#!/usr/bin/env bash
# Board reads under wrk, for the server's figures (loopback only, bounded):
#   bench/board-reads.sh PORTS CONNECTIONS SECONDS TARGET
# PORTS: one or more shapefall-server ports on 127.0.0.1, comma-separated
# (the connections are split between them, one wrk each, all at once).
# TARGET: the path and query, e.g. /api/v1/boards/daily-2027-01-04?limit=100
# (on a board of scripts/fill-board.sh N in a fresh database the players are
# 1 to N: &around=500000 is the middle of a million). SHAPEFALL_WRK_CPUS pins the
# wrk processes (a taskset list). Prints each node's requests per second,
# p50, p99, p99.9 and errors, and the load average at the start and end.
set -euo pipefail
cd "$(dirname "$0")/.."
ports=${1:?PORTS}
connections=${2:?CONNECTIONS}
seconds=${3:?SECONDS}
target=${4:?TARGET}
command -v wrk >/dev/null || bench/setup.sh
pin=()
[ -n "${SHAPEFALL_WRK_CPUS:-}" ] && pin=(taskset -c "$SHAPEFALL_WRK_CPUS")
IFS=, read -r -a list <<<"$ports"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "board-reads: $connections connections over ${#list[@]} node(s), ${seconds} s, $target, load average $(cut -d" " -f1 /proc/loadavg)"
n=${#list[@]}
pids=()
for i in "${!list[@]}"; do
  c=$(((connections + n - 1 - i) / n))
  t=$((c < 4 ? c : 4))
  "${pin[@]}" wrk -t"$t" -c"$c" -d"${seconds}s" -s bench/load/percentiles.lua \
    "http://127.0.0.1:${list[$i]}$target" >"$out/$i" 2>&1 &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done
for i in "${!list[@]}"; do
  rps=$(sed -n 's/^Requests\/sec: *\([0-9.]*\).*/\1/p' "$out/$i")
  echo "node ${list[$i]}: $rps requests/s, $(grep -E '^p50' "$out/$i" | tr '\n' ' ')$(grep -E '^p99 ' "$out/$i" | tr '\n' ' ')$(grep -E '^p99\.9' "$out/$i" | tr '\n' ' ')$(grep -E '^requests' "$out/$i")"
done
echo "board-reads: load average at the end $(cut -d" " -f1 /proc/loadavg)"
