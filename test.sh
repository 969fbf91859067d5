#!/usr/bin/env bash
# Builds Fieldbook and runs every test (core, GUI offscreen, and the real
# program on Xvfb with openbox, driven by xdotool).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/ensure-deps.sh
. scripts/scratch-home.sh "$PWD/build-ci/scratch-home"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$(nproc)"
ctest --preset ci -j "$(nproc)"
