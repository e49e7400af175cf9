#!/usr/bin/env bash
# Fails when a source file includes a folder its layer may not use, when
# SDL is included outside the backends, or Box2D outside platform/physics. The tables are the ones in
# src/platform/README.md and the README's Layout section.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each table row names a folder in backquotes and, in its last column, the
# folders it may use (words that are no folder's name are prose). Names in the
# engine's table are rooms of src/platform/.
declare -A cells=() allowed=()
while IFS='|' read -r layer uses; do cells[$layer]=$uses; done < <(
  sed -n 's/^| `\([a-z0-9]*\)\/` |.*| \([^|]*\) |$/platform\/\1|\2/p' src/platform/README.md
  sed -n 's/^| `\([a-z0-9]*\)\/` |.*| \([^|]*\) |$/\1|\2/p' README.md)
if [ "${#cells[@]}" -lt 20 ]; then
  echo "layers: the tables in src/platform/README.md and README.md were not found"; exit 1
fi
for layer in "${!cells[@]}"; do
  list=""
  for word in $(grep -oE '[a-z0-9/]+' <<<"${cells[$layer]}"); do
    [[ $layer == platform/* && $word != platform* ]] && word=platform/$word
    if [[ -v cells[$word] || $word == platform ]]; then list+=" $word"; fi
  done
  allowed[$layer]=$list
done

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
  if [[ $layer != platform/physics ]] && grep -qE '^#include [<"]box2d' "$file"; then
    echo "layers: $file includes Box2D outside platform/physics"; fail=1
  fi
done < <(find src -name '*.hpp' -o -name '*.cpp' | grep -v '^src/platform/README' | sort)
exit $fail
