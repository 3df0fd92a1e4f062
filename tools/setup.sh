#!/usr/bin/env bash
# Installs what the game needs from Debian's packages, only what is missing.
#   tools/setup.sh          what building and playing the native game needs
#   tools/setup.sh --test   also what the tests need (Xvfb, the browser build, Chromium)
set -euo pipefail

packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-mixer-dev libbullet-dev libimgui-dev
  libglm-dev libstb-dev libgles-dev libegl-dev libgl1-mesa-dri fonts-dejavu-core python3-fonttools
  libfontconfig-dev fonts-wqy-microhei)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(googletest libgtest-dev libbenchmark-dev xvfb xauth emscripten node-terser chromium)
  # Node.js and npm for the browser tests: Debian's two packages, unless a Node.js that brings
  # its own npm is already installed (such a nodejs package conflicts with Debian's npm).
  command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
