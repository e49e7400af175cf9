# Sourced by the scripts that build from Debian's source packages
# (debian-source.sh, web-libs.sh).
#
# debian_fetch_sources WORK DEST PACKAGE[=VERSION]...
#   downloads the source packages (bookworm) into DEST through apt with a
#   private sources list and state folder under WORK, so the system's apt
#   set-up is not touched; apt checks every file against Debian's signed
#   source index (the .dsc's checksums) before it keeps it.
debian_fetch_sources() {
  local work=$1 dest=$2
  shift 2
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$dest"
  cat >"$work/apt/sources.sources" <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  local apt_private=(-o Dir::Etc::SourceList="$work/apt/sources.sources"
    -o Dir::Etc::SourceParts=/dev/null -o Dir::State::Lists="$work/apt/lists"
    -o Dir::Cache="$work/apt/cache" -o APT::Sandbox::User="$(id -un)")
  apt-get "${apt_private[@]}" update -qq &&
    (cd "$dest" && apt-get "${apt_private[@]}" source --download-only -qq "$@")
}
