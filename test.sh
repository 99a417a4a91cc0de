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
# A throwaway PostgreSQL (on a socket of its own, no port) for the suites that run on
# both stores; stopped and removed however the run ends.
pg_dir=$(mktemp -d /tmp/kestrow-test-pg.XXXXXX)
trap 'scripts/test-postgres stop "$pg_dir"' EXIT
KESTROW_TEST_POSTGRES=$(scripts/test-postgres start "$pg_dir") ||
  { echo "test.sh: no PostgreSQL cluster could start: its cases are skipped" >&2; KESTROW_TEST_POSTGRES=; }
export KESTROW_TEST_POSTGRES
ctest --preset asan -j "$(nproc)"
