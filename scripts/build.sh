#!/usr/bin/env bash
# build.sh DIR BUILD_TYPE [extra cmake args...]: configure once, then build incrementally.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
type="$1"; shift
gen=()
if command -v ninja >/dev/null 2>&1; then gen=(-G Ninja); fi
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$dir" "${gen[@]}" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
fi
jobs="$(nproc)"
cmake --build "$dir" -j "$jobs"
