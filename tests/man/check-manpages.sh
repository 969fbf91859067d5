#!/bin/sh
# The manual pages: groff finds nothing to warn about, lexgrog finds their
# NAME lines (what apropos and lintian read), and the page of fieldbook-cli
# has an entry for every command of the program's own usage.
#   check-manpages.sh FIELDBOOK-CLI PAGE...
set -eu
cli=$1
shift
export LC_ALL=C.UTF-8 MANWIDTH=200
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch" XDG_CACHE_HOME="$scratch" HOME="$scratch"
status=0
for page in "$@"; do
  warnings=$(man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || status=1
  if [ -n "$warnings" ]; then
    echo "$page: $warnings"
    status=1
  fi
  lexgrog "$page" >/dev/null || { echo "$page: lexgrog finds no NAME section"; status=1; }
  case $page in
    *fieldbook-cli.1)
      rendered=$(man -l "$page")
      for command in $("$cli" help | sed -n 's/^  \([a-z-]*\).*/\1/p') help fields version; do
        printf '%s\n' "$rendered" | grep -q "^       $command\( \|$\)" || { echo "$page: no entry for $command"; status=1; }
      done
      ;;
  esac
done
exit $status
