#!/usr/bin/env bash
# Checks the Debian packages fieldbook-cli and fieldbook in DIR:
#
#   scripts/check-debs.sh DIR                  the .debs already in DIR
#   scripts/check-debs.sh --make BUILD DIR     made first by CPack from the build
#                                              tree BUILD (its ctest does this)
#
# Each holds its files (the programs stripped, the documents, a copyright file
# and a changelog); fieldbook-cli depends on no Qt, fieldbook on Qt's widgets
# and on fieldbook-cli of its own version; the desktop entry and the AppStream
# metadata validate; lintian reports nothing but the tags of
# scripts/lintian-allowed-tags (errors, warnings and notes alike).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage() { echo "usage: scripts/check-debs.sh [--make BUILD_DIR] DIR" >&2; exit 2; }
fail() { echo "package check failed: $*" >&2; exit 1; }

build=
if [ "${1:-}" = --make ]; then
  [ $# -eq 3 ] || usage
  build=$2
  shift 2
fi
[ $# -eq 1 ] || usage
dir=$1
if [ -n "$build" ]; then
  rm -rf "$dir"
  log=$(cpack --config "$build/CPackConfig.cmake" -G DEB -B "$dir" 2>&1) || { echo "$log" >&2; fail "cpack"; }
  rm -rf "$dir/_CPack_Packages"
fi

id=$(sed -n 's/^set(FIELDBOOK_APP_ID "\(.*\)")$/\1/p' "$here/../CMakeLists.txt")
cli=$(ls "$dir"/fieldbook-cli_*.deb)
gui=$(ls "$dir"/fieldbook_*.deb)
version=$(dpkg-deb -f "$gui" Version)

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
# Every file a package must hold, and only in that package.
check_contents() {
  local deb=$1 package=$2
  shift 2
  mkdir "$unpacked/$package"
  dpkg-deb -x "$deb" "$unpacked/$package"
  local file
  for file in "usr/share/doc/$package/copyright" "usr/share/doc/$package/changelog.gz" "$@"; do
    [ -f "$unpacked/$package/$file" ] || fail "$file is missing from $(basename "$deb")"
  done
  for file in "$unpacked/$package"/usr/bin/*; do
    readelf -S "$file" | grep -q '\.symtab' && fail "${file#"$unpacked/$package/"} is not stripped"
  done
  return 0
}
check_contents "$cli" fieldbook-cli usr/bin/fieldbook-cli usr/share/doc/fieldbook-cli/cli.md
icons=("usr/share/icons/hicolor/scalable/apps/$id.svg")
for size in 16 22 24 32 48 64 128 256; do
  icons+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
check_contents "$gui" fieldbook usr/bin/fieldbook "usr/share/applications/$id.desktop" \
  "usr/share/metainfo/$id.metainfo.xml" "${icons[@]}" usr/share/doc/fieldbook/README.md
[ ! -e "$unpacked/fieldbook/usr/bin/fieldbook-cli" ] || fail "fieldbook holds fieldbook-cli as well"
[ "$(readlink "$unpacked/fieldbook/usr/share/doc/fieldbook/docs/cli.md")" = ../../fieldbook-cli/cli.md ] ||
  fail "the README's docs/cli.md does not lead to fieldbook-cli's cli.md"

cli_depends=$(dpkg-deb -f "$cli" Depends)
gui_depends=$(dpkg-deb -f "$gui" Depends)
[[ $cli_depends != *qt* ]] || fail "fieldbook-cli depends on Qt: $cli_depends"
[[ $gui_depends == *libqt6widgets6* ]] || fail "fieldbook does not depend on Qt's widgets: $gui_depends"
[[ ", $gui_depends," == *", fieldbook-cli (= $version),"* ]] ||
  fail "fieldbook does not depend on fieldbook-cli (= $version): $gui_depends"

desktop-file-validate "$unpacked/fieldbook/usr/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net --pedantic "$unpacked/fieldbook/usr/share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "AppStream metadata"

# lintian says, as root, that it would rather not run as root: that line aside,
# its whole report is shown.
status=0
report=$(lintian --display-info --fail-on error,warning,info \
  --suppress-tags-from-file "$here/lintian-allowed-tags" "$cli" "$gui" 2>&1) || status=$?
report=$(grep -v '^running with root privileges is not recommended!$' <<<"$report" || true)
[ -z "$report" ] || echo "$report" >&2
[ "$status" -eq 0 ] && [ -z "$report" ] || fail "lintian (status $status)"
echo "$(basename "$cli") and $(basename "$gui") checked"
