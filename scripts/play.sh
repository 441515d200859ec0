#!/usr/bin/env bash
# Builds the game and starts it. Any arguments are passed to the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build/release" Release
cd "$root"
exec "$root/build/release/house-escape" "$@"
