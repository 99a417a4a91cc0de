#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer configuration (AddressSanitizer
# and UBSan, with the libFuzzer targets) and runs every test and the fuzz smoke
# runs with ctest. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

scripts/install-deps
cmake --preset asan
cmake --build --preset asan
# Leak checking is on by default; a test binary may turn it off for leaks inside system drivers.
export ASAN_OPTIONS="strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --preset asan -j "$(nproc)"
