#!/usr/bin/env bash
# The real level in a 1280x720 window under Xvfb on Mesa's software renderer, before and
# after, side by side: runs alternate so both see the same load on a shared machine.
#   bash bench/windowed_levels.sh NEW_BINARY [BASE_BINARY BASE_ASSETS] [FRAMES] [REPEATS]
# Prints one line per run: threads, binary, quality, fps (whole run, then steady: after the
# first second), work per frame, the main thread's longest steady frame (its own CPU, without
# the waits for the rasterizer), the render thread's CPU per frame (the GL calls), pass times.
set -uo pipefail
new="$1"; base="${2:-}"; baseAssets="${3:-}"; frames="${4:-600}"; repeats="${5:-2}"
settings="$(mktemp -d)"  # a scratch settings store: no probe, nothing stored for the user
trap 'rm -rf "$settings"' EXIT
levels=("Very Low" "Low" "Medium" "High" "Very High" "Ultra")
run() {  # threads label binary args...
  local threads="$1" label="$2"; shift 2
  local out line fps steady work q passes mainCpu renderCpu
  out="$(env ${threads:+LP_NUM_THREADS=$threads} xvfb-run -a -s "-screen 0 1280x720x24" "$@" --settings "$settings" \
         --scene 01_Level --frames "$frames" 2>/dev/null)"
  line="$(grep '^windowed:' <<<"$out")"
  fps="$(grep -o ' fps=[0-9.]*' <<<"$line" | tr -d ' ')"
  steady="$(grep -o 'steady=[0-9.]*' <<<"$line")"
  work="$(grep -o 'work=[0-9.]*ms' <<<"$line")"
  q="$(grep -o 'quality="[^"]*"' <<<"$line" || echo 'quality="High" (default)')"
  passes="$(grep '^pass times:' <<<"$out" | sed -E 's/pass times: //; s/ \(averages.*//')"
  mainCpu="main-$(grep '^main thread:' <<<"$out" | grep -o 'longest=[0-9.]*ms')"
  renderCpu="render-$(grep '^render thread:' <<<"$out" | grep -o '[0-9.]*ms' || echo none)"
  printf '%-4s %-11s %-22s %-9s %-12s %-14s %-20s %-16s %s\n' "${threads:-all}" "$label" "$q" "$fps" "$steady" "$work" "$mainCpu" "$renderCpu" "$passes"
}
for threads in 2 ""; do
  for ((r = 0; r < repeats; ++r)); do
    if [ -n "$base" ]; then run "$threads" before "$base" --assets "$baseAssets" --quality High; fi
    run "$threads" after "$new" --quality High
    run "$threads" after-timed "$new" --quality High --pass-times
  done
  for q in "${levels[@]}"; do
    run "$threads" after "$new" --quality "$q" --pass-times
  done
done
