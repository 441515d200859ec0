#!/usr/bin/env bash
# Rebuilds every model in assets/models/ from its script (needs Blender and python3-numpy).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/../../assets/models"
mkdir -p "$out"
for script in "$here"/*.py; do
  name="$(basename "$script" .py)"
  [ "$name" = common ] && continue
  echo "model: $name"
  blender -b --factory-startup --python-exit-code 1 --python "$script" -- "$out/$name.glb" > /tmp/model_$name.log 2>&1 ||
    { tail -20 /tmp/model_$name.log; exit 1; }
done
