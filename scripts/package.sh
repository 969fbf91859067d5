#!/usr/bin/env bash
# Builds the release packages and checks them:
#
#   scripts/package.sh                   build-release/packages/fieldbook_<version>_<arch>.deb
#                                        and fieldbook-<version>-Linux-<arch>.tar.gz
#   scripts/package.sh --try-in DIR      and install the .deb on a fresh Debian 12 in
#                                        the chroot DIR (made with debootstrap when
#                                        missing; needs root), then start both programs
#
# The checks: the packages hold the two stripped programs, the desktop entry,
# the icons, the AppStream metadata and the documentation; the desktop entry
# and the metadata pass desktop-file-validate and appstreamcli validate.
set -euo pipefail
cd "$(dirname "$0")/.."

chroot_dir=
case "${1:-}" in
  --try-in) chroot_dir=${2:?"--try-in needs a directory"} ;;
  "") ;;
  *) echo "usage: scripts/package.sh [--try-in CHROOT_DIR]" >&2; exit 2 ;;
esac

FIELDBOOK_WITH_PACKAGING=1 ./scripts/ensure-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
rm -rf build-release/packages
cpack --config build-release/CPackConfig.cmake -B build-release/packages >/dev/null
rm -rf build-release/packages/_CPack_Packages

deb=$(ls build-release/packages/fieldbook_*.deb)
tgz=$(ls build-release/packages/fieldbook-*.tar.gz)
echo "$deb"
echo "$tgz"

id=$(sed -n 's/^set(FIELDBOOK_APP_ID "\(.*\)")$/\1/p' CMakeLists.txt)
fail() { echo "package check failed: $*" >&2; exit 1; }

# What the .deb holds, unpacked.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
expected=(
  usr/bin/fieldbook usr/bin/fieldbook-cli
  "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml"
  "usr/share/icons/hicolor/scalable/apps/$id.svg"
  usr/share/doc/fieldbook/README.md usr/share/doc/fieldbook/LICENSE usr/share/doc/fieldbook/docs/cli.md
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
  [ -f "$unpacked/$file" ] || fail "$file is missing from the .deb"
done
for program in fieldbook fieldbook-cli; do
  readelf -S "$unpacked/usr/bin/$program" | grep -q '\.symtab' && fail "usr/bin/$program is not stripped"
done
desktop-file-validate "$unpacked/usr/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net --pedantic "$unpacked/usr/share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "AppStream metadata"
[[ $(dpkg-deb -f "$deb" Depends) == *libqt6widgets6* ]] || fail "the .deb does not depend on Qt's widgets"
[[ $(tar -tzf "$tgz") == */bin/fieldbook-cli* ]] || fail "fieldbook-cli is missing from the .tar.gz"
echo "packages checked"

[ -n "$chroot_dir" ] || exit 0

# A fresh Debian 12: install the .deb as a user would, and start both programs.
[ "$(id -u)" -eq 0 ] || fail "--try-in needs root (debootstrap, chroot)"
if [ ! -x "$chroot_dir/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$chroot_dir" http://deb.debian.org/debian >/dev/null
fi
rm -rf "$chroot_dir/tmp/fieldbook-try"
mkdir -p "$chroot_dir/tmp/fieldbook-try"
cp "$deb" "$chroot_dir/tmp/fieldbook-try/"
build-release/fieldbook-sample "$chroot_dir/tmp/fieldbook-try/sample" --slot 1 --release v2.00 \
  --players 200 --teams 600 --managers 100 >/dev/null
cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf" 2>/dev/null || true
in_chroot() { chroot "$chroot_dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
log="$chroot_dir/tmp/fieldbook-try/apt.log"
in_chroot sh -c 'export DEBIAN_FRONTEND=noninteractive; apt-get update -qq &&
  cd /tmp/fieldbook-try && apt-get install -y -qq ./fieldbook_*.deb' >"$log" 2>&1 ||
  { tail -20 "$log" >&2; fail "apt-get install ./$(basename "$deb") in the chroot"; }
mountpoint -q "$chroot_dir/proc" || { mount -t proc proc "$chroot_dir/proc"; trap 'umount "$chroot_dir/proc"; rm -rf "$unpacked"' EXIT; }
in_chroot fieldbook-cli /tmp/fieldbook-try/sample 1 open
teams=$(in_chroot fieldbook-cli /tmp/fieldbook-try/sample 1 list teams)
[ "$(wc -l <<<"$teams")" -eq 600 ] || fail "fieldbook-cli list teams in the chroot"
# The window program on Qt's offscreen platform: it must still be running
# (timeout's status 124) after five seconds.
status=0
in_chroot sh -c 'mkdir -p -m 700 /tmp/fieldbook-try/run &&
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/fieldbook-try/run timeout 5 fieldbook' || status=$?
[ "$status" -eq 124 ] || fail "fieldbook ended with status $status within five seconds in the chroot"
echo "installed in $chroot_dir: fieldbook-cli listed the sample's 600 teams, fieldbook started"
