#!/usr/bin/env python3
"""Soak: an hour of simulated play on the real level, under the sanitizer build.

Runs `house-escape --headless --soak` (216,000 frames of 1/60 s unless --frames says otherwise):
rounds of five minutes, each in one mode (Practice, Easy, Hard in turn) and one scheme (keys
and mouse for three rounds, then touch for three), started from the main menu by pressing that
mode's start button. On the level the game plays segments: random play (walking, turning,
crouching, acting, holding F, dropping, firing, presses on whatever takes a press: offers, ad
close buttons, the touch keys), then one of the scripted segments below, then random play
again. Catches, day resets, extra-life offers and game overs come as they come; a game over
returns to the menu and the round goes on from there.

The run fails on any sanitizer report (AddressSanitizer, UndefinedBehaviorSanitizer,
LeakSanitizer at exit), a non-zero exit, a round plan that never reached every mode and both
schemes (when the run is long enough for six rounds), or memory that grows from the figure at
10 minutes of simulated time (the start, for runs shorter than that) to the last:
  - on the sanitizer build the game also prints its heap in use (live blocks, as the sanitizer
    runtime counts them): it may grow by at most --heap-slack MB (default 2). Its resident
    figure moves with the sanitizer allocator's quarantine and caches (it grows with every
    scene load's large blocks while the heap stays flat), so it only has to stay below 1.5
    times the figure at 10 minutes;
  - on a plain build the resident figure by at most --rss-slack MB (default 8) or 5 %: run the
    soak on build/test too (scripts/test.sh does both).
Both leave out what the glyph atlas grew by (the game prints its size): it is a capped cache
that doubles when new text sizes fill it.
Under AddressSanitizer the freed-memory quarantine is capped (quarantine_size_mb, default 64)
so that the resident figures show the game's memory, not a quarantine still filling.

  python3 tools/soak.py                                  # the hour, build/asan/house-escape
  python3 tools/soak.py --frames 100000 --round 6000     # the CI slice (about a minute)
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Scripted segments: short stretches a player would play, as input scripts (docs/input-scripts.md).
SCRIPTS = {
    "walk_and_turn.jsonl": """\
# walk forward and turn right for 2 s, stand, walk back crouched
{"frame": 0, "for": 120, "hold": "W", "mouseDelta": [6, 0]}
{"frame": 150, "for": 90, "hold": ["S", "LeftControl"]}
{"frame": 260}
""",
    "act_and_unlock.jsonl": """\
# look about, tap F, hold F as for a lock, drop, fire
{"frame": 0, "for": 40, "mouseDelta": [-3, 1]}
{"frame": 45, "hold": "F"}
{"frame": 60, "for": 200, "hold": "F"}
{"frame": 270, "hold": "G"}
{"frame": 300, "for": 3, "hold": "Mouse0"}
{"frame": 330, "for": 60, "hold": ["W", "D"], "mouseDelta": [2, -1]}
""",
    "touch_look_and_walk.jsonl": """\
# a look drag on the right half while the thumb walks on the left
{"frame": 0, "touch": {"id": 1, "began": [960, 300]}}
{"frame": 1, "for": 30, "touch": {"id": 1, "drag": [8, 2]}}
{"frame": 41, "for": 15, "touch": {"id": 1, "drag": [-6, 0]}}
{"frame": 56, "touch": {"id": 1, "ended": true}}
{"frame": 0, "touch": {"id": 2, "began": [190, 190]}}
{"frame": 1, "touch": {"id": 2, "moved": [190, 260]}}
{"frame": 120, "touch": {"id": 2, "ended": true}}
""",
    "stand_and_listen.jsonl": """\
# stand still for 10 s, as a player waiting behind a door does
{"frame": 0, "hold": "LeftControl", "for": 600}
{"frame": 610}
""",
}

SANITIZER = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Leak|Undefined)")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "asan", "house-escape"))
    ap.add_argument("--frames", type=int, default=216000)
    ap.add_argument("--round", type=int, default=18000, help="frames of one round (default 18000: 5 min)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--rss-slack", type=float, default=8.0, help="MB of resident growth allowed after warm-up")
    ap.add_argument("--heap-slack", type=float, default=2.0, help="MB of heap growth allowed after warm-up")
    ap.add_argument("--quarantine-mb", type=int, default=64)
    ap.add_argument("--log", help="write the game's whole output here")
    a = ap.parse_args()
    if not os.access(a.game, os.X_OK):
        print("soak: no game at %s (build first: bash scripts/build.sh build/asan Debug -DHX_SANITIZE=ON)" % a.game,
              file=sys.stderr)
        return 2
    env = dict(os.environ)
    asan = env.get("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1")
    if "quarantine_size_mb" not in asan:
        asan += ":quarantine_size_mb=%d" % a.quarantine_mb
    env["ASAN_OPTIONS"] = asan
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    env.setdefault("LSAN_OPTIONS", "suppressions=" + os.path.join(ROOT, "scripts", "lsan.supp"))
    with tempfile.TemporaryDirectory(prefix="soak.") as tmp:
        args = [a.game, "--headless", "--soak", "--frames", str(a.frames), "--soak-round", str(a.round),
                "--seed", str(a.seed), "--random-input", str(a.seed), "--settings", os.path.join(tmp, "settings")]
        for name, text in sorted(SCRIPTS.items()):
            path = os.path.join(tmp, name)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            args += ["--soak-script", path]
        start = time.time()
        p = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env)
        log = open(a.log, "w", encoding="utf-8") if a.log else None
        reports, samples, summary = [], [], None
        for line in p.stdout:
            if log:
                log.write(line)
            line = line.rstrip("\n")
            if SANITIZER.search(line):
                reports.append(line)
            if line.startswith("soak: {"):
                summary = json.loads(line[len("soak: "):])
            elif line.startswith("soak: "):
                print(line, flush=True)
                m = re.search(r"frame (\d+) .*resident ([\d.]+) MB(?:, heap in use ([\d.]+) MB)?"
                              r"(?:, glyph atlas ([\d.]+) MB)?", line)
                if m:
                    samples.append((int(m.group(1)), float(m.group(2)),
                                    float(m.group(3)) if m.group(3) else None,
                                    float(m.group(4)) if m.group(4) else 0.0))
            elif line.startswith("headless: "):
                print(line, flush=True)
        rc = p.wait()
        if log:
            log.close()
    wall = time.time() - start
    problems = []
    if rc != 0:
        problems.append("the game exited with %d" % rc)
    if reports:
        problems.append("sanitizer reports:\n  " + "\n  ".join(reports[:20]))
    if summary is None:
        problems.append("no summary line")
    else:
        print("soak: summary: " + json.dumps(summary), flush=True)
        if a.frames >= 6 * a.round:
            played = set(summary.get("rounds", {}))
            want = {m + "/" + s for m in ("Practice", "Easy", "Hard") for s in ("keys", "touch")}
            if want - played:
                problems.append("rounds never played: %s" % sorted(want - played))
        if summary.get("frames") != a.frames:
            problems.append("the run ended at frame %r of %d" % (summary.get("frames"), a.frames))
        if summary.get("menuFallback"):
            print("soak: note: the menu had no start button for a mode; the level was loaded directly")
    if samples:
        warm = [s for s in samples if s[0] >= 36000]
        base = warm[0] if warm else samples[0]
        end = samples[-1]
        growth = end[1] - base[1]
        print("soak: resident memory: start %.1f MB, at frame %d %.1f MB, end %.1f MB (%+.1f MB); %.0f s wall" % (
            samples[0][1], base[0], base[1], end[1], growth, wall), flush=True)
        if end[2] is not None and base[2] is not None:
            # The glyph atlas is a capped cache that doubles when it fills: its growth is no leak.
            atlas = end[3] - base[3]
            heap = end[2] - base[2] - atlas
            print("soak: heap in use: start %.1f MB, at frame %d %.1f MB, end %.1f MB (%+.1f MB, of which the "
                  "glyph atlas %+.1f MB)" % (samples[0][2], base[0], base[2], end[2], end[2] - base[2], atlas),
                  flush=True)
            if heap > a.heap_slack:
                problems.append("the heap grew by %.1f MB after frame %d" % (heap, base[0]))
            if end[1] > 1.5 * base[1]:
                problems.append("resident memory grew by %.1f MB after frame %d" % (growth, base[0]))
        elif growth - (end[3] - base[3]) > max(a.rss_slack, 0.05 * base[1]):
            problems.append("resident memory grew by %.1f MB after frame %d" % (growth, base[0]))
    if problems:
        print("soak: FAILED: " + "; ".join(problems))
        return 1
    print("soak: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
