#!/usr/bin/env bash
# Builds the libraries of the browser build (SDL2 and its ttf, image and mixer
# libraries, FreeType, GoogleTest) from Debian's source packages with
# emscripten into one prefix, once. Prints the prefix's path on stdout. Box2D
# is not here: both builds compile it with the game (cmake/Box2D.cmake).
#
# The sources come through apt with a private sources list and state folder,
# so the system's apt set-up is not touched; apt checks them against Debian's
# signed archive index before anything is built. The prefix's name carries a
# hash of this script, so a changed recipe builds a fresh prefix.
set -euo pipefail
source "$(dirname "$0")/web-env.sh"
source "$(dirname "$0")/debian-apt.sh"
web_toolchain

recipe=$(sha256sum "$0" | cut -c1-12)
prefix=$web_cache/prefix-$recipe
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work=$web_cache/work-$recipe
rm -rf "$work" "$prefix"
mkdir -p "$work"
log=$work/build.log
echo "web: building the libraries into $prefix (log: $log)" >&2

debian_fetch_sources "$work" "$work/src" libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer freetype \
  googletest >>"$log" 2>&1

# Unpacks the upstream tarball of a source package; prints the folder.
unpack() {
  local tarball
  tarball=$(ls "$work/src/$1"_*.orig.tar.* | head -n1)
  mkdir -p "$work/$1"
  tar -xf "$tarball" -C "$work/$1" --strip-components=1
  echo "$work/$1"
}

# Configures, builds and installs one CMake project into the prefix.
build() {
  local name=$1 src=$2
  shift 2
  echo "web: building $name" >&2
  emcmake cmake -S "$src" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" >>"$log" 2>&1
  cmake --build "$work/build-$name" -j"$web_jobs" >>"$log" 2>&1
  cmake --install "$work/build-$name" >>"$log" 2>&1
}

trap 'echo "web: library build failed; see $log" >&2; tail -n 30 "$log" >&2' ERR

# The tests throw and catch with wasm's exceptions, as the game does.
build googletest "$(unpack googletest)" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=ON \
  -DCMAKE_CXX_FLAGS=-fwasm-exceptions
build freetype "$(unpack freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2 "$(unpack libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
build sdl2_ttf "$(unpack libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF

# The stb backend needs neither libpng nor libjpeg, but 2.6.3's installed
# package config still asks for them unless told the backend.
image=$(unpack libsdl2-image)
sed -i -e 's/if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_VENDORED/& AND NOT SDL2IMAGE_BACKEND_STB/' \
  -e 's/if(SDL2IMAGE_JPG AND NOT SDL2IMAGE_VENDORED/& AND NOT SDL2IMAGE_BACKEND_STB/' \
  "$image/SDL2_imageConfig.cmake.in"
image_off=()
for f in AVIF GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do
  image_off+=("-DSDL2IMAGE_$f=OFF")
done
build sdl2_image "$image" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_BMP=ON \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF "${image_off[@]}"

mixer_off=()
for f in CMD FLAC MOD MIDI MP3 OPUS VORBIS WAVPACK; do
  mixer_off+=("-DSDL2MIXER_$f=OFF")
done
build sdl2_mixer "$(unpack libsdl2-mixer)" -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF "${mixer_off[@]}"

trap - ERR
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
