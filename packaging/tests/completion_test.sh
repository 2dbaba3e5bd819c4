#!/usr/bin/env bash
# completion_test.sh COMPLETION_DIR NAME=PROGRAM...
# Runs each completion as bash would, on a scratch folder, against the programs built.
set -uo pipefail
dir=$(cd "$1" && pwd)
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/home/sub" "$scratch/home/plain"
declare -A built
for pair in "$@"; do
  ln -s "${pair#*=}" "$scratch/bin/${pair%%=*}"
  built[${pair%%=*}]=1
done
cd "$scratch/home"
touch -- line.sgy SHOT.SEGY -odd.sgy notes.txt picks.csv plain/readme.txt 1001.dat 1002.DAT shot.sg2 v.in line4.sgt
export PATH="$scratch/bin:$PATH"

# A completion of the words (the last one is being typed) gives these candidates, sorted;
# "~X" asks only that X is among them. Folders are offered with the SEG-Y and SEG-2 files.
cases=(
  "segy-to-pc |-odd.sgy 1001.dat 1002.DAT line.sgy plain SHOT.SEGY shot.sg2 sub"
  "segy-to-pc -f |-odd.sgy 1001.dat 1002.DAT line.sgy plain SHOT.SEGY shot.sg2 sub"
  "segy-to-pc -d |plain sub"
  "segy-to-pc pl|plain"
  "segy-to-pc plain/|plain/readme.txt"
  "segy-to-pc --f|~--force"
  "segy-to-pc -|~-V"
  "segy-to-pc -- -|-odd.sgy"
  "segy-to-pc --byte-order |big little"
  "segy-to-pc --headers |picks.csv plain sub"
  "Wavoscan |-odd.sgy 1001.dat 1002.DAT line.sgy plain SHOT.SEGY shot.sg2 sub"
  "Wavoscan --|~--version"
  "Wavoscan --h|--help"
  "first-breaks |-odd.sgy 1001.dat 1002.DAT line.sgy plain SHOT.SEGY shot.sg2 sub"
  "first-breaks -o |line4.sgt picks.csv plain sub"
  "first-breaks --|~--window"
  "refraction-model |invert times"
  "refraction-model --v|--version"
  "refraction-model times |plain sub v.in"
  "refraction-model times v.in |line4.sgt picks.csv plain sub"
  "refraction-model times v.in line4.sgt -o |picks.csv plain sub v.in"
  "refraction-model times --units |km m"
  "refraction-model times --|~--shift"
  "refraction-model invert |line4.sgt picks.csv plain sub"
  "refraction-model invert line4.sgt -o |picks.csv plain sub v.in"
  "refraction-model invert --layers |2 3"
  "refraction-model invert --|~--smoothing"
)
failed=0
ran=0
for case in "${cases[@]}"; do
  words=${case%%|*}
  expected=${case#*|}
  program=${words%% *}
  [ -n "${built[$program]:-}" ] || continue
  got=$(bash --norc --noprofile -c '
    source "$1/$2"
    read -ra COMP_WORDS <<<"$3"
    [[ $3 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    "$(complete -p "$2" | sed -n "s/.*-F \([^ ]*\).*/\1/p")"
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort -f | tr "\n" " "' _ "$dir" "$program" "$words")
  got=${got% }
  ran=$((ran + 1))
  if [[ $expected == "~"* ]]; then
    [[ " $got " == *" ${expected#\~} "* ]] && continue
  else
    [ "$got" = "$expected" ] && continue
  fi
  echo "'$words': got '$got', expected '$expected'"
  failed=1
done
echo "$ran completions checked"
exit $failed
