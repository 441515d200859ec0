#!/usr/bin/env bash
# fuzz.sh [SECONDS_PER_TARGET] [TARGET...]: builds the libFuzzer targets (clang) in build/fuzz
# and runs each from its committed corpus for a fixed time. Any crash, sanitizer report, leak
# or timeout fails; the input that did it is left in build/fuzz/findings/<target>/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-12}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(scene data_asset settings input_script options); fi

dir="$root/build/fuzz"
if [ ! -f "$dir/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHX_FUZZ=ON >/dev/null
fi
jobs="$(nproc)"
if [ "$jobs" -gt 8 ]; then jobs=8; fi
# Only the fuzz programs and the libraries they need.
cmake --build "$dir" -j "$jobs" --target $(printf 'fuzz_%s ' "${targets[@]}")

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
failed=0
for t in "${targets[@]}"; do
  work="$dir/work/$t"        # new inputs found in this run; the committed corpus stays as it is
  findings="$dir/findings/$t"
  mkdir -p "$work" "$findings"
  echo "fuzz: $t for ${seconds}s"
  if ! (cd "$findings" && "$dir/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -dict="$root/fuzz/$t.dict" -print_final_stats=1 "$work" "$root/fuzz/corpus/$t" \
        >"$dir/fuzz_$t.log" 2>&1); then
    echo "fuzz: $t FAILED (log: $dir/fuzz_$t.log, input in $findings)"
    tail -40 "$dir/fuzz_$t.log"
    failed=1
  else
    grep -E "stat::number_of_executed_units|cov:" "$dir/fuzz_$t.log" | tail -2 | sed "s/^/fuzz: $t: /"
  fi
done
exit "$failed"
