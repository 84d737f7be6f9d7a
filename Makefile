# Quillora: the engine (core/, C++20, native and WebAssembly), the page (page/,
# TypeScript + React) and the desktop host (host/, C++20, GTK + WebKitGTK).
SHELL := bash
.SHELLFLAGS := -euo pipefail -c
JOBS ?= $(shell nproc)
BUILD := build
export NODE_PATH := /usr/share/nodejs

.PHONY: setup run test test-format bench preview engine engine-wasm page host test-core test-page test-host test-e2e test-desktop test-fuzz clean cli fuzz bench-engine package test-package

setup:
	@scripts/setup.sh

# --- builds --------------------------------------------------------------------
engine: setup
	@cmake -S core -B $(BUILD)/core -DCMAKE_BUILD_TYPE=Debug -DQUILLORA_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD)/core -j$(JOBS)

engine-wasm: setup
	@emcmake cmake -S core -B $(BUILD)/core-wasm -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD)/core-wasm -j$(JOBS)

page: engine-wasm
	@cd page && npm run --silent build

host: page
	@cmake -S host -B $(BUILD)/host -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD)/host -j$(JOBS)

# --- the two commands of the README ---------------------------------------------
run: host
	@$(BUILD)/host/quillora

test: test-format test-core test-page test-host test-e2e test-desktop test-fuzz test-package

# Formatting, changing nothing: clang-format for the C++, Prettier for the page.
test-format: setup
	@scripts/check-format.sh

test-core: engine
	@ctest --test-dir $(BUILD)/core --output-on-failure

test-page: engine-wasm
	@cd page && npm run --silent lint && npx tsc --noEmit && npx vitest run

test-host: host
	@ctest --test-dir $(BUILD)/host --output-on-failure -LE 'desktop|large-library'
	@cmake -S host -B $(BUILD)/host-asan -DCMAKE_BUILD_TYPE=Debug -DQUILLORA_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD)/host-asan -j$(JOBS)
	@ctest --test-dir $(BUILD)/host-asan --output-on-failure

test-e2e: page
	@cd page && npm run --silent e2e

# Each fuzzer briefly: no crash, no sanitizer report on its seeds and what it finds in the time.
test-fuzz:
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=2

test-desktop: host
	@scripts/with-display.sh ctest --test-dir $(BUILD)/host --output-on-failure -L desktop

# The Debian package's files checked, then installed, run and purged on a clean Debian 12
# (debootstrap, cached in build/pkg-root).
test-package: package
	@scripts/test-package.sh

# --- the Debian package ------------------------------------------------------------
# build/package/quillora_<version>_<arch>.deb from a release build in build/pkg-release.
package: page
	@scripts/build-package.sh

# --- the rest --------------------------------------------------------------------
bench: host
	@scripts/bench.sh
	@scripts/bench-engine.sh
	@cd page && npx vitest run --config vitest.bench.config.ts

# --- engine extras -----------------------------------------------------------------
# quillora-cli, the SEO audit and converters for the terminal, optimised: build/bin/quillora-cli.
cli: setup
	@cmake -S core -B $(BUILD)/core-release -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD)/core-release -j$(JOBS) --target quillora-cli
	@mkdir -p $(BUILD)/bin && cp $(BUILD)/core-release/quillora-cli $(BUILD)/bin/

# libFuzzer harnesses (clang, AddressSanitizer, UBSan), each run for FUZZ_SECONDS.
FUZZ_SECONDS ?= 3
fuzz: setup
	@cmake -S core -B $(BUILD)/core-fuzz -DQUILLORA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD)/core-fuzz -j$(JOBS)
	@core/fuzz/run.sh $(BUILD)/core-fuzz $(FUZZ_SECONDS)

# The engine's part of `make bench` alone.
bench-engine: engine-wasm
	@scripts/bench-engine.sh

# The page alone in a browser (preview mode): no host, an in-memory vault.
preview: engine-wasm
	@cd page && npx vite

clean:
	rm -rf $(BUILD) page/dist
