#!/usr/bin/env bash
# Installs what the browser build needs (Debian's emscripten, its optimiser's JavaScript parser,
# Chromium for the browser tests) and builds Bullet for WebAssembly from Debian's own source
# package into build-web/deps. The source comes through a private apt source list and state
# folder made from the system's own sources, so the system's apt set-up is left as it is.
# Does nothing when everything is there already.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
out=${SWITCHBACK_WEB_BUILD:-$root/build-web}

packages=(emscripten node-acorn chromium python3-websocket dpkg-dev xz-utils
  libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo_cmd=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q >&2
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
fi

prefix=$out/deps
# The header-only libraries, from Debian's packages, in a folder of their own: the system's
# own headers are not for the browser's compiler.
mkdir -p "$prefix/include/system"
for h in glm nlohmann stb; do ln -sfn "/usr/include/$h" "$prefix/include/system/$h"; done

bullet_version=3.24+dfsg-2
stamp=$prefix/bullet-$bullet_version.stamp
[ -f "$stamp" ] && exit 0

# A private apt: the system's Debian sources as source ("deb-src") entries, with lists, cache
# and state of its own inside the build tree.
apt_dir=$out/apt
rm -rf "$apt_dir"
mkdir -p "$apt_dir"/sources.list.d "$apt_dir"/preferences.d "$apt_dir"/lists/partial \
  "$apt_dir"/cache/archives/partial "$apt_dir"/state
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed -e 's/^Types:.*\bdeb\b.*$/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ]; then
  sed -n -e 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >"$apt_dir/sources.list"
else
  : >"$apt_dir/sources.list"
fi
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::Etc::PreferencesParts=$apt_dir/preferences.d"
  -o "Dir::State=$apt_dir/state" -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1" -o "APT::Sandbox::User=")
echo "Fetching the Bullet $bullet_version source package" >&2
apt-get "${apt_opts[@]}" -q update >&2
src=$out/src
rm -rf "$src"
mkdir -p "$src"
(cd "$src" && apt-get "${apt_opts[@]}" -q source --download-only "bullet=$bullet_version" >&2)
dpkg-source -x --no-check "$src"/bullet_"$bullet_version".dsc "$src/bullet" >&2

# emcc's optimising passes read JavaScript with node's acorn.
export NODE_PATH=/usr/share/nodejs
echo "Building Bullet for WebAssembly" >&2
emcmake cmake -S "$src/bullet" -B "$out/deps-build/bullet" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
  -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON >/dev/null
cmake --build "$out/deps-build/bullet" --parallel "$(nproc)" \
  --target BulletDynamics BulletCollision LinearMath >/dev/null
mkdir -p "$prefix/lib" "$prefix/include"
for lib in BulletDynamics BulletCollision LinearMath; do
  cp "$(find "$out/deps-build/bullet/src" -name "lib$lib.a" | head -1)" "$prefix/lib/"
done
rm -rf "$prefix/include/bullet"
cp -r "$src/bullet/src" "$prefix/include/bullet"
touch "$stamp"
