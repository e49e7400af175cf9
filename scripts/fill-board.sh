#!/usr/bin/env bash
# Fills a daily board with N players for the server's figures (not a test):
#   scripts/fill-board.sh N DIR          SQLite: the database in DIR (a --data folder)
#   scripts/fill-board.sh N postgresql://...
# The board is today's (UTC). Each player gets one verified run and its best,
# with scores from a few thousand values so ties are everywhere; one
# statement each (WITH RECURSIVE in SQLite, generate_series in PostgreSQL),
# a million players in seconds. The schema is made first by starting
# shapefall-server once on the database (--migrate), so run it after a build.
# Run ids and player ids start above what the database holds.
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:?players}
where=${2:?DIR or postgresql:// URL}
board=$(date -u +daily-%Y-%m-%d)
server=build/shapefall-server
[ -x "$server" ] || { echo "fill-board: build the server first ($server)" >&2; exit 2; }

# The schema and the board's row, by the server itself.
if [[ "$where" == postgresql://* ]]; then storage=(--db "$where"); else storage=(--data "$where"); fi
out=$(mktemp)
"$server" --port 0 "${storage[@]}" --migrate --workers 1 >"$out" 2>/dev/null &
pid=$!
for _ in $(seq 300); do grep -q listening "$out" && break; sleep 0.1; done
port=$(sed -n 's/.*127.0.0.1:\([0-9]*\).*/\1/p' "$out")
curl -fsS "http://127.0.0.1:$port/api/v1/daily" >/dev/null
kill "$pid"; wait "$pid" || true
rm -f "$out"

sql() {
  cat <<SQL
INSERT INTO players(id, token_hash, name, created) $3
  SELECT b + i, 'fill-' || (b + i), CASE WHEN i % 7 = 0 THEN 'P' || i ELSE '' END, 0 FROM $1;
INSERT INTO runs(id, board, player, replay_hash, replay, claimed, status, score, submitted, decided) $3
  SELECT r + i, '$board', b + i, 'fill-' || (r + i), $2, (i * 7919) % 5000, 'verified',
         (i * 7919) % 5000, 0, 0 FROM $1;
INSERT INTO bests(board, player, run, score)
  SELECT '$board', b + i, r + i, (i * 7919) % 5000 FROM $1;
SQL
}
start=$(date +%s.%N)
if [[ "$where" == postgresql://* ]]; then
  psql -q -v ON_ERROR_STOP=1 "$where" <<SQL
BEGIN;
CREATE TEMP TABLE fill AS
  SELECT i, (SELECT COALESCE(MAX(id), 0) FROM players) AS b,
            (SELECT COALESCE(MAX(id), 0) FROM runs) AS r
  FROM generate_series(1::bigint, $n) AS i;  -- bigint: i * 7919 passes 2^31
$(sql "fill" "'\\x00'::bytea" "OVERRIDING SYSTEM VALUE")
COMMIT;
ANALYZE;
SQL
  # The identity columns go on from the highest id.
  psql -q "$where" -c "SELECT setval(pg_get_serial_sequence('players', 'id'), (SELECT MAX(id) FROM players)), setval(pg_get_serial_sequence('runs', 'id'), (SELECT MAX(id) FROM runs))" >/dev/null
else
  sqlite3 "$where/shapefall.db" <<SQL
PRAGMA journal_mode = WAL;
BEGIN;
CREATE TEMP TABLE fill AS
  WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < $n)
  SELECT i, (SELECT COALESCE(MAX(id), 0) FROM players) AS b,
            (SELECT COALESCE(MAX(id), 0) FROM runs) AS r FROM k;
$(sql "fill" "x'00'" "")
COMMIT;
PRAGMA wal_checkpoint(TRUNCATE);
SQL
fi
echo "fill-board: $n players on $board in $(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN {printf "%.1f", e - s}') s"
