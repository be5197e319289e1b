#!/usr/bin/env bash
# Runs each fuzz target for SECONDS, then merges what it found that adds
# coverage into the corpus in the tree (fuzz/corpus/NAME), so that the
# replay in `make test` keeps running it. A crash stops with its input kept
# under BUILD/artifacts/. Prints one summary line a target.
#   tools/fuzz.sh BUILD SECONDS NAME...
set -euo pipefail
build=$1 seconds=$2
shift 2
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$build/artifacts" "$build/logs"
summary=()
for name in "$@"; do
  fuzzer="$build/fuzz/vovorev_fuzz_$name"
  found="$build/found/$name"
  rm -rf "$found"
  mkdir -p "$found"
  log="$build/logs/$name.log"
  echo "fuzz: $name for ${seconds} s"
  if ! "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -dict="$here/fuzz/$name.dict" \
      -artifact_prefix="$build/artifacts/$name-" "$found" "$here/fuzz/corpus/$name" >"$log" 2>&1; then
    tail -40 "$log"
    echo "fuzz: $name found a fault; the input is in $build/artifacts/" >&2
    exit 1
  fi
  before=$(ls "$here/fuzz/corpus/$name" | wc -l)
  "$fuzzer" -merge=1 "$here/fuzz/corpus/$name" "$found" >"$build/logs/$name-merge.log" 2>&1
  after=$(ls "$here/fuzz/corpus/$name" | wc -l)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  summary+=("$(printf '%-14s %12s runs in %4s s  cov %5s  ft %6s  corpus %4s -> %4s' "$name" "$runs" "$seconds" "$cov" "$ft" "$before" "$after")")
done
printf '%s\n' "${summary[@]}"
