#!/usr/bin/env bash
# Builds Fieldbook and runs every test (core, GUI offscreen).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/ensure-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
ctest --preset default -j "$(nproc)"
