#!/usr/bin/env bash
# Builds the release packages and checks them:
#
#   scripts/package.sh                   build-release/packages/fieldbook-cli_<version>_<arch>.deb,
#                                        fieldbook_<version>_<arch>.deb and
#                                        fieldbook-<version>-Linux-<arch>.tar.gz
#   scripts/package.sh --try-in DIR      and install the .debs on a fresh Debian 12 in
#                                        the chroot DIR (made with debootstrap from the
#                                        Debian 12 source apt is set up with, when
#                                        missing; needs root), then start both programs
#
# The checks (scripts/check-debs.sh): each package holds its files, fieldbook-cli
# needs no Qt, fieldbook needs fieldbook-cli of its version; the desktop entry
# and the metadata validate; lintian finds nothing. The .tar.gz holds both
# programs.
set -euo pipefail
cd "$(dirname "$0")/.."

chroot_dir=
case "${1:-}" in
  --try-in) chroot_dir=${2:?"--try-in needs a directory"} ;;
  "") ;;
  *) echo "usage: scripts/package.sh [--try-in CHROOT_DIR]" >&2; exit 2 ;;
esac

FIELDBOOK_WITH_PACKAGING=1 ./scripts/ensure-deps.sh
. scripts/scratch-home.sh "$PWD/build-release/scratch-home"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
rm -rf build-release/packages
cpack --config build-release/CPackConfig.cmake -B build-release/packages >/dev/null
rm -rf build-release/packages/_CPack_Packages

fail() { echo "package check failed: $*" >&2; exit 1; }
scripts/check-debs.sh build-release/packages
cli_deb=$(ls build-release/packages/fieldbook-cli_*.deb)
gui_deb=$(ls build-release/packages/fieldbook_*.deb)
tgz=$(ls build-release/packages/fieldbook-*.tar.gz)
contents=$(tar -tzf "$tgz")
for program in fieldbook fieldbook-cli; do
  grep -q "/bin/$program\$" <<<"$contents" || fail "$program is missing from the .tar.gz"
done
printf '%s\n' "$cli_deb" "$gui_deb" "$tgz"

[ -n "$chroot_dir" ] || exit 0

# A fresh Debian 12: install the packages as a user would, fieldbook-cli alone
# first (it must bring no Qt), and start both programs.
[ "$(id -u)" -eq 0 ] || fail "--try-in needs root (debootstrap, chroot)"
if [ ! -x "$chroot_dir/usr/bin/apt-get" ]; then
  # The Debian 12 archive this machine's apt takes its packages from (a local
  # mirror or proxy included), not one named here.
  mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' 'Origin: Debian' \
    'Codename: bookworm' 'Component: main' | head -1)
  [ -n "$mirror" ] ||
    fail "apt has no Debian 12 (bookworm) main source with its lists fetched: add one, run apt-get update"
  eval "$(apt-config shell http_proxy Acquire::http::Proxy)"
  [ -z "${http_proxy:-}" ] || export http_proxy
  echo "debootstrap from $mirror" >&2
  debootstrap --variant=minbase bookworm "$chroot_dir" "$mirror" >/dev/null
fi
try=/tmp/fieldbook-try
rm -rf "$chroot_dir$try"
mkdir -p "$chroot_dir$try"
cp "$cli_deb" "$gui_deb" "$chroot_dir$try/"
build-release/fieldbook-sample "$chroot_dir$try/sample" --slot 1 --release v2.00 \
  --players 200 --teams 600 --managers 100 >/dev/null
cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf" 2>/dev/null || true
in_chroot() {
  chroot "$chroot_dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    XDG_DATA_HOME=$try/data XDG_CACHE_HOME=$try/cache XDG_CONFIG_HOME=$try/config "$@"
}
log="$chroot_dir$try/apt.log"
apt_in_chroot() {
  in_chroot sh -c "export DEBIAN_FRONTEND=noninteractive; cd $try && $1" >>"$log" 2>&1 ||
    { tail -20 "$log" >&2; fail "$1 in the chroot"; }
}
# A chroot of an earlier run: as fresh as it was before.
apt_in_chroot 'dpkg --purge fieldbook fieldbook-cli && apt-get autoremove --purge -y -qq'
apt_in_chroot "apt-get update -qq && apt-get install -y -qq ./$(basename "$cli_deb")"
qt=$(in_chroot dpkg-query -W -f '${db:Status-Status} ${Package}\n' 'libqt6*' 2>/dev/null | grep '^installed ' || true)
[ -z "$qt" ] || fail "fieldbook-cli brought Qt along: $qt"
mountpoint -q "$chroot_dir/proc" || { mount -t proc proc "$chroot_dir/proc"; trap 'umount "$chroot_dir/proc"' EXIT; }
in_chroot fieldbook-cli $try/sample 1 open
teams=$(in_chroot fieldbook-cli $try/sample 1 list teams)
[ "$(wc -l <<<"$teams")" -eq 600 ] || fail "fieldbook-cli list teams in the chroot"
apt_in_chroot "apt-get install -y -qq ./$(basename "$gui_deb")"
# The window program on Qt's offscreen platform: it must still be running
# (timeout's status 124) after five seconds.
status=0
in_chroot sh -c "mkdir -p -m 700 $try/run &&
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$try/run timeout 5 fieldbook" || status=$?
[ "$status" -eq 124 ] || fail "fieldbook ended with status $status within five seconds in the chroot"
# Purged, the packages leave none of their files behind.
apt_in_chroot 'apt-get purge -y -qq fieldbook fieldbook-cli'
for path in /usr/bin/fieldbook /usr/bin/fieldbook-cli /usr/share/doc/fieldbook /usr/share/doc/fieldbook-cli; do
  [ ! -e "$chroot_dir$path" ] || fail "$path is left after apt-get purge"
done
echo "installed in $chroot_dir: fieldbook-cli alone (no Qt) listed the sample's 600 teams, fieldbook started;" \
  "both purged without a trace"
