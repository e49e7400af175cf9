#!/usr/bin/env bash
# Runs recorded by the browser build play the same on the desktop build, and
# the other way round: the proof that both compute the same run, so the
# server (a desktop build) can verify what a page sends.
#   scripts/same-run-check.sh NATIVE_BINARY NODE_JS
# NODE_JS is the browser build's game run headless under node
# (build-web/shapefall_node.js: the page's compiler, C library and Box2D
# build). Each case is played live by one build with uneven frame times (as a
# page's) and touches or the bot, recorded, and replayed by the other; the
# replay must reach the live run's record (--print-state) and summary, and
# both builds' live runs must agree.
set -euo pipefail
native=${1:?usage: same-run-check.sh NATIVE_BINARY NODE_JS}
nodejs=${2:?usage: same-run-check.sh NATIVE_BINARY NODE_JS}
work=$(mktemp -d "${TMPDIR:-/tmp}/shapefall-same-run.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Frame times: a 60 Hz display's jitter, a 144 Hz one, a slow phone with
# stalls (0.25 s is past the engine's cap), and 30 Hz with a hiccup.
jitter=0.0167,0.0158,0.0181,0.0166,0.0203,0.0139,0.0171
fast=0.0069,0.0071,0.0068,0.0075,0.0066
stalls=0.0331,0.0412,0.0166,0.25,0.0287,0.0501,0.0098
thirty=0.0333,0.0334,0.0332,0.0667,0.0333

# name | flags of the live run. Seed 17 at the fixed 1/60 s is a run the
# builds once scored differently (404 and 492) over the C libraries' sines. Taps are pixels of the 540 x 960 window; the
# hand-made scripts aim left, right and high, pause (the button at the top
# right) and resume with a tap, and start from the menu's play disc. Each live
# run ends inside its run (a tap on the game-over panel would leave it, and a
# replay holds a run only until its scene is left).
cases=(
  "bot-jitter|--scene 1 --seed 3 --autoplay --frames 9000 --dt $jitter"
  "bot-stalls|--scene 1 --seed 11 --autoplay --frames 6000 --dt $stalls"
  "bot-fast-2x|--scene 1 --seed 5 --autoplay --frames 9000 --dt $fast --speed 2"
  "bot-seed-17|--scene 1 --seed 17 --autoplay --frames 10800"
  "touch-menu|--scene 0 --seed 21 --frames 1650 --dt $jitter --tap 270,584@40 --tap 60,300@300
    --tap 480,260@900 --tap 270,120@1500"
  "touch-pause|--scene 1 --seed 22 --frames 1300 --dt $stalls --tap 100,200@5 --tap 440,210@200
    --tap 270,100@400 --tap 500,48@700 --tap 270,260@760 --tap 40,650@1000"
  "touch-thirty|--scene 1 --seed 23 --frames 950 --dt $thirty --tap 200,350@10 --tap 350,350@500
    --tap 90,150@700 --tap 450,150@900"
)

# The record of a run (--print-state): without the bot's counts and the summary,
# which a live run prints only with the bot.
record() {
  grep -v -e '^bot:' -e '^summary:' "$1"
}

# play BUILD OUT ARGS...: one run of either build.
play() {
  local build=$1 out=$2
  shift 2
  if [ "$build" = node ]; then
    node --no-experimental-fetch "$nodejs" --headless --print-state "$@" >"$out" 2>/dev/null
  else
    "$native" --headless --print-state "$@" >"$out" 2>/dev/null
  fi
}

failures=0
fail() {
  echo "FAIL $1"
  head -n 8 "$2"
  failures=$((failures + 1))
}
for c in "${cases[@]}"; do
  name=${c%%|*}
  read -r -d '' -a flags <<<"${c#*|}" || true
  for pair in node:native native:node; do
    from=${pair%%:*} to=${pair#*:}
    dir=$work/$name-$from
    mkdir -p "$dir"
    play "$from" "$dir/live.txt" "${flags[@]}" --data-dir "$dir/live" --record "$dir/run.sfr"
    play "$to" "$dir/replay.txt" --replay "$dir/run.sfr"
    play "$from" "$dir/own.txt" --replay "$dir/run.sfr"
    what="$name: recorded by $from, replayed by $to"
    if ! grep -q '^summary:' "$dir/replay.txt"; then
      fail "$what: no summary line" "$dir/replay.txt"
    elif ! diff <(record "$dir/live.txt") <(record "$dir/replay.txt") >"$dir/diff"; then
      fail "$what: the record differs from the live run's" "$dir/diff"
    elif ! diff "$dir/own.txt" "$dir/replay.txt" >"$dir/diff"; then
      fail "$what: the summary differs from $from's own replay" "$dir/diff"
    else
      echo "ok   $what: $(grep '^summary:' "$dir/replay.txt")"
    fi
  done
  if ! diff <(grep -v '^bot:' "$work/$name-node/live.txt") \
    <(grep -v '^bot:' "$work/$name-native/live.txt") >"$work/$name.diff"; then
    fail "$name: the two builds' live runs differ" "$work/$name.diff"
  fi
done
[ "$failures" -eq 0 ] || {
  echo "same-run-check: $failures failures"
  exit 1
}
echo "same-run-check: every run agrees"
