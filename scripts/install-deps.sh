#!/usr/bin/env bash
# Installs, with apt-get, the Debian 12 packages that building, running and testing Torvane need.
# Does nothing when they are all present. Run as root or with sudo available.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config python3 python3-glad ccache
  # libraries
  libglfw3-dev libgl-dev libx11-dev libassimp-dev libfreetype-dev libstb-dev libglm-dev libenet-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev assimp-testmodels
  # the network reader's fuzz target: clang with libFuzzer and its sanitizer runtimes
  clang libclang-rt-14-dev
  # running without a display: X server, Mesa's software OpenGL, input and screenshots
  xvfb xauth libgl1-mesa-dri xdotool x11-apps imagemagick
  # the font the game's text is drawn with
  fonts-dejavu-core
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
