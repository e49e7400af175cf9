#!/usr/bin/env bash
# Takes the README's pictures again from the real window under Xvfb, each
# from a fresh profile (the shop's from a profile with the coins of one run).
# Usage: scripts/readme-shots.sh [build-dir]   (writes docs/screenshots/)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build}/shapefall
out=docs/screenshots
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shot() {  # name, then the game's arguments
  local name=$1; shift
  xvfb-run -a "$bin" --screenshot "$out/$name.png" --data-dir "$tmp/$name" "$@" >/dev/null 2>&1
}
shot start-menu --frames 40 --scene 0 &
shot cover-fade --frames 10 --scene 0 &
shot hint --frames 50 --scene 1 --seed 6 &
shot style --frames 40 --scene 3 &
wait
shot run --frames 3250 --scene 1 --seed 6 --autoplay &
shot power-ups --frames 3300 --scene 1 --seed 5 --autoplay &
shot power-ball --frames 3480 --scene 1 --seed 4 --autoplay &
wait
shot danger --frames 2330 --scene 1 --seed 9 --autoplay &
shot revive --frames 4000 --scene 1 --seed 1 &
shot game-over --frames 6000 --scene 1 --seed 9 --autoplay &
wait
# The shop: the coins of one seeded run, then the same page a moment after
# buying a level (the tap is on the number-of-balls price).
"$bin" --headless --frames 20000 --scene 1 --seed 4 --autoplay --data-dir "$tmp/shop" >/dev/null 2>&1
cp -r "$tmp/shop" "$tmp/upgrades"
cp -r "$tmp/shop" "$tmp/upgrades-purchase"
shot upgrades --frames 40 --scene 2
shot upgrades-purchase --frames 52 --scene 2 --tap 452,496@40
# The settings page, and the aim guide with the finger held at the left edge
# (one tap a frame keeps it down) so the guide meets the wall.
shot settings --frames 60 --scene 5 &
taps=()
for f in $(seq 520 600); do taps+=(--tap "30,520@$f"); done
shot aim-guide --frames 600 --scene 1 --seed 6 "${taps[@]}" &
wait
