# Bash completion for korvasm, korvasm-gui and korvasm-sim: the options, then
# project files (.prj) and sources (.asm), folders for the search paths; for
# the simulator, the programs it runs (.prj, .bin, .hex, .com).

# Adds to COMPREPLY the words that compgen gives, one a line (names with
# blanks stay whole).
_korvasm_ajoute() {
  local mot
  while IFS= read -r mot; do COMPREPLY+=("$mot"); done < <(compgen "$@")
}

# Files whose name ends with one of the extensions (any case), and folders.
_korvasm_fichiers() {
  local cur=$1 ext; shift
  for ext in "$@"; do
    _korvasm_ajoute -f -X "!*.$ext" -- "$cur"
    _korvasm_ajoute -f -X "!*.${ext^^}" -- "$cur"
  done
  _korvasm_ajoute -d -- "$cur"
}

# Sets cur and prev, the caller's own, to the word completed and the one
# before it (--option=VALUE is split at "=" by bash), and starts the reply.
_korvasm_mots() {
  cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  COMPREPLY=()
  if [[ $cur == = ]]; then cur=; fi
  if [[ $prev == = && COMP_CWORD -ge 2 ]]; then prev=${COMP_WORDS[COMP_CWORD-2]}; fi
  compopt -o filenames 2>/dev/null
}

_korvasm() {
  local cur prev
  _korvasm_mots
  case $prev in
    -o|--sortie|-M|--dependances)
      _korvasm_ajoute -f -- "$cur"
      return ;;
    -S|--chemin-sources|-I|--chemin-inclus)
      _korvasm_ajoute -d -- "$cur"
      return ;;
  esac
  if [[ $cur == -* ]]; then
    compopt +o filenames 2>/dev/null
    _korvasm_ajoute -W "-l --listing -k --korvel -s --symboles -m --messages -K --syntaxe-korvel
      -e --eprom -x --hex -S --chemin-sources -I --chemin-inclus -o --sortie -g --format-gnu
      -q --silencieux -M --dependances -h --help -V --version" -- "$cur"
    return
  fi
  _korvasm_fichiers "$cur" prj asm
}

_korvasm_gui() {
  COMPREPLY=()
  compopt -o filenames 2>/dev/null
  _korvasm_fichiers "${COMP_WORDS[COMP_CWORD]}" prj
}

_korvasm_sim() {
  local cur prev
  _korvasm_mots
  case $prev in
    -t|--trace|--junit)
      _korvasm_ajoute -f -- "$cur"
      return ;;
    --essais)
      compopt -o filenames 2>/dev/null
      _korvasm_fichiers "$cur" essais
      return ;;
    --processeur)
      _korvasm_ajoute -W "8085 8080" -- "$cur"
      return ;;
    # Addresses, numbers, ranges and interrupts: nothing to offer.
    --chargement|--debut|-a|--arret|--max-etats|--rom|--console|--interruption|--horloge|--trace-max)
      return ;;
  esac
  if [[ $cur == -* ]]; then
    compopt +o filenames 2>/dev/null
    _korvasm_ajoute -W "--chargement --debut -a --arret --max-etats --rom --console --interruption
      --horloge --processeur -t --trace --trace-max --essais --junit --json --cpm -q --silencieux -h
      --help -V --version" -- "$cur"
    return
  fi
  _korvasm_fichiers "$cur" prj bin hex com
}

complete -F _korvasm korvasm
complete -F _korvasm_sim korvasm-sim
complete -F _korvasm_gui korvasm-gui
