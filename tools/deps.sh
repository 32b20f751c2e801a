#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test; does nothing when all
# are present. Needs root or sudo only when something is missing. `tools/deps.sh fuzz` adds
# clang with its fuzzer and sanitizer runtimes (tools/fuzz); `tools/deps.sh ci` adds clang for
# the second compiler's build that `CI=true ./test` makes; `tools/deps.sh web` adds what the
# browser build and its tests need (emscripten, its optimiser's JavaScript parser, Chromium and
# the DevTools client the tests drive it with).
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libepoxy-dev libegl-dev libgl-dev libgles-dev libgbm-dev
  libegl-mesa0 libgl1-mesa-dri
  libbullet-dev libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev clang-format
)
if [ "${1:-}" = "fuzz" ]; then
  packages+=(clang libclang-rt-dev)
elif [ "${1:-}" = "ci" ]; then
  packages+=(clang)
elif [ "${1:-}" = "web" ]; then
  packages+=(emscripten node-acorn chromium python3-websocket dpkg-dev xz-utils)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q >&2
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
