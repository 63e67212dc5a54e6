#!/usr/bin/env bash
# Sets up, builds and starts the program in a window (SDL2 host).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target kadenzo
exec ./build/app/kadenzo "$@"
