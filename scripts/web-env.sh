# Sourced by the browser build's scripts: installs the toolchain when it is
# missing and sets up the environment emscripten needs here.
#   SHAPEFALL_WEB_CACHE  where the library prefix and emscripten's cache live
#                        (default ~/.cache/shapefall-web); kept across builds
#   SHAPEFALL_JOBS       parallel jobs (default: every core)

web_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
web_cache=${SHAPEFALL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/shapefall-web}
web_jobs=${SHAPEFALL_JOBS:-$(nproc)}

web_apt_get() {
  if [ "$(id -u)" -eq 0 ]; then
    apt-get "$@"
  elif command -v sudo >/dev/null; then
    sudo apt-get "$@"
  else
    echo "web: needs apt-get $* but neither root nor sudo is available" >&2
    return 1
  fi
}

# Installs the Debian packages given, only those that are missing.
web_need_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "web: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  web_apt_get update -qq || web_apt_get update
  web_apt_get install -y -qq --no-install-recommends "${missing[@]}"
}

web_toolchain() {
  # emscripten needs node; any node on PATH will do (Debian's is installed
  # when there is none), with Debian's JS modules on NODE_PATH for acorn.
  local pkgs=(emscripten cmake ninja-build python3 dpkg-dev xz-utils debian-archive-keyring)
  command -v node >/dev/null || pkgs+=(nodejs)
  web_need_packages "${pkgs[@]}"
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

  # Debian's emscripten cache is read-only and frozen; a writable copy lets
  # emscripten add the library variants it lacks (wasm exceptions).
  local version
  version=$(dpkg-query -W -f='${Version}' emscripten)
  export EM_CACHE=$web_cache/emcache-$version
  if [ ! -f "$EM_CACHE/.copied" ]; then
    echo "web: copying emscripten's cache to $EM_CACHE"
    rm -rf "$EM_CACHE"
    mkdir -p "$web_cache"
    cp -a /usr/share/emscripten/cache "$EM_CACHE"
    touch "$EM_CACHE/.copied"
  fi
  export EM_FROZEN_CACHE=
}
