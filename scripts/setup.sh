#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  # Box2D's source comes from Debian's archive, checked with its keyring
  # (scripts/debian-source.sh); the build compiles it with the game.
  debian-archive-keyring util-linux
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev fonts-dejavu-core
  # The font's advance widths become a table at build time (scripts/font-metrics.py).
  python3 python3-fonttools
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool
  clang libclang-rt-14-dev
  libboost-dev nlohmann-json3-dev libssl-dev libsqlite3-dev libpq-dev postgresql
  libcpp-httplib-dev
  # the verifier's system-call allow-list
  libseccomp-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt_get=(apt-get)
elif command -v sudo >/dev/null; then
  apt_get=(sudo apt-get)
else
  echo "setup: missing packages (${missing[*]}) and neither root nor sudo available" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${apt_get[@]}" update -qq || "${apt_get[@]}" update
"${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
