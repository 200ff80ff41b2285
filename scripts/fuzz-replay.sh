#!/usr/bin/env bash
# Runs every built fuzz target once over its seed inputs (fuzz/seeds/<target>/),
# so the seeds keep reading as the readers change. Builds nothing: run it after
# a fuzz build (see README, "Fuzzing"). Exit 1 when a target fails on a seed,
# 2 when no target is built.
#
#   scripts/fuzz-replay.sh [BUILD_DIR]     (default: build/fuzz)
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/fuzz}
seeds=$root/fuzz/seeds

# The targets write their work files into a private folder under $TMPDIR.
work=$(mktemp -d "${TMPDIR:-/tmp}/fuzz-replay.XXXXXX")
trap 'rm -rf "$work"' EXIT

ran=0
failed=()
for dir in "$seeds"/*/; do
  target=$(basename "$dir")
  program=$build/fuzz/$target
  if [[ ! -x $program ]]; then
    echo "fuzz-replay: $target not built, skipped" >&2
    continue
  fi
  ran=$((ran + 1))
  if TMPDIR=$work "$program" -runs=0 -artifact_prefix="$work/" "$dir" >"$work/$target.log" 2>&1; then
    echo "fuzz-replay: $target OK ($(find "$dir" -type f | wc -l) seeds)"
  else
    echo "fuzz-replay: $target FAILED" >&2
    tail -n 40 "$work/$target.log" >&2
    failed+=("$target")
  fi
done

if [[ $ran -eq 0 ]]; then
  echo "fuzz-replay: no fuzz target built under $build" >&2
  exit 2
fi
[[ ${#failed[@]} -eq 0 ]] || exit 1
