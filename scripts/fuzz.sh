#!/usr/bin/env bash
# Fuzzes the two readers of outside files, N seconds each (default 60):
# - fuzz/NrbfReaderFuzz, the save file's reader (any bytes: no crash, and a
#   one-byte mutant of a written profile: refused when the change hits its
#   structure, taken as the new value otherwise), from fuzz/corpus;
# - fuzz/ReplayReaderFuzz, the replay reader (any bytes: no crash, memory
#   within the input's size, a one-line refusal, a taken replay that
#   survives its own encoding), from fuzz/replay-corpus;
# - fuzz/ReplayHeaderFuzz, the header reader the server refuses long runs
#   with (any bytes: no crash, a one-line refusal, and every replay the full
#   reader takes read alike), from the same corpus.
# Both are built with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz. Any crash, leak or sanitizer
# report fails the script; the input that did it is left as build-fuzz/crash-*.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/setup.sh

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSHAPEFALL_FUZZ=ON -DSHAPEFALL_WITH_SDL=OFF -DSHAPEFALL_BENCH=OFF >/dev/null
cmake --build build-fuzz --target NrbfReaderFuzz ReplayReaderFuzz ReplayHeaderFuzz -j"$(nproc)"

# New inputs go to scratch directories; the committed corpora are only read.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/save" "$scratch/replay" "$scratch/header"
build-fuzz/NrbfReaderFuzz -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=build-fuzz/ "$scratch/save" fuzz/corpus
# Replays: inputs up to 16 KB (a crafted header and frames fit in far less);
# memory well under what a claimed count would once have asked for.
build-fuzz/ReplayReaderFuzz -max_total_time="$seconds" -max_len=16384 -timeout=10 \
  -rss_limit_mb=1024 -print_final_stats=1 -artifact_prefix=build-fuzz/ "$scratch/replay" \
  fuzz/replay-corpus
build-fuzz/ReplayHeaderFuzz -max_total_time="$seconds" -max_len=16384 -timeout=10 \
  -rss_limit_mb=1024 -print_final_stats=1 -artifact_prefix=build-fuzz/ "$scratch/header" \
  fuzz/replay-corpus
