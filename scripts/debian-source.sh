#!/usr/bin/env bash
# Fetches one Debian source package and unpacks its upstream tarball into a
# cache, once; prints the folder on stdout. The desktop and the browser build
# both compile Box2D from what this prints (CMake runs it when it configures),
# so both run the same source.
#   scripts/debian-source.sh PACKAGE=VERSION
# apt checks the files against Debian's signed source index (the .dsc's
# checksums) before they are unpacked (debian-apt.sh).
# Environment: SHAPEFALL_SOURCE_CACHE (default ~/.cache/shapefall-src).
set -euo pipefail
source "$(dirname "$0")/debian-apt.sh"
spec=${1:?usage: debian-source.sh PACKAGE=VERSION}
name=${spec%%=*}
version=${spec#*=}
upstream=${version%-*}
cache=${SHAPEFALL_SOURCE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/shapefall-src}
dest=$cache/$name-$version
[ -f "$dest/.complete" ] && { echo "$dest"; exit 0; }

mkdir -p "$cache"
# Builds configured side by side share the cache: one fetch at a time.
exec 9>"$cache/.lock-$name"
flock 9
[ -f "$dest/.complete" ] && { echo "$dest"; exit 0; }

work=$(mktemp -d "$cache/.work-$name.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "source: fetching $name $version from Debian" >&2
if ! debian_fetch_sources "$work" "$work/dl" "$name=$version" >"$work/log" 2>&1; then
  echo "source: could not fetch $name $version:" >&2
  tail -n 20 "$work/log" >&2
  exit 1
fi
mkdir -p "$work/src"
tar -xf "$(ls "$work/dl/${name}_${upstream}".orig.tar.* | head -n1)" -C "$work/src" \
  --strip-components=1
rm -rf "$dest"
mv "$work/src" "$dest"
touch "$dest/.complete"
echo "$dest"
