#!/usr/bin/env bash
# A PostgreSQL cluster of the benchmarks' own, on 127.0.0.1 only, from
# Debian's postgresql package (scripts/setup.sh installs it):
#   bench/pg-cluster.sh start DIR PORT   prints the URL of its database "shapefall"
#   bench/pg-cluster.sh stop DIR         stops it (fast) and removes DIR
# Durable as a real one (fsync and synchronous_commit on). As root, the
# cluster runs as the postgres user, which PostgreSQL insists on.
set -euo pipefail
what=${1:?start or stop}
dir=${2:?DIR}
bin=$(pg_config --bindir)
as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
case "$what" in
  start)
    port=${3:?PORT}
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
    as_pg "$bin/initdb" -A trust -U postgres -E UTF8 -D "$dir/data" >"$dir/initdb.log"
    as_pg "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-k $dir -c listen_addresses=127.0.0.1 -p $port -c max_connections=300" start >/dev/null
    as_pg "$bin/createdb" -h 127.0.0.1 -p "$port" -U postgres shapefall
    echo "postgresql://postgres@127.0.0.1:$port/shapefall"
    ;;
  stop)
    as_pg "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
    rm -rf "$dir"
    ;;
  *) echo "usage: bench/pg-cluster.sh start DIR PORT | stop DIR" >&2; exit 2 ;;
esac
