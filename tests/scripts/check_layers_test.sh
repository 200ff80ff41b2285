#!/usr/bin/env bash
# The layer check passes on the tree and catches planted breaches.
set -uo pipefail
check="$1"
src="$2"
fail=0

if ! out=$(bash "$check" "$src" 2>&1); then
  echo "the source tree breaks its layers:"; echo "$out"; fail=1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
plant() {  # plant FILE LINE EXPECTED-TEXT
  rm -rf "$scratch/src"; mkdir -p "$scratch/src/base" "$scratch/src/model/ui" "$scratch/src/app"
  echo '#include "base/Progress.h"' > "$scratch/src/model/ok.h"
  mkdir -p "$(dirname "$scratch/src/$1")"
  echo "$2" > "$scratch/src/$1"
  if out=$(bash "$check" "$scratch/src" 2>&1); then
    echo "not caught: $1 with $2"; fail=1
  elif [[ $out != *"$3"* ]]; then
    echo "caught with the wrong words: $1 with $2: $out"; fail=1
  fi
}
plant model/up.h '#include "app/MainWindowModel.h"' "a higher layer"
plant base/up.cpp '#include "model/unt_LotteryDef.h"' "a higher layer"
plant model/logic.cpp '#include <QWidget>' "Qt header in logic code"
plant model/window.cpp '#include "model/ui/InputForm.h"' "logic code includes the window"
plant verify/side.cpp '#include "output/unt_BetSlip.h"' "a sibling of the same layer"
plant mystery/x.cpp '#include "base/Progress.h"' "has no layer"

exit $fail
