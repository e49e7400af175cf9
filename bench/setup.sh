#!/usr/bin/env bash
# Installs what the server's benchmarks use and the tests do not: wrk (the
# HTTP load) and the sqlite3 shell (scripts/fill-board.sh on SQLite). Only
# what is missing; the build's own packages are scripts/setup.sh's.
set -euo pipefail
packages=(wrk sqlite3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "bench/setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then apt_get=(apt-get); else apt_get=(sudo apt-get); fi
export DEBIAN_FRONTEND=noninteractive
"${apt_get[@]}" update -qq || "${apt_get[@]}" update
"${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
