#!/usr/bin/env bash
# Builds everything twice (plain, and with AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs every test in both builds, then fuzzes the file readers briefly.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"

jobs="$(nproc)"
bash "$root/scripts/build.sh" "$root/build/test" RelWithDebInfo
(cd "$root/build/test" && ctest --output-on-failure -j "$jobs")

bash "$root/scripts/build.sh" "$root/build/asan" Debug -DHX_SANITIZE=ON
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
(cd "$root/build/asan" && ctest --output-on-failure -j "$jobs")

# The file readers under libFuzzer, about a minute in all; any crash or sanitizer report fails.
bash "$root/scripts/fuzz.sh" 12
