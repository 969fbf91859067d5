#!/usr/bin/env bash
# Runs a window benchmark on a real X server instead of offscreen: a fresh
# Xvfb with the openbox window manager, Qt on xcb, scratch XDG folders.
#   bench/on-x-server.sh build-bench/bench_open_gui [benchmark options]
# FIELDBOOK_BENCH_WM=none leaves the window manager out.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 BENCHMARK [OPTIONS...]" >&2; exit 2; }
scratch=$(mktemp -d)
server_pid=""; wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

# -displayfd: the server takes a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
server_pid=$!
for _ in $(seq 200); do [ -s "$scratch/display" ] && break; sleep 0.05; done
export DISPLAY=":$(tr -d '\n' <"$scratch/display")"
if [ "${FIELDBOOK_BENCH_WM:-openbox}" != none ]; then
  openbox 2>/dev/null &
  wm_pid=$!
  for _ in $(seq 200); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.05; done
fi
QT_QPA_PLATFORM=xcb "$@"
