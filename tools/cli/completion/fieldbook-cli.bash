# bash completion for fieldbook-cli: the program itself says what may stand
# at the word being completed (fieldbook-cli __complete INDEX WORD...), from
# its command table, its field lists and the slot's files.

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
  local IFS=$'\n'
  local -a candidates
  candidates=($("${words[0]}" __complete "$((cword - 1))" "${words[@]:1:cword}" 2>/dev/null))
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
