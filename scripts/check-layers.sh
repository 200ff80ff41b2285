#!/usr/bin/env bash
# The layering of src/: a file includes only its own layer and lower ones,
# base/ includes nothing of ours, and only the windows (ui/ folders) use Qt.
# Exit 1 and one line per breach when a rule is broken.
set -euo pipefail
cd "${1:-$(dirname "$0")/../src}"

# Lowest first; folders on one line share a layer.
layers=(
  "base"
  "model"
  "results"
  "data"
  "stats"
  "construct"
  "filters"
  "verify output"
  "net"
  "app"
  "cli fixture dataserver"
)
declare -A rank
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do rank[$folder]=$i; done
done

breaches=0
breach() { echo "$1"; breaches=$((breaches + 1)); }

while IFS= read -r file; do
  top=${file%%/*}
  if [[ -z ${rank[$top]+x} ]]; then
    breach "$file: folder '$top' has no layer (add it to scripts/check-layers.sh)"
    continue
  fi
  ui=0
  [[ $file == */ui/* ]] && ui=1
  while IFS= read -r line; do
    number=${line%%:*}
    text=${line#*:}
    if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(Q[A-Za-z]*)[/\>] ]]; then
      (( ui )) || breach "$file:$number: Qt header in logic code (windows live in ui/ folders)"
      continue
    fi
    [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    included=${BASH_REMATCH[1]}
    [[ $included == */* ]] || continue
    other=${included%%/*}
    [[ -n ${rank[$other]+x} ]] || continue
    if (( rank[$other] > rank[$top] )); then
      breach "$file:$number: includes $included, a higher layer"
    elif [[ $top != "$other" && ${rank[$other]} == "${rank[$top]}" ]]; then
      breach "$file:$number: includes $included, a sibling of the same layer"
    elif (( ! ui )) && [[ $included == */ui/* ]]; then
      breach "$file:$number: logic code includes the window $included"
    fi
  done < <(grep -n '#[[:space:]]*include' "$file" || true)
done < <(find . -type f \( -name '*.cpp' -o -name '*.h' \) | sed 's|^\./||' | sort)

if (( breaches )); then
  echo "check-layers: $breaches breach(es)" >&2
  exit 1
fi
echo "check-layers: clean"
