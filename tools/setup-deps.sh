#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if any is missing.
# Usage: tools/setup-deps.sh [--windows]   (--windows adds the cross compiler and Wine)
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev clang-format
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev libfontconfig-dev libpng-dev fonts-dejavu-core
  libsdl2-dev libx11-dev
  xvfb xdotool imagemagick x11-utils xclip openbox fonts-urw-base35
  sway wtype grim weston libdecor-0-plugin-1-cairo libegl-mesa0 libgl1-mesa-dri
  dpkg-dev file desktop-file-utils appstream man-db groff-base
)
if [[ "${1:-}" == "--windows" ]]; then
  packages+=(g++-mingw-w64-x86-64 mingw-w64-tools binutils-mingw-w64-x86-64 wine wine64 fonts-wine locales)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo=""
if [[ $(id -u) -ne 0 ]]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
