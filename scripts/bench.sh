#!/usr/bin/env bash
# Benchmarks. The desktop program's start-up runs on a private virtual display
# like its end-to-end tests; QUILLORA_BENCH_RUNS sets the number of starts.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/with-display.sh build/host/bench/quillora_startup_bench "${QUILLORA_BENCH_RUNS:-7}"
