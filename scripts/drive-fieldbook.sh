#!/usr/bin/env bash
# Drives the window program with key presses on an X display (Xvfb), as a
# user would, and takes pictures of what it shows:
#
#   scripts/drive-fieldbook.sh OUTDIR PROGRAM [ARGUMENTS...]
#
# File > Open savegame, Enter (the dialog proposes the folder and release of
# the settings file, slot 1); Players > Edit, type "ALDO NO", Load; on the page
# shown, "period out" = 7, Save; Escape; Players > Fix caps bug; File > Exit.
# The pictures land in OUTDIR: main-window.png, player-editor.png,
# manager-editor.png. Needs xdotool and ImageMagick's import; without a window
# manager every window is focused by hand (windowfocus --sync).
set -euo pipefail
out=$1
shift
mkdir -p "$out"
# The program's history of these edits stays with the pictures; the settings
# file is the caller's (XDG_CONFIG_HOME).
. "$(dirname "$0")/scratch-home.sh" "$out/home"
"$@" >"$out/program.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

fail() { echo "drive-fieldbook: $*" >&2; import -window root "$out/failure.png" || true; exit 1; }
# The visible window captioned exactly $1, within 90 seconds (a Wine prefix
# that starts up anew takes a while on a busy machine).
window() {
  local id
  for _ in $(seq 360); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.25
  done
  return 1
}
# Until no visible window is captioned $1.
gone() {
  for _ in $(seq 240); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.25
  done
  return 1
}
focus() { xdotool windowfocus --sync "$1"; sleep 0.3; }
keys() { xdotool key --delay 150 "$@"; sleep 0.5; }
# The window alone, as the window system draws it.
picture() { sleep 0.5; import -window "$1" "$out/$2"; }

main=$(window "UBRA Main") || fail "no main window"
sleep 1
focus "$main"
picture "$main" main-window.png

keys alt+f o
open=$(window "UBRA Open savgame") || fail "no Open dialog"
focus "$open"
keys Return
gone "UBRA Open savgame" || fail "the Open dialog stayed"
gone "Load progression" || true
sleep 1

focus "$main"
keys alt+p e
editor=$(window "UBRA PlayerEditor") || fail "no player editor"
sleep 1
focus "$editor"
xdotool type --delay 150 "ALDO NO"
sleep 0.5
keys Tab space  # Load
# Save, the page tabs, injuries, period out.
keys Tab Tab Tab Tab ctrl+a 7 Tab
keys shift+Tab shift+Tab shift+Tab shift+Tab space  # back to Save
sleep 1
picture "$editor" player-editor.png
keys Escape
gone "UBRA PlayerEditor" || fail "the player editor stayed"

focus "$main"
keys alt+m e
manager=$(window "UBRA ManagerEditor") || fail "no manager editor"
sleep 1
picture "$manager" manager-editor.png
focus "$manager"
keys Escape
gone "UBRA ManagerEditor" || fail "the manager editor stayed"

focus "$main"
keys alt+p f
sleep 1
gone "UBRA Utils" || fail "Fix caps bug did not end"

focus "$main"
keys alt+f x
for _ in $(seq 60); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
kill -0 "$pid" 2>/dev/null && fail "File > Exit left the program running"
trap - EXIT
wait "$pid" || true
