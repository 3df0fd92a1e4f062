#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh --test
cmake --preset native
cmake --build --preset native
ctest --preset native
