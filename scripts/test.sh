#!/usr/bin/env bash
# Checks the includes and runs the tools' tests, then builds everything twice (plain, and with
# AddressSanitizer + UndefinedBehaviorSanitizer), checks that the committed level is what
# tools/make_level.py makes, runs every test in both builds and fuzzes the file readers briefly;
# then short slices of the replay, soak and settings-fault checks (tools/replay_check.py,
# soak.py, settings_kill.py, disk_full.py).
# JOBS sets the parallelism of builds and test runs (default: every processor).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"

python3 "$root/tools/check_includes.py" --self-test
python3 "$root/tools/check_includes.py"

jobs="${JOBS:-$(nproc)}"
export JOBS="$jobs"
bash "$root/scripts/build.sh" "$root/build/test" RelWithDebInfo
# After the build: a level step uses the built level tool.
python3 -m unittest discover -s "$root/tests/tools" -p "*_test.py"
python3 "$root/tools/make_level.py" --check
python3 "$root/tools/make_menus.py" --check
(cd "$root/build/test" && ctest --output-on-failure -j "$jobs")
# Every scene holds what the game takes for granted.
"$root/build/test/house-escape-level" validate "$root"/assets/scenes/*.json

# -O1: the sanitizers stay exact, and whole games under them fit the per-test timeout.
bash "$root/scripts/build.sh" "$root/build/asan" Debug -DHX_SANITIZE=ON "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
(cd "$root/build/asan" && ctest --output-on-failure -j "$jobs")

# The file readers under libFuzzer, about a minute in all; any crash or sanitizer report fails.
bash "$root/scripts/fuzz.sh" 12

# Proof of play, in slices (the full runs are in docs/replays.md and docs/soak.md): recorded
# random games replay to byte-identical dumps; 40 simulated minutes of soak on the sanitizer
# build (no report, the heap flat) and on the plain build (resident memory flat); the
# game killed while it saves its settings; the disk under the settings filled (skipped, with a
# message, where a tmpfs cannot be mounted).
python3 "$root/tools/replay_check.py" --runs 10 --game "$root/build/test/house-escape"
python3 "$root/tools/soak.py" --game "$root/build/asan/house-escape" --frames 150000 --round 6000
python3 "$root/tools/soak.py" --game "$root/build/test/house-escape" --frames 150000 --round 6000
python3 "$root/tools/settings_kill.py" --count 50 --game "$root/build/test/house-escape"
python3 "$root/tools/disk_full.py" --count 50 --game "$root/build/test/house-escape"
python3 "$root/tools/mutation_check.py" --count 60 --jobs "$jobs" --game "$root/build/asan/house-escape"
