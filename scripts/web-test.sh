#!/usr/bin/env bash
# Tests the browser version: builds it (scripts/web.sh), runs the tests of its
# browser-only parts under node and of its server, then the smoke test in
# Debian's headless Chromium (tests/web/smoke.js). Given the desktop build,
# runs recorded by either build replay the same on the other
# (scripts/same-run-check.sh) and the smoke test compares a seeded run with it.
#   scripts/web-test.sh [NATIVE_BINARY]
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-}
source scripts/web-env.sh
web_toolchain
web_need_packages chromium
# A node from elsewhere (NodeSource) brings its own npm; Debian's needs its.
command -v npm >/dev/null || web_need_packages npm
scripts/web.sh

# Node's own fetch cannot load a file path; emscripten's loader then uses fs.
node --no-experimental-fetch build-web/shapefall_web_tests.js
# Runs recorded by either build at uneven frame times replay the same on the other.
[ -z "$native" ] || scripts/same-run-check.sh "$native" build-web/shapefall_node.js
# The site's server (scripts/web.sh serve): encodings, types, cache headers.
/usr/bin/python3 tests/web/serve_test.py

(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node tests/web/smoke.js build-web/www ${native:+"$native"}

# The daily board in the page served by shapefall-server (built beside the
# desktop binary): DAILY, a page run verified natively, the offline outbox.
if [ -n "$native" ] && [ -x "$(dirname "$native")/shapefall-server" ]; then
  node tests/web/daily.js build-web/www "$(dirname "$native")/shapefall-server"
fi
