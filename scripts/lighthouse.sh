#!/usr/bin/env bash
# Lighthouse's figures for the browser build, as a phone sees it: the page
# served by scripts/web-serve.py (what `scripts/web.sh serve` runs) on a free
# loopback port, Lighthouse 12 in its mobile mode against Debian's Chromium,
# three runs, the median of each score and timing.
#   scripts/lighthouse.sh [RUNS]      (after scripts/web.sh)
# Prints one line a figure; the reports are kept in build-web/lighthouse/.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
source scripts/web-env.sh
web_need_packages chromium
command -v npm >/dev/null || web_need_packages npm
[ -f build-web/www/index.html ] || scripts/web.sh
(cd tests/web/lighthouse && npm ci --no-audit --no-fund --loglevel=error)

port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 scripts/web-serve.py build-web/www "$port" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  /usr/bin/python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done

out=build-web/lighthouse
mkdir -p "$out"
flags=(--headless=new)
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
for i in $(seq "$runs"); do
  CHROME_PATH=$(command -v chromium) timeout 300 tests/web/lighthouse/node_modules/.bin/lighthouse \
    "http://127.0.0.1:$port/index.html" --quiet --output=json --output-path="$out/run-$i.json" \
    --form-factor=mobile --chrome-flags="${flags[*]}" \
    --only-categories=performance,accessibility,best-practices,seo
done
node -e '
const fs = require("fs");
const runs = process.argv.slice(1).map((f) => JSON.parse(fs.readFileSync(f, "utf8")));
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
for (const c of ["performance", "accessibility", "best-practices", "seo"])
  console.log(`lighthouse: ${c} ${median(runs.map((r) => Math.round(r.categories[c].score * 100)))}`);
for (const a of ["first-contentful-paint", "largest-contentful-paint", "total-blocking-time", "speed-index", "cumulative-layout-shift"])
  console.log(`lighthouse: ${a} ${median(runs.map((r) => r.audits[a].numericValue)).toFixed(a.includes("shift") ? 3 : 0)}${a.includes("shift") ? "" : " ms"}`);
for (const c of ["performance", "accessibility", "best-practices", "seo"]) {
  const failed = new Set();
  for (const r of runs)
    for (const ref of r.categories[c].auditRefs)
      if (ref.weight > 0 && r.audits[ref.id].score !== null && r.audits[ref.id].score < 0.9) failed.add(ref.id);
  if (failed.size) console.log(`lighthouse: ${c} short of full marks on: ${[...failed].join(", ")}`);
}' "$out"/run-*.json
