# bash completion for fieldbook-cli: the program itself says what may stand
# at the word being completed (fieldbook-cli __complete INDEX WORD...), from
# its command table, its field lists and the slot's files.

# A word as typed (Season\ 1, 'Season 1', "Season 1") as the program will get
# it, without running anything in it.
_fieldbook_cli_dequote() {
  local word=$1 out="" i c
  case $word in
    \'*) word=${word#\'}; printf '%s' "${word%\'}"; return ;;
    \"*) word=${word#\"}; word=${word%\"} ;;
  esac
  for ((i = 0; i < ${#word}; i++)); do
    c=${word:i:1}
    if [[ $c == \\ && $((i + 1)) -lt ${#word} ]]; then
      ((i++))
      c=${word:i:1}
    fi
    out+=$c
  done
  printf '%s' "$out"
}

_fieldbook_cli() {
  local cur words cword
  if declare -F _init_completion >/dev/null 2>&1; then
    # FIELD=VALUE stays one word: '=' does not break it.
    _init_completion -n = || return
  else
    cur=${COMP_WORDS[COMP_CWORD]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
  fi
  local -a typed
  local word
  for word in "${words[@]:1:cword}"; do
    typed+=("$(_fieldbook_cli_dequote "$word")")
  done
  local IFS=$'\n'
  local -a candidates
  candidates=($("${words[0]}" __complete "$((cword - 1))" "${typed[@]}" 2>/dev/null))
  COMPREPLY=()
  local candidate
  for candidate in "${candidates[@]}"; do
    case $candidate in
      @directory) compopt -o filenames 2>/dev/null; COMPREPLY+=($(compgen -d -- "$cur")) ;;
      @file) compopt -o filenames 2>/dev/null; COMPREPLY+=($(compgen -f -- "$cur")) ;;
      *) COMPREPLY+=("$candidate") ;;
    esac
  done
  # A field name ends in '=': its value follows without a space.
  if [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]]; then
    compopt -o nospace 2>/dev/null
  fi
}
complete -F _fieldbook_cli fieldbook-cli
