#!/usr/bin/env bash
# Builds the browser version into build/web/ (index.html, darts.js, darts.wasm, sw.js, icons,
# and their .br and .gz twins):
# first the emscripten libraries (tools/web-deps.sh, cached outside the tree), then the game
# with the `web` CMake preset. Works from a clean checkout. Extra arguments go to the configure
# step, e.g. tools/web-build.sh -DDARTS_WEB_LTO=OFF
set -euo pipefail
cd "$(dirname "$0")/.."

DARTS_WEB_DEPS=$(tools/web-deps.sh | tail -n1)
export DARTS_WEB_DEPS
cmake --preset web "$@" >/dev/null
cmake --build --preset web
echo "web build: $(pwd)/build/web"
