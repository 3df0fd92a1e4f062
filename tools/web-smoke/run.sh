#!/usr/bin/env bash
# Builds the web libraries if needed, then builds and runs the smoke check
# under node. Usage: tools/web-smoke/run.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/web-smoke}

prefix=$("$here/../web-deps.sh" | tail -n1)
emcmake cmake -S "$here" -B "$build" \
  -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_PREFIX_PATH=$prefix" "-DCMAKE_FIND_ROOT_PATH=$prefix" >/dev/null
cmake --build "$build" -j8
# node 18+ has fetch(), which emscripten 3.1.6's loader then uses for the .wasm file and fails.
node --no-experimental-fetch "$build/web_smoke.js"
