#!/usr/bin/env bash
# Benchmarks. The desktop program's start-up runs on a private virtual display
# like its end-to-end tests; QUILLORA_BENCH_RUNS sets the number of starts.
# QUILLORA_BENCH_LIBRARY lists the library sizes of the start-up and typing
# benchmarks (and of the page's save benchmark), in generated articles.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/with-display.sh build/host/bench/quillora_startup_bench "${QUILLORA_BENCH_RUNS:-7}"

# Typing: keystroke to painted frame in the program and on a bare editor page,
# with the program embedding the benchmark build of the page (the shipped page
# and the bare editor beside it), in a build of its own; QUILLORA_BENCH_SERIES
# and QUILLORA_BENCH_KEYS set the series per page and size and their keys.
(cd page && npx vite build --config bench/vite.bench.config.ts --logLevel warn)
cmake -S host -B build/host-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLORA_PAGE_DIST="$PWD/build/page-bench" >/dev/null
cmake --build build/host-bench -j2 --target quillora_automation quillora_typing_bench
scripts/with-display.sh build/host-bench/bench/quillora_typing_bench "${QUILLORA_BENCH_SERIES:-3}" "${QUILLORA_BENCH_KEYS:-60}"
