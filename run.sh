#!/usr/bin/env bash
# Builds Fieldbook and starts it on a generated, fictional sample savegame
# (slot 1, release v2.00: 12,000 players, 1,200 teams, 1,200 managers) with a
# settings file and history of its own, so "File > Open savegame" lands on the
# sample and your own settings and history stay as they are.
#
#   build/sample-savegame/   the sample; delete it to start again from fresh files
#   build/run-config/cm2.ini the settings this script's runs use
#   build/run-home/          their history (data/fieldbook/history) and caches
#
# Without a display it saves pictures of the windows to build/screenshots/.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/ensure-deps.sh
. scripts/scratch-home.sh "$PWD/build/run-home"
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target fieldbook fieldbook-cli fieldbook-sample fieldbook-screenshots

sample="$PWD/build/sample-savegame"
if [ ! -f "$sample/pldata1.svg" ]; then
  mkdir -p "$sample"
  build/fieldbook-sample "$sample" --slot 1 --release v2.00 --players 12000 --teams 1200 --managers 1200
fi

export XDG_CONFIG_HOME="$PWD/build/run-config"
mkdir -p "$XDG_CONFIG_HOME"
if [ ! -f "$XDG_CONFIG_HOME/cm2.ini" ]; then
  printf '[UBRA]\nPath=%s\nVersion=v2.00\n' "$sample" >"$XDG_CONFIG_HOME/cm2.ini"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: saving pictures of the windows to build/screenshots/ instead." >&2
  exec xvfb-run -a build/fieldbook-screenshots build/screenshots "$sample"
fi
exec build/fieldbook
