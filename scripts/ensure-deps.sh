#!/usr/bin/env bash
# Installs the Debian packages Fieldbook needs to build, test and run, when one
# is missing. Quick when everything is there. Needs root to install; otherwise
# it prints the apt-get line to run.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation xvfb xauth
  openbox xdotool x11-utils
  desktop-file-utils appstream
  # The check of the Debian packages: dpkg-shlibdeps (in dpkg-dev), lintian.
  dpkg-dev lintian
  man-db groff-base bash-completion zsh
  # The layout check of the C++ files (scripts/format.sh --check).
  clang-format-14
)
# man-db and groff-base check the manual pages (man --warnings, lexgrog);
# bash-completion's helpers are what the completion script meets on Debian;
# zsh runs the other completion script.
[ "${FIELDBOOK_WITH_FUZZ:-0}" = 1 ] && packages+=(clang-14 libclang-rt-14-dev)
# scripts/package.sh --try-in: debootstrap makes the fresh system.
[ "${FIELDBOOK_WITH_PACKAGING:-0}" = 1 ] && packages+=(debootstrap)
# The Windows cross build and Wine (scripts/windows-check.sh); wine64 alone
# runs 64-bit programs: no i386 architecture, no 32-bit Wine. xdotool drives
# fieldbook.exe on Xvfb, nsis makes the installer, perl runs the syncqt of a
# Qt built from source (scripts/build-qt-windows.sh); ImageMagick's import takes
# the pictures of the windows, unzip opens the zip for its check.
[ "${FIELDBOOK_WITH_WINDOWS:-0}" = 1 ] && packages+=(g++-mingw-w64-x86-64-posix mingw-w64-tools wine64
  xdotool imagemagick nsis perl unzip)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  # A bare Debian has no sudo: su asks for root's password.
  echo "Fieldbook needs these packages: ${missing[*]}" >&2
  echo "Install them as root:  su -c 'apt-get install -y ${missing[*]}'" >&2
  echo "(or with sudo, where it is set up:  sudo apt-get install -y ${missing[*]})" >&2
  exit 1
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
