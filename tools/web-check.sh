#!/usr/bin/env bash
# The browser build end to end: the libraries (tools/web-deps.sh), the web preset, the engine and
# game tests that need no child process under node, then the smoke test in headless Chromium.
#   tools/web-check.sh [--shots DIR]     (--shots keeps the smoke test's screenshots there)
# PS_WEB_BUILD names another build folder (default build/web).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/web-deps.sh
ps_web_deps

jobs=${PS_WEB_JOBS:-6}
echo "=== web: build ==="
build=${PS_WEB_BUILD:-build/web}
# Two checks in one checkout would build into the same folder: the second waits for the first.
mkdir -p "$(dirname "$build")"
exec 8>"$build.lock"
flock -n 8 || { echo "web: another check is using $build; waiting for it"; flock 8; }
ps_web_configure -B "$build"
cmake --build "$build" -j "$jobs"
wasm=$build/pantry-siege.wasm
echo "web: $wasm is $(stat -c %s "$wasm") bytes, $(gzip -9 -c "$wasm" | wc -c) gzipped"
echo "=== web: tests under node ==="
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300
# The smoke test plays whole matches with the desktop build beside the page and compares their
# hashes; ./check has built it already.
native=build/release/pantry-siege
if [ ! -x "$native" ]; then
  echo "=== web: the desktop build to compare with ==="
  cmake --preset release >/dev/null
  cmake --build --preset release --target pantry-siege -j "$jobs"
fi
echo "=== web: smoke test in headless chromium ==="
flags=()
node -e 'process.exit(typeof WebSocket === "function" ? 0 : 1)' || flags+=(--experimental-websocket)
# The test stops itself after seven minutes; this is the backstop.
timeout -k 10 480 node "${flags[@]}" web/smoke_test.mjs "$build" --native "$native" "$@"
