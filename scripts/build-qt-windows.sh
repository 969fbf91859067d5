#!/usr/bin/env bash
# Puts a static Qt 6.4.2 for 64-bit Windows (MinGW-w64: Core, Gui, Widgets,
# Test, the windows and offscreen platform plugins, the windowsvista style)
# into a cache folder outside the clone and prints that folder:
#
#   ${XDG_CACHE_HOME:-~/.cache}/fieldbook/qt6-windows-6.4.2
#
# Does nothing when the folder is complete. With FIELDBOOK_QT_WINDOWS_ARCHIVE
# set to a prebuilt archive (one folder qt6-windows/ inside), unpacks that
# after checking its sha256; otherwise builds Qt from Debian's own source
# package qt6-base, the same version as the Linux qt6-base-dev whose moc, rcc
# and uic serve as host tools. The source is fetched through a private apt
# configuration: the machine's own is not changed. The build takes about an
# hour on 2 cores; FIELDBOOK_QT_BUILD_JOBS sets ninja's job count.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

qt_version=6.4.2
archive_sha256=cf473e0c2724f9615832047b8829aec3bf4f61282a7894afa2c8af103ac35fff
source_tarball=qt6-base_6.4.2+dfsg.orig.tar.xz
source_sha256=4f14b89a9463a540fd84a6718b8519a2297119b454ef547721015a9e9019ae9e

cache=${XDG_CACHE_HOME:-$HOME/.cache}/fieldbook
prefix=$cache/qt6-windows-$qt_version
# Written last, so a folder without it is a run that did not finish.
marker=$prefix/.fieldbook-complete

log() { echo "build-qt-windows: $*" >&2; }
fail() { log "$*"; exit 1; }

if [ -f "$marker" ] && [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  echo "$prefix"
  exit 0
fi
mkdir -p "$cache"
rm -rf "$prefix" "$prefix.partial"

# --- From a prebuilt archive ---------------------------------------------------

if [ -n "${FIELDBOOK_QT_WINDOWS_ARCHIVE:-}" ]; then
  archive=$FIELDBOOK_QT_WINDOWS_ARCHIVE
  [ -f "$archive" ] || fail "no archive at $archive"
  actual=$(sha256sum "$archive" | cut -d' ' -f1)
  [ "$actual" = "$archive_sha256" ] || fail "$archive has sha256 $actual, expected $archive_sha256"
  log "unpacking $archive"
  mkdir -p "$prefix.partial"
  tar -xJf "$archive" -C "$prefix.partial"
  [ -f "$prefix.partial/qt6-windows/lib/cmake/Qt6/Qt6Config.cmake" ] || fail "$archive holds no qt6-windows/ folder"
  mv "$prefix.partial/qt6-windows" "$prefix"
  rmdir "$prefix.partial"
  echo "archive $archive_sha256" >"$marker"
  echo "$prefix"
  exit 0
fi

# --- From Debian's source ------------------------------------------------------

FIELDBOOK_WITH_WINDOWS=1 ./scripts/ensure-deps.sh
work=$cache/qt6-windows-build
rm -rf "$work"
mkdir -p "$work/sources" "$work/lists/partial" "$work/apt-cache/archives/partial" "$work/download"

# The machine's own package sources, as source packages, in a private apt
# configuration: deb822 files (Debian 12) and one-line lists alike.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$work/sources/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && sed -n 's/^deb \(.*\)/deb-src \1/p' "$f" >"$work/sources/$(basename "$f" .list)-src.list"
done
apt_private=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/sources"
  -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/apt-cache")
log "fetching the source package qt6-base"
apt-get "${apt_private[@]}" update -qq
# The orig tarball is the one of every Debian revision of 6.4.2; it is all
# this build uses.
(cd "$work/download" && apt-get "${apt_private[@]}" source --download-only -qq qt6-base)
[ -f "$work/download/$source_tarball" ] || fail "the source package brought no $source_tarball"
actual=$(sha256sum "$work/download/$source_tarball" | cut -d' ' -f1)
[ "$actual" = "$source_sha256" ] || fail "$source_tarball has sha256 $actual, expected $source_sha256"

log "unpacking the source"
mkdir -p "$work/src"
tar -xJf "$work/download/$source_tarball" -C "$work/src" --strip-components=1

# Two traps of this source: it has no src/3rdparty/wintab, so tablet events
# stay off; and the 6.4.2 windows platform plugin does not compile without
# OpenGL, so OpenGL stays on (dynamic: nothing is linked until it is used).
log "configuring (log in $work/build.log)"
jobs=${FIELDBOOK_QT_BUILD_JOBS:-$(nproc)}
{
  cmake -G Ninja -S "$work/src" -B "$work/build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DFIELDBOOK_QT_WINDOWS_PREFIX= \
    -DCMAKE_INSTALL_PREFIX="$prefix.partial" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_icu=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_opengl=ON
  log "building with $jobs jobs"
  cmake --build "$work/build" -j "$jobs"
  cmake --install "$work/build"
} >"$work/build.log" 2>&1 || { tail -40 "$work/build.log" >&2; fail "the Qt build failed (see $work/build.log)"; }

[ -f "$prefix.partial/lib/cmake/Qt6/Qt6Config.cmake" ] || fail "the Qt build installed no Qt6Config.cmake"
mv "$prefix.partial" "$prefix"
echo "source $source_sha256" >"$marker"
rm -rf "$work"
echo "$prefix"
