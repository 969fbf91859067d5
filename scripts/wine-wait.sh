#!/usr/bin/env bash
# Waits until every program of the Wine prefix $WINEPREFIX has ended (an NSIS
# uninstaller starts a copy of itself and returns at once); with --kill, ends
# them first. The wineserver lives beside the loader given as $1.
set -euo pipefail
wine=$1
server=$(dirname "$(readlink -f "$wine")")/wineserver
[ -x "$server" ] || server=$(command -v wineserver)
[ "${2:-}" = --kill ] && "$server" -k || true
"$server" -w
