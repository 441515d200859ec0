#!/usr/bin/env bash
# build.sh DIR BUILD_TYPE [extra cmake args...]: configure when the arguments are new, then
# build incrementally. The arguments of the last configure are kept in DIR/hx-build-args; other
# arguments configure the directory afresh, so an option left out does not linger in the cache.
# JOBS sets the build's parallelism (default: every processor).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
type="$1"; shift
gen=()
if command -v ninja >/dev/null 2>&1; then gen=(-G Ninja); fi
args=("${gen[@]}" -DCMAKE_BUILD_TYPE="$type" "$@")
stamp="$dir/hx-build-args"
want="$(printf '%s\n' "$root" "${args[@]}")"
if [ ! -f "$dir/CMakeCache.txt" ] || [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$want" ]; then
  rm -f "$stamp"
  fresh=()
  if [ -f "$dir/CMakeCache.txt" ]; then
    echo "build.sh: arguments changed, configuring $dir afresh"
    fresh=(--fresh)
  fi
  cmake "${fresh[@]}" -S "$root" -B "$dir" "${args[@]}" >/dev/null
  printf '%s\n' "$want" > "$stamp"
fi
cmake --build "$dir" -j "${JOBS:-$(nproc)}"
