#!/usr/bin/env bash
# Serves the browser build (build/web/, made by tools/web-build.sh) for local play:
#   tools/serve-web.sh                       http://127.0.0.1:8080/ on this machine only
#   tools/serve-web.sh --port 9000
#   tools/serve-web.sh --host 0.0.0.0        also for a phone on the same network (open
#                                            http://<this machine's address>:8080/ on it)
# Static files only (GET and HEAD), nothing else is reachable; compressed twins, validators
# and cache headers as web/serve.mjs describes (what a static host should do too). Ctrl-C stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
[[ -f build/web/index.html && -f build/web/darts.wasm ]] || { echo "no build/web yet: run tools/web-build.sh" >&2; exit 1; }
exec node web/serve.mjs --root build/web "$@"
