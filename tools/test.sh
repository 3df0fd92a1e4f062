#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh --test
cmake --preset native
cmake --build --preset native
ctest --preset native
# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer (float-to-int included),
# the short fuzz round among them: a memory fault or undefined behaviour fails the run.
cmake --preset native-asan
cmake --build --preset native-asan
ctest --preset native-asan
# The browser build (its libraries are cached after the first run) and its tests in Chromium.
tools/web-build.sh
(cd web && npm ci --no-audit --no-fund)
node --test web/tests/
