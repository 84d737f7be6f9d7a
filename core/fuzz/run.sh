#!/usr/bin/env bash
# Runs every libFuzzer harness of a fuzz build for a number of seconds each.
#   core/fuzz/run.sh BUILD_DIR SECONDS
# The corpora grow under BUILD_DIR/corpus; a crash, a sanitizer report or an input
# slower than 10 s stops the run with the fuzzer's status.
set -euo pipefail
build=$1
seconds=$2
seeds=$(cd "$(dirname "$0")" && pwd)/seeds
for fuzzer in "$build"/*_fuzz; do
  name=$(basename "$fuzzer")
  corpus=$build/corpus/$name
  mkdir -p "$corpus"
  [[ -d $seeds ]] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  options=()
  [[ $name == html_* ]] && options=(-dict="$(dirname "$seeds")/html.dict")
  echo "fuzz: $name for ${seconds}s"
  "$fuzzer" "${options[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$build/" -print_final_stats=0 "$corpus" 2>"$build/$name.log" ||
    { tail -n 40 "$build/$name.log"; exit 1; }
done
