#!/usr/bin/env bash
# Installs what is missing, builds the program when it is not there, and saves
# a screenshot of its first window (take_screenshot.sh).
# Usage: screenshot.sh [program] [picture]
# (defaults: build/app/winkx6, built when missing, and build/screenshot.png).
set -euo pipefail
cd "$(dirname "$0")/.."

program=${1:-build/app/winkx6}
picture=${2:-build/screenshot.png}

./scripts/setup.sh
if [ ! -x "$program" ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_BUILD_TESTS=OFF
    cmake --build build --target winkx6
    program=build/app/winkx6
fi
mkdir -p "$(dirname "$picture")"
exec ./scripts/take_screenshot.sh "$program" "$picture"
