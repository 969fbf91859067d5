#!/bin/bash
# Runs the bash completion of fieldbook-cli as bash runs it on a Tab, on a
# sample slot, with bash-completion's helpers loaded and without them.
#   check-bash-completion.sh FIELDBOOK-CLI FIELDBOOK-SAMPLE SCRIPT
set -u
cli=$1 sample=$2 script=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" HOME="$scratch"
export PATH="$(dirname "$cli"):$PATH"
dir="$scratch/Season 1"
mkdir -p "$dir"
"$sample" "$dir" --slot 3 --players 20 --teams 600 --managers 600 >/dev/null || exit 1
fieldbook-cli "$dir" 3 open || exit 1
fieldbook-cli -q "$dir" 3 set player 0 caps=7 || exit 1
backup=$(fieldbook-cli "$dir" 3 backups | cut -f1)
touch "$scratch/rows.csv"

status=0
for helpers in with without; do
  # One bash per way, as a shell starts: the script sourced, then the Tabs.
  result=$(cd "$scratch" && helpers=$helpers dir=$dir script=$script bash --norc --noprofile <<'SHELL'
if [[ $helpers == with ]]; then
  [[ -r /usr/share/bash-completion/bash_completion ]] || { echo "SKIP no bash-completion"; exit 0; }
  source /usr/share/bash-completion/bash_completion
fi
source "$script"
# The words as bash hands them to the function for the line typed so far.
tab() {
  COMP_WORDS=(fieldbook-cli "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _fieldbook_cli fieldbook-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
  local IFS=' '
  echo "${COMPREPLY[*]}"
}
echo "commands|$(tab "")"
echo "slot|$(tab "$dir" "")"
echo "command|$(tab "$dir" 3 sh)"
echo "kind|$(tab "$dir" 3 show pl)"
echo "kinds|$(tab "$dir" 3 export "")"
echo "field|$(tab "$dir" 3 set player 1 cap)"
echo "element|$(tab "$dir" 3 set player 1 pac)"
echo "backup|$(tab "$dir" 3 restore "")"
echo "option|$(tab "$dir" 3 export players --c)"
echo "dry-run|$(tab "$dir" 3 fix-caps --dr)"
echo "release|$(tab --release v)"
echo "help|$(tab help ex)"
echo "file|$(tab "$dir" 3 import players ro)"
SHELL
)
  if [[ $result == "SKIP"* ]]; then
    echo "$helpers helpers: $result"
    continue
  fi
  expect() {
    local what=$1 wanted=$2 line
    line=$(printf '%s\n' "$result" | grep "^$what|")
    if [[ ${line#*|} != $wanted ]]; then
      echo "$helpers helpers, $what: got '${line#*|}', wanted '$wanted'"
      status=1
    fi
  }
  expect commands "fields help version*"
  expect slot "3"
  expect command "show"
  expect kind "player"
  expect kinds "players teams managers"
  expect field "caps="
  expect element "pace="
  expect backup "$backup"
  expect option "--csv"
  expect dry-run "--dry-run"
  expect release "v1.56 v2.00"
  expect help "export"
  expect file "rows.csv"
done
exit $status
