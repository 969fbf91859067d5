#!/usr/bin/env bash
# Builds Fieldbook for 64-bit Windows (preset windows-cross, MinGW-w64, the
# static Qt of scripts/build-qt-windows.sh) and runs it under Wine:
#
#  1. the core tests and the Qt Test GUI programs (offscreen platform);
#  2. a short script of fieldbook-cli commands on a generated sample, once with
#     the Windows programs and once with the Linux ones: every file the two
#     runs leave (game files, index files, printed output, messages, exit
#     statuses) must be the same byte for byte;
#  3. fieldbook.exe under Wine and fieldbook on Linux, each on Xvfb, driven by
#     the same key presses (scripts/drive-fieldbook.sh) on a slot in a folder
#     "CM2 Sæson 96" named by the settings file: the game and index files
#     they leave must be the same byte for byte. Pictures of the windows of
#     both land in build-windows/screenshots;
#  4. the packages (preset windows-release): the portable zip holds what it
#     should, and the installer, run silently (/S) in a fresh Wine prefix,
#     installs for the user alone with a Start-menu shortcut to an existing
#     fieldbook.exe and an "Apps" entry with the version; the installed
#     program shows its main window; the silent uninstaller leaves the install
#     folder empty and the user's own data where it was.
#
# Installs what is missing when run as root; otherwise it prints the apt-get
# line to run. Wine keeps its prefix in build-windows/wineprefix; the Linux
# runs keep their data and settings in build-windows/linux-home.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
started=$(date +%s)
jobs=$(nproc)
elapsed() { echo "$(($(date +%s) - started)) s"; }

# --- What it needs -----------------------------------------------------------

# The packages ./test.sh needs (the Linux side of the comparison is the ci
# build), the MinGW-w64 cross compiler, Wine, xdotool and NSIS.
FIELDBOOK_WITH_WINDOWS=1 ./scripts/ensure-deps.sh

# Debian's wine64 package puts the loader beside its libraries; the wine
# package (not needed) would add /usr/bin/wine.
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
[ -x "$wine" ] || { echo "windows-check: no Wine loader found" >&2; exit 1; }

# The static Qt for Windows, in the user's cache folder (quick when it is there).
qt_prefix=$(./scripts/build-qt-windows.sh)
echo "windows-check: Qt for Windows in $qt_prefix ($(elapsed))" >&2

# From here on (the builds, which run programs of their own, included) the
# history, settings and caches of every Linux run stay in the build tree.
export XDG_DATA_HOME="$root/build-windows/linux-home/data"
export XDG_CONFIG_HOME="$root/build-windows/linux-home/config"
export XDG_CACHE_HOME="$root/build-windows/linux-home/cache"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"

# --- Build ---------------------------------------------------------------------

cmake --preset windows-cross -DFIELDBOOK_QT_WINDOWS_PREFIX="$qt_prefix" >/dev/null
cmake --build --preset windows-cross -j "$jobs"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs" --target fieldbook fieldbook-cli fieldbook-sample core_tests
echo "windows-check: built ($(elapsed))" >&2

# --- Wine ----------------------------------------------------------------------

export WINEPREFIX="$root/build-windows/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko downloads when the prefix is made; these programs need neither.
# No winemenubuilder: the installer's shortcuts must not reach this machine's
# own desktop menus.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Arguments reach Wine as UTF-8 only in a UTF-8 locale.
export LC_ALL=C.UTF-8
unset DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "windows-check: creating the Wine prefix" >&2
  "$wine" wineboot --init >/dev/null 2>&1
  # Qt's offscreen platform reads its fonts from QT_QPA_FONTDIR, and Wine
  # hands a program no QT_ variable of ours: the prefix's own environment
  # carries it.
  "$wine" reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /t REG_SZ \
    /d 'Z:\usr\share\fonts\truetype\liberation' /f >/dev/null 2>&1
  "$wine" wineboot --shutdown >/dev/null 2>&1 || true
fi
# The tests' scratch folders of earlier runs (a killed run leaves its own).
wine_temp="$WINEPREFIX/drive_c/users/$(id -un)/Temp"
[ -d "$wine_temp" ] && find "$wine_temp" -mindepth 1 -maxdepth 1 -name 'fieldbook-test-*' -exec rm -rf {} +
# … and the network share the tests of UNC paths serve from the prefix
# (\\fieldbook-test\<share> is dosdevices/unc/fieldbook-test/<share>).
rm -rf "$WINEPREFIX/dosdevices/unc/fieldbook-test"

# --- The core tests and the GUI tests ---------------------------------------------

# A second try for a test program that fails: once, on a machine loaded by
# other builds, tst_opendialog failed under Wine and passed on every rerun
# (cause not found yet). A test that fails twice still fails the check.
ctest --preset windows-cross -j "$jobs" --repeat until-pass:2
echo "windows-check: tests passed under Wine ($(elapsed))" >&2
# The settings' VirtualStore copy for a Windows folder the user cannot write:
# root writes any folder and Windows' read-only mark does not stop new files,
# so that test runs here as a user without rights.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  # A copy that user can reach wherever the clone lies (/root is closed to it).
  unprivileged=$(mktemp -d)
  chmod 755 "$unprivileged"
  cp build-ci/core_tests "$unprivileged/"
  status=0
  (cd /tmp && setpriv --reuid=65534 --regid=65534 --clear-groups env -i PATH=/usr/bin:/bin HOME=/tmp \
    XDG_DATA_HOME=/tmp/fieldbook-nobody-data XDG_CONFIG_HOME=/tmp/fieldbook-nobody-config \
    "$unprivileged/core_tests" --gtest_filter='SettingsFile.*' --gtest_brief=1 >/dev/null) || status=$?
  rm -rf "$unprivileged"
  [ "$status" -eq 0 ] || { echo "windows-check: the settings tests failed as a user without rights" >&2; exit 1; }
fi

# --- The same fieldbook-cli script on Windows and on Linux ---------------------

work="$root/build-windows/cli-check"
rm -rf "$work"
mkdir -p "$work/linux/game" "$work/windows/game"
sample_options=(--slot 2 --release v1.56 --players 900 --teams 620 --managers 620 --seed 14)
# Each side generates the sample with its own fieldbook-sample: the two must
# agree before the CLIs are compared.
build-ci/fieldbook-sample "$work/linux/game" "${sample_options[@]}"
(cd "$work/windows" && "$wine" "$root/build-windows/fieldbook-sample.exe" game "${sample_options[@]}")
for f in "$work"/linux/game/*; do
  cmp "$f" "$work/windows/game/$(basename "$f")"
done

# Runs the script in the current directory with the CLI given as arguments;
# each command's output, messages and exit status land in files beside "game".
cli_script() {
  local n=0
  step() {
    n=$((n + 1))
    local status=0
    "$@" >"out-$n.txt" 2>"err-$n.txt" || status=$?
    echo "$n $status" >>statuses.txt
  }
  local cli=("$@") game=(game 2 --release v1.56)
  step "${cli[@]}" "${game[@]}" open
  step "${cli[@]}" "${game[@]}" show player 0
  step "${cli[@]}" "${game[@]}" show team 600
  step "${cli[@]}" "${game[@]}" set player 0 currentSkill=180 birthYear=1975 injury=12
  step "${cli[@]}" "${game[@]}" set team 7 startingBalance=-250000 homeColor1=9 formation=4
  step "${cli[@]}" "${game[@]}" set manager 3 reputation=200 yearsAsManager=11
  step "${cli[@]}" "${game[@]}" set player 1 caps=300
  step "${cli[@]}" "${game[@]}" add-player "João" "Gonçalves"
  step "${cli[@]}" "${game[@]}" open
  step "${cli[@]}" "${game[@]}" show player 900
  step "${cli[@]}" "${game[@]}" list players
  step "${cli[@]}" "${game[@]}" export players
  step "${cli[@]}" "${game[@]}" export teams --csv
  step "${cli[@]}" "${game[@]}" export managers
}
(cd "$work/linux" && cli_script "$root/build-ci/fieldbook-cli")
(cd "$work/windows" && cli_script "$wine" "$root/build-windows/fieldbook-cli.exe")

differ=0
for f in $(cd "$work/linux" && find . -type f | sort); do
  if ! cmp "$work/linux/$f" "$work/windows/$f"; then
    differ=1
  fi
done
[ "$(cd "$work/linux" && find . -type f | wc -l)" = "$(cd "$work/windows" && find . -type f | wc -l)" ] || differ=1
if [ "$differ" -ne 0 ]; then
  echo "windows-check: the Windows and Linux runs of fieldbook-cli differ (see $work)" >&2
  exit 1
fi
if [ "$(awk '$2 != 0' "$work/linux/statuses.txt" | wc -l)" -ne 1 ]; then
  echo "windows-check: a command of the script failed (see $work/linux/statuses.txt)" >&2
  exit 1
fi

echo "windows-check: fieldbook-cli gave the same files on Windows and Linux ($(elapsed))" >&2

# --- fieldbook.exe and fieldbook, driven by the same key presses -----------------

# A folder name with a letter of Windows-1252 beyond ASCII: the settings file
# holds it in UTF-8 on Linux and in the ANSI code page (1252) under Wine.
work="$root/build-windows/gui-check"
rm -rf "$work"
folder_name="CM2 Sæson 96"
folder=$folder_name
mkdir -p "$work/linux" "$work/windows" "$work/linux-config"
build-ci/fieldbook-sample "$work/sample" --slot 1 --release v2.00 --players 300 --teams 600 --managers 100 >/dev/null
cp -r "$work/sample" "$work/linux/$folder"
cp -r "$work/sample" "$work/windows/$folder"
printf '[UBRA]\nPath=%s\nVersion=v2.00\n' "$work/linux/$folder" >"$work/linux-config/cm2.ini"
windows_folder="Z:$(echo "$work/windows/$folder" | tr / '\\')"
printf '[UBRA]\r\nPath=%s\r\nVersion=v2.00\r\n' "$windows_folder" | iconv -f UTF-8 -t WINDOWS-1252 \
  >"$WINEPREFIX/drive_c/windows/cm2.ini"
screen=(-s "-screen 0 1024x768x24")
XDG_CONFIG_HOME="$work/linux-config" xvfb-run -a "${screen[@]}" \
  scripts/drive-fieldbook.sh "$work/linux-pictures" build-ci/fieldbook
xvfb-run -a "${screen[@]}" scripts/drive-fieldbook.sh "$work/windows-pictures" "$wine" "$root/build-windows/fieldbook.exe"
for f in "$work/linux/$folder"/*.svg "$work/linux/$folder"/*.idx; do
  cmp "$f" "$work/windows/$folder/$(basename "$f")" ||
    { echo "windows-check: fieldbook.exe and fieldbook left different files (see $work)" >&2; exit 1; }
done
if cmp -s "$work/sample/pldata1.svg" "$work/linux/$folder/pldata1.svg"; then
  echo "windows-check: the key presses changed no player (see $work/*-pictures)" >&2
  exit 1
fi
mkdir -p build-windows/screenshots
for picture in main-window player-editor manager-editor; do
  cp "$work/windows-pictures/$picture.png" "build-windows/screenshots/wine-$picture.png"
  cp "$work/linux-pictures/$picture.png" "build-windows/screenshots/linux-$picture.png"
done
echo "windows-check: fieldbook.exe under Wine left the files fieldbook leaves on Linux; pictures in build-windows/screenshots ($(elapsed))" >&2

# --- The zip and the installer ---------------------------------------------------

fail() { echo "windows-check: $*" >&2; exit 1; }
version=$(sed -n 's/^set(FIELDBOOK_VERSION "\(.*\)")$/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no FIELDBOOK_VERSION in CMakeLists.txt"
cmake --preset windows-release -DFIELDBOOK_QT_WINDOWS_PREFIX="$qt_prefix" >/dev/null
cmake --build --preset windows-release -j "$jobs"
packages=build-windows-release/packages
rm -rf "$packages"
cpack --config build-windows-release/CPackConfig.cmake -B "$packages" >/dev/null
rm -rf "$packages/_CPack_Packages"
zip="$packages/fieldbook-$version-windows-x64.zip"
setup="$packages/fieldbook-$version-windows-x64-setup.exe"
[ -f "$zip" ] && [ -f "$setup" ] || fail "cpack made no $zip and $setup"

unzipped="$root/build-windows-release/zip-check"
rm -rf "$unzipped"
unzip -q "$zip" -d "$unzipped"
folder="$unzipped/fieldbook-$version-windows-x64"
for file in fieldbook.exe fieldbook-cli.exe README.md LICENSE LICENSE-Qt-LGPL-3.txt LICENSE-Qt-GPL-3.txt \
            FIRST-STEPS.txt docs/cli.md; do
  [ -f "$folder/$file" ] || fail "$file is missing from $zip"
done
for program in fieldbook.exe fieldbook-cli.exe; do
  x86_64-w64-mingw32-objdump -h "$folder/$program" | grep -q '\.debug' && fail "$program in the zip is not stripped"
  # Linked statically: only the system's own DLLs.
  if x86_64-w64-mingw32-objdump -p "$folder/$program" | grep 'DLL Name' | grep -Eiq 'qt6|libstdc|libgcc|winpthread'; then
    fail "$program in the zip needs a DLL that is not the system's"
  fi
done
# The programs run from the unpacked folder.
(cd "$work" && "$wine" "$folder/fieldbook-cli.exe" "windows/$folder_name" 1 open >/dev/null) ||
  fail "fieldbook-cli.exe from the zip could not open the slot"

export WINEPREFIX="$root/build-windows/wineprefix-install"
rm -rf "$WINEPREFIX"
"$wine" wineboot --init >/dev/null 2>&1
"$wine" "$setup" /S
"$root/scripts/wine-wait.sh" "$wine"
install_dir=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Local/Programs/Fieldbook' -type d | head -1)
[ -n "$install_dir" ] && [ -f "$install_dir/fieldbook.exe" ] || fail "the installer put no fieldbook.exe in the user's programs folder"
shortcut=$(find "$WINEPREFIX/drive_c/users" -path '*/Start Menu/Programs/Fieldbook/Fieldbook.lnk' | head -1)
[ -n "$shortcut" ] || fail "the installer made no Start-menu shortcut"
# The link keeps its target's path in 8-bit or in UTF-16 text.
target=$({ strings -a "$shortcut"; strings -a -el "$shortcut"; } | grep -i '^[a-z]:\\.*\\fieldbook\.exe$' | head -1) || true
target_file="$WINEPREFIX/drive_c/$(echo "${target#?:\\}" | tr '\\' /)"
[ -n "$target" ] && [ -f "$target_file" ] || fail "the Start-menu shortcut points at ${target:-nothing}, no fieldbook.exe"
apps_entry='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Fieldbook'
"$wine" reg query "$apps_entry" /v DisplayVersion 2>/dev/null | tr -d '\r' | grep -q "REG_SZ *$version\$" ||
  fail "no \"Apps\" entry with version $version"
# The installed program shows its main window.
xvfb-run -a "${screen[@]}" sh -c '
  "$1" "$2" >/dev/null 2>&1 &
  for _ in $(seq 120); do
    xdotool search --onlyvisible --name "^UBRA Main\$" >/dev/null 2>&1 && exit 0
    sleep 0.25
  done
  exit 1' sh "$wine" "$install_dir/fieldbook.exe" || fail "the installed fieldbook.exe showed no main window"
"$root/scripts/wine-wait.sh" "$wine" --kill
# The user's own data stays when the program goes.
user_data="$(dirname "$(dirname "$install_dir")")/Fieldbook"
mkdir -p "$user_data" && echo kept >"$user_data/kept.txt"
"$wine" "$install_dir/Uninstall.exe" /S
"$root/scripts/wine-wait.sh" "$wine"
[ ! -d "$install_dir" ] || [ -z "$(ls -A "$install_dir")" ] || fail "the uninstaller left $(ls -A "$install_dir" | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the uninstaller left the Start-menu shortcut"
[ -f "$user_data/kept.txt" ] || fail "the uninstaller removed the user's data"
"$wine" reg query "$apps_entry" >/dev/null 2>&1 && fail "the uninstaller left the \"Apps\" entry"
echo "windows-check: $(basename "$zip") and $(basename "$setup") checked ($(elapsed))" >&2

echo "windows-check: passed in $(elapsed)"
