#!/usr/bin/env bash
# The engine's benchmarks, run by `make bench` after the host's start-up figures:
# Google Benchmark of each function natively, then the side-by-side Node run of the
# WebAssembly engine against marked, turndown, yoastseo and a plain-JavaScript floor.
# Needs the WebAssembly build (make engine-wasm) and page/node_modules (make setup).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}

cmake -S core -B "$build/core-release" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/core-release" -j"$(nproc)" --target quillora_core_bench >/dev/null
echo "== engine, native (Google Benchmark)"
"$build/core-release/quillora_core_bench" --benchmark_min_time=0.2

echo
echo "== engine, WebAssembly in Node, against the JavaScript libraries"
node bench/engine-vs-js.mjs "$@"
