#!/bin/bash
# Runs the shell completion of fieldbook-cli as the shells run it on a Tab, on
# a sample slot: bash with bash-completion's helpers loaded and without them,
# and zsh (its completion system's compadd, _files and _directories stood in
# for) where it is installed.
#   check-completion.sh FIELDBOOK-CLI FIELDBOOK-SAMPLE BASH-SCRIPT ZSH-SCRIPT
set -u
cli=$1 sample=$2 bashScript=$3 zshScript=$4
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

# The lines typed, one per check: WHAT|WORD|...|CURRENT, with <> for a word not begun.
# The folder's name holds a space: typed with a backslash and in quotes.
cat > "$scratch/typed" <<TYPED
commands|<>
escaped|${dir// /\\ }|<>
quoted|'$dir'|3|restore|<>
slot|$dir|<>
command|$dir|3|sh
kind|$dir|3|show|pl
kinds|$dir|3|export|<>
field|$dir|3|set|player|1|cap
element|$dir|3|set|player|1|pac
backup|$dir|3|restore|<>
option|$dir|3|export|players|--c
dry-run|$dir|3|fix-caps|--dr
release|--release|v
help|help|ex
file|$dir|3|import|players|ro
TYPED

# Each prints WHAT|CANDIDATES (space-separated) for each line typed.
cat > "$scratch/tab.bash" <<'SHELL'
if [[ $helpers == with ]]; then
  [[ -r /usr/share/bash-completion/bash_completion ]] || { echo "SKIP no bash-completion"; exit 0; }
  source /usr/share/bash-completion/bash_completion
fi
source "$script"
while IFS='|' read -ra typed; do
  [[ ${typed[-1]} == "<>" ]] && typed[-1]=""
  # The words as bash hands them to the function for the line typed so far.
  COMP_WORDS=(fieldbook-cli "${typed[@]:1}")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _fieldbook_cli fieldbook-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
  IFS=' ' eval 'echo "${typed[0]}|${COMPREPLY[*]}"'
done < typed
SHELL
cat > "$scratch/tab.zsh" <<'SHELL'
# The script's function, without the call on its last line.
eval "$(sed '$d' "$script")"
typeset -ga got
compadd() {
  while [[ $1 == -* ]]; do
    [[ $1 == -S ]] && shift
    [[ $1 == -- ]] && { shift; break; }
    shift
  done
  got+=("$@")
}
_files() { got+=(${~PREFIX}*(N.)); }
_directories() { got+=(DIRECTORIES); }
while IFS='|' read -rA typed; do
  [[ ${typed[-1]} == "<>" ]] && typed[-1]=""
  words=(fieldbook-cli "${(@)typed[2,-1]}")
  CURRENT=$#words
  PREFIX=${words[CURRENT]}
  got=()
  _fieldbook_cli
  print -r -- "${typed[1]}|${(j: :)got}"
done < typed
SHELL

status=0
for way in bash-with-helpers bash-without zsh; do
  case $way in
    bash-with-helpers) result=$(cd "$scratch" && helpers=with script=$bashScript bash --norc --noprofile tab.bash) ;;
    bash-without) result=$(cd "$scratch" && helpers=without script=$bashScript bash --norc --noprofile tab.bash) ;;
    zsh)
      if ! command -v zsh >/dev/null; then
        echo "zsh: SKIP no zsh"
        continue
      fi
      result=$(cd "$scratch" && script=$zshScript zsh -f tab.zsh)
      ;;
  esac
  if [[ $result == "SKIP"* ]]; then
    echo "$way: $result"
    continue
  fi
  expect() {
    local what=$1 wanted=$2 line
    line=$(printf '%s\n' "$result" | grep "^$what|")
    if [[ ${line#*|} != $wanted ]]; then
      echo "$way, $what: got '${line#*|}', wanted '$wanted'"
      status=1
    fi
  }
  if [[ $way == zsh ]]; then
    expect commands "DIRECTORIES fields help version"
  else
    expect commands "fields help version*"  # the directories of the current folder follow
  fi
  expect slot "3"
  expect command "show"
  expect escaped "3"
  expect quoted "$backup"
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
