# Bash completion of tallowin-cli: its commands, each command's options and their fixed values,
# and password files (*.ack) where a command takes one. What a command takes is read from the
# usage lines of `tallowin-cli --help`, so that the completion follows the program it completes.

# The usage of every command into _tallowin_cli_lines, one line each without the leading
# "tallowin-cli "; asked of the program once while it stays the same.
_tallowin_cli_load() {
  local program=$1
  if [[ $program != "${_tallowin_cli_program-}" ]]; then
    _tallowin_cli_program=$program
    _tallowin_cli_lines=$("$program" --help 2>/dev/null | sed -n 's/^  tallowin-cli //p')
  fi
}

# The words of one command's usage line, brackets and redirections left out.
_tallowin_cli_words() {
  local line words
  line=$(awk -v c="$1" '$1 == c { $1 = ""; print; exit }' <<<"$_tallowin_cli_lines")
  line=${line//[/ }
  line=${line//]/ }
  read -ra words <<<"${line%%<*}"
  ((${#words[@]})) && printf '%s\n' "${words[@]}"
}

# Completes files: password files (and folders) for a password file, any file otherwise.
_tallowin_cli_files() {
  local kind=$1 cur=$2
  compopt -o filenames 2>/dev/null
  if [[ $kind == ack ]]; then
    mapfile -t COMPREPLY < <(compgen -f -X '!*.[aA][cC][kK]' -- "$cur"; compgen -d -- "$cur")
  else
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
}

# What a placeholder of the usage stands for: a password file, another file, or free text. The
# FILE of a command's arguments is a password file, the FILE of an option's value any file.
_tallowin_cli_kind() {
  case $1:$2 in
  FILE:argument | OTHER:* | BASE:*) echo ack ;;
  SOURCE:* | TARGET:* | CSV:* | OUTPUT:* | *FILE:*) echo file ;;
  *) echo text ;;
  esac
}

_tallowin_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} program=${COMP_WORDS[0]}
  COMPREPLY=()
  command -v "$program" >/dev/null 2>&1 || program=tallowin-cli
  _tallowin_cli_load "$program"
  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W "$(awk '{ print $1 }' <<<"$_tallowin_cli_lines")" -- "$cur")
    return
  fi

  local -a words positional options
  local -A values
  mapfile -t words < <(_tallowin_cli_words "${COMP_WORDS[1]}")
  local i word
  for ((i = 0; i < ${#words[@]}; i++)); do
    word=${words[i]}
    if [[ $word == --* ]]; then
      options+=("$word")
      # The word after an option is its value when it is no option itself.
      if [[ ${words[i + 1]-} && ${words[i + 1]} != --* ]]; then
        values[$word]=${words[i + 1]}
        ((i++))
      fi
    else
      positional+=("$word")
    fi
  done

  # "--option=value" reaches the function as three words: the option, "=" and the value.
  local prev=${COMP_WORDS[COMP_CWORD - 1]}
  if [[ $prev == = ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == = ]]; then
    cur=
  fi
  if [[ $prev == --* && ${values[$prev]+set} ]]; then
    local value=${values[$prev]} alternatives=() kind=text
    local alternative choices
    IFS='|' read -ra choices <<<"$value"
    # Lower-case words are the values themselves; an upper-case one stands for a value.
    for alternative in "${choices[@]}"; do
      if [[ $alternative == *[[:upper:]]* ]]; then
        kind=$(_tallowin_cli_kind "$alternative" option)
      else
        alternatives+=("$alternative")
      fi
    done
    [[ $kind != text ]] && _tallowin_cli_files "$kind" "$cur"
    if ((${#alternatives[@]})); then
      mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W "${alternatives[*]}" -- "$cur")
    fi
    return
  fi
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "${options[*]}" -- "$cur")
    return
  fi

  # The place of the current word among the command's arguments, options and their values left
  # out.
  local place=0
  for ((i = 2; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ $word == --* ]]; then
      [[ ${values[$word]+set} && ${COMP_WORDS[i + 1]-} != = ]] && ((i++))
    elif [[ $word == = ]]; then
      ((i++))
    else
      ((place++))
    fi
  done
  ((place < ${#positional[@]})) || return
  local kind
  kind=$(_tallowin_cli_kind "${positional[place]}" argument)
  [[ $kind != text ]] && _tallowin_cli_files "$kind" "$cur"
  return 0
}

complete -F _tallowin_cli tallowin-cli
