#!/usr/bin/env bash
# The browser version.
#   scripts/web.sh               installs what is missing, builds the libraries
#                                once (scripts/web-libs.sh) and the game into
#                                build-web/www/
#   scripts/web.sh profile       the same page with the wasm's function names
#                                kept, for CPU profiles, in build-web-prof/www/
#                                (bench/web-profile.js)
#   scripts/web.sh serve [PORT]  serves build-web/www/ on 127.0.0.1 (default
#                                port 8014) as a real site does: gzip and
#                                brotli, wasm's type, cache headers
#                                (scripts/web-serve.py); builds it first when
#                                missing
# Environment: SHAPEFALL_WEB_CACHE (the libraries' cache folder),
# SHAPEFALL_JOBS (parallel jobs).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/web-env.sh

# build [DIR [CMAKE_ARGS...]]
build() {
  local dir=${1:-build-web}
  shift || true
  web_toolchain
  web_need_packages fonts-dejavu-core python3-fonttools
  local prefix
  prefix=$(scripts/web-libs.sh)

  # The font holds what the game can draw and no more: the characters of
  # its string literals (scripts/font-chars.py), a small part of the font.
  # Debian's python has fontTools.
  local font=build-web/font/DejaVuSans-Bold-subset.ttf
  local source=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  local chars
  mkdir -p "$(dirname "$font")"
  chars=$(/usr/bin/python3 scripts/font-chars.py src "$source")
  if [ ! -f "$font" ] || [ "$source" -nt "$font" ] || [ "$chars" != "$(cat "$font.chars" 2>/dev/null)" ]; then
    /usr/bin/python3 -m fontTools.subset "$source" --output-file="$font" \
      --unicodes="$chars" --layout-features='kern,liga' --name-IDs='*' --notdef-outline
    echo "$chars" >"$font.chars"
  fi

  # The libraries' locations are cached by CMake: a new prefix starts the
  # configuration afresh.
  if [ "$(cat "$dir/.prefix" 2>/dev/null)" != "$prefix" ]; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    mkdir -p "$dir"
    echo "$prefix" >"$dir/.prefix"
  fi
  emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DSHAPEFALL_BENCH=OFF -DSHAPEFALL_FONT="$PWD/$font" "$@" >/dev/null
  cmake --build "$dir" -j"$web_jobs" --target shapefall page
  [ "$dir" != build-web ] || cmake --build "$dir" -j"$web_jobs"
  echo "web: the page is in $dir/www/ (scripts/web.sh serve)"
}

case "${1:-build}" in
  build)
    build
    ;;
  profile)
    build build-web-prof -DSHAPEFALL_WEB_PROFILING=ON
    ;;
  serve)
    port=${2:-8014}
    [ -f build-web/www/index.html ] || build
    exec /usr/bin/python3 scripts/web-serve.py build-web/www "$port"
    ;;
  *)
    echo "usage: scripts/web.sh [build | profile | serve [PORT]]" >&2
    exit 2
    ;;
esac
