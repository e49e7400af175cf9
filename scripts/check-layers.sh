#!/usr/bin/env bash
# Fails when a source file includes a folder its layer may not use, or when
# SDL is included outside the backends. The table is the one in
# src/platform/README.md and the README's Layout section.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  # the engine layer's rooms
  [platform/core]="platform/core platform/physics platform/input platform/ui platform/audio platform/ads platform/net"
  [platform/net]=""
  [platform/physics]="platform/core"
  [platform/physics3d]="platform/core platform/render"
  [platform/render]="platform/core"
  [platform/ui]="platform/core platform/render"
  [platform/input]="platform/core"
  [platform/audio]="platform/core"
  [platform/storage]=""
  [platform/ads]="platform/core platform/ui"
  [platform/sdl]="platform/core platform/render platform/ui platform/input platform/audio platform/sdl"
  [platform/web]="platform/core platform/render platform/ui platform/input platform/audio platform/storage platform/ads platform/sdl platform/web"
  # the game, from the bottom up
  [state]="platform"
  [display]="platform"
  [shapes]="platform state display"
  [shooting]="platform state display"
  [spawn]="platform state display shapes"
  [profile]="platform state"
  [daily]="platform state profile"
  [menus]="platform state display profile shooting online daily"
  [ads]="platform state display run"
  [run]="platform state display menus profile shapes shooting online"
  [sound]="platform state run"
  [online]="platform state profile daily"
  [scenes]="platform state display ads menus profile run shapes shooting spawn sound online daily"
  [server]="platform state daily"
  [app]="platform platform/sdl platform/web state display ads menus profile daily run shapes shooting spawn sound scenes online"
)

fail=0
while IFS= read -r file; do
  rel=${file#src/}
  case $rel in
    platform/*/*) layer=$(echo "$rel" | cut -d/ -f1-2) ;;
    platform/*) echo "layers: $file sits directly in src/platform/"; fail=1; continue ;;
    *) layer=${rel%%/*} ;;
  esac
  if [[ ! -v allowed[$layer] ]]; then
    echo "layers: $file is in a folder the table does not know ($layer)"; fail=1; continue
  fi
  while IFS= read -r inc; do
    case $inc in
      platform/*/*) target=$(echo "$inc" | cut -d/ -f1-2) ;;
      */*) target=${inc%%/*} ;;
      *) continue ;;
    esac
    [ "$target" = "$layer" ] && continue
    ok=0
    for a in ${allowed[$layer]}; do
      if [ "$a" = "$target" ] || { [ "$a" = platform ] && [[ $target == platform/* ]] && [[ $target != platform/sdl ]] && [[ $target != platform/web ]]; }; then ok=1; fi
    done
    if [ $ok -eq 0 ]; then echo "layers: $file includes $inc ($layer may not use $target)"; fail=1; fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
  if [[ $layer != platform/sdl && $layer != platform/web ]] && grep -qE '^#include [<"]SDL' "$file"; then
    echo "layers: $file includes SDL outside the backends"; fail=1
  fi
done < <(find src -name '*.hpp' -o -name '*.cpp' | grep -v '^src/platform/README' | sort)
exit $fail
