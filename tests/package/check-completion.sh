#!/usr/bin/env bash
# The bash completion of lorvenix-cli (packaging/lorvenix-cli.bash) as bash
# runs it on a Tab: bash-completion loaded, the line split into words the way
# bash splits it (":" and "=" are words of their own), the completion function
# called, its answers compared with the expected ones in a table. Takes the
# folder of the built lorvenix-cli and the source folder.
set -uo pipefail
bin=$1
source_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

framework=/usr/share/bash-completion/bash_completion
[ -r "$framework" ] || { echo "FAIL: bash-completion is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
# shellcheck disable=SC1090
source "$framework"
# shellcheck disable=SC1091
source "$source_dir/packaging/lorvenix-cli.bash"
[ "$(complete -p lorvenix-cli)" = "complete -F _lorvenix_cli lorvenix-cli" ] ||
  { echo "FAIL: the completion is not registered for lorvenix-cli" >&2; exit 1; }
PATH=$bin:$PATH

# A disk image holding HELLO, and a file beside it.
"$bin/lorvenix-cli" doad "$scratch/games.dsk" "$source_dir/samples/HELLO" >/dev/null ||
  { echo "FAIL: lorvenix-cli doad" >&2; exit 1; }
touch "$scratch/game.bas"

# The answers to a Tab at the end of the line, sorted and joined by blanks.
complete_line() {
  local line=$1 spaced
  spaced=$(sed -E 's/([:=])/ \1 /g' <<<"$line")
  read -ra COMP_WORDS <<<"$spaced"
  [[ $spaced == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _lorvenix_cli lorvenix-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
  [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' '
}

# Each case: the line typed, a tab, the answers expected.
while IFS=$'\t' read -r line expected; do
  got=$(complete_line "${line//\$S/$scratch}")
  expected=${expected//\$S/$scratch}
  if [ "$got" != "$expected" ]; then
    echo "FAIL: '$line': got '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
done <<'EOF'
lorvenix-cli 	basic convert devices disk doad list play read record write
lorvenix-cli d	devices disk doad
lorvenix-cli --	--help --version
lorvenix-cli write $S/games.dsk --l	--leader --level
lorvenix-cli write --	--bits --help --invert --leader --level --rate
lorvenix-cli write -h --bits 	16 8
lorvenix-cli write --level 	
lorvenix-cli disk $S/games.dsk --extract HELLO --format t	tifiles
lorvenix-cli disk $S/games.dsk --extract 	HELLO
lorvenix-cli disk --extract 	
lorvenix-cli read --channel 	left mix right
lorvenix-cli read --format=	fiad tifiles
lorvenix-cli basic --top 	37D7 3FFF
lorvenix-cli read --report $S/game.b	$S/game.bas
lorvenix-cli write $S/gam	$S/game.bas $S/games.dsk
lorvenix-cli write $S/games.dsk:	HELLO
lorvenix-cli write $S/games.dsk:H	HELLO
lorvenix-cli write $S/games.dsk:X	
lorvenix-cli nosuch --	
EOF

[ "$failures" -eq 0 ] || exit 1
echo "the completion of lorvenix-cli answers every case"
