#!/usr/bin/env bash
# The browser version.
#   scripts/web.sh               installs what is missing, builds the libraries
#                                once (scripts/web-libs.sh) and the game into
#                                build-web/www/
#   scripts/web.sh serve [PORT]  serves build-web/www/ on 127.0.0.1 (default
#                                port 8013), building it first when missing
# Environment: SHAPEFALL_WEB_CACHE (the libraries' cache folder),
# SHAPEFALL_JOBS (parallel jobs).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/web-env.sh

build() {
  web_toolchain
  web_need_packages fonts-dejavu-core python3-fonttools
  local prefix
  prefix=$(scripts/web-libs.sh)

  # The game draws Latin text and a few symbols (arrows, a star, a note):
  # a subset of the font is a third of its size. Debian's python has fontTools.
  local font=build-web/font/DejaVuSans-Bold-subset.ttf
  local source=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  if [ ! -f "$font" ] || [ "$source" -nt "$font" ] || [ "$0" -nt "$font" ]; then
    mkdir -p "$(dirname "$font")"
    /usr/bin/python3 -m fontTools.subset "$source" --output-file="$font" \
      --unicodes='U+0020-007E,U+00A0-00FF,U+2013-2014,U+2018-201D,U+2022,U+2026,U+2190-2193,U+2605-2606,U+266A-266B,U+FFFD' \
      --layout-features='kern,liga' --name-IDs='*' --notdef-outline
  fi

  # The libraries' locations are cached by CMake: a new prefix starts the
  # configuration afresh.
  if [ "$(cat build-web/.prefix 2>/dev/null)" != "$prefix" ]; then
    rm -rf build-web/CMakeCache.txt build-web/CMakeFiles
    mkdir -p build-web
    echo "$prefix" >build-web/.prefix
  fi
  emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DSHAPEFALL_BENCH=OFF -DSHAPEFALL_FONT="$PWD/$font" >/dev/null
  cmake --build build-web -j"$web_jobs"
  echo "web: the page is in build-web/www/ (scripts/web.sh serve)"
}

case "${1:-build}" in
  build)
    build
    ;;
  serve)
    port=${2:-8013}
    [ -f build-web/www/index.html ] || build
    echo "web: serving build-web/www/ on http://127.0.0.1:$port/"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/www
    ;;
  *)
    echo "usage: scripts/web.sh [build | serve [PORT]]" >&2
    exit 2
    ;;
esac
