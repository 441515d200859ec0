#!/usr/bin/env python3
"""Exact replays: records random-input games headless and plays them back, comparing the end state.

Each run plays the real level with `--random-input` (random keys, mouse movement, fingers and
presses on whatever takes a press) for a number of frames, recording its input with `--record`
and writing `--dump` and `--report` after the last frame. The recording is then replayed in a
fresh process with the same seed, mode, ads and scheme (`--replay`, no random input), which
dumps, reports and records again. A run passes when the two dumps are byte-identical, the two
reports are identical and the replay's own recording equals the first one. Each process gets
an empty settings folder of its own, so nothing carries over between runs.

The dump has no wall-clock fields, so nothing is left out of the comparison; the only
wall-clock figures a run prints (`wall=` and `fps=` of the headless line) are not compared.

Runs vary the game seed, the length (short, medium and long: long ones reach game overs and
the main menu), Easy and Hard, `--ads none` and `house`, and keys-and-mouse or touch. The check
also fails when the runs together never covered a day reset, a catch, a game over and a scene
change (--no-coverage turns that off).

  python3 tools/replay_check.py --runs 100
  python3 tools/replay_check.py --runs 10 --game build/asan/house-escape
  python3 tools/replay_check.py --runs 0 --windowed 3 --no-coverage   # windowed recordings

With --windowed K, K more runs are recorded in a window under xvfb-run, on real frame times
(each frame's `dt` is in the recording), and replayed headless on those times.
"""
import argparse
import concurrent.futures
import difflib
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Day resets, catches of every kind, game overs.
RESETS = {"ResetCo"}
CATCHES = {"ResetCo", "Extra_Life_UI", "GameOver"}
GAME_OVERS = {"GameOver", "GameOver_For_Give_UP"}


def plan(index, base_seed, windowed=False):
    """The settings of run `index`: every fifth run is long enough for a game over."""
    rng = random.Random(base_seed * 7919 + index)
    kind = index % 5
    if windowed:
        frames = rng.randint(300, 1200)  # real time under Xvfb: a few dozen frames a second
    elif kind == 0:
        frames = rng.randint(36000, 60000)
    elif kind in (1, 2):
        frames = rng.randint(8000, 30000)
    else:
        frames = rng.randint(300, 8000)
    return {
        "index": index,
        "seed": base_seed * 1000 + index,
        "input": rng.randrange(1 << 31),
        "frames": frames,
        "mode": ("Easy", "Hard")[index % 2],
        "ads": ("none", "house")[(index // 2) % 2],
        "mobile": (index // 4) % 2 == 1,
        "windowed": windowed,
    }


def run_game(game, args, cwd):
    prefix = [] if "--headless" in args else ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24"]
    p = subprocess.run(prefix + [game] + args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return p.returncode, p.stdout, p.stderr


def first_difference(a, b, label_a, label_b):
    lines = list(difflib.unified_diff(a.splitlines(), b.splitlines(), label_a, label_b, n=2, lineterm=""))
    return "\n".join(lines[:40])


def check_run(game, p, workdir):
    d = os.path.join(workdir, "run%03d" % p["index"])
    os.makedirs(d, exist_ok=True)
    common = ["--headless", "--scene", "01_Level", "--seed", str(p["seed"]), "--mode", p["mode"],
              "--ads", p["ads"], "--frames", str(p["frames"]), "--report"]
    if p["mobile"]:
        common.append("--mobile")
    rec = os.path.join(d, "recorded.jsonl")
    rec2 = os.path.join(d, "replayed.jsonl")
    dump_a = os.path.join(d, "recorded-dump.json")
    dump_b = os.path.join(d, "replayed-dump.json")
    result = dict(p)
    # A windowed recording runs on real frame times (kept in the recording); its replay is headless.
    record_common = common
    if p["windowed"]:
        record_common = [a for a in common if a != "--headless"]
    rc, out_a, err_a = run_game(game, record_common + ["--settings", os.path.join(d, "settings-a"), "--random-input",
                                                str(p["input"]), "--record", rec, "--dump", dump_a], d)
    if rc != 0:
        result["error"] = "recording run exited with %d:\n%s" % (rc, err_a[-2000:])
        return result
    rc, out_b, err_b = run_game(game, common + ["--settings", os.path.join(d, "settings-b"), "--replay", rec,
                                                "--record", rec2, "--dump", dump_b], d)
    if rc != 0:
        result["error"] = "replay run exited with %d:\n%s" % (rc, err_b[-2000:])
        return result
    summary = {}
    for line in out_a.splitlines():
        if line.startswith("random-input: "):
            summary = json.loads(line[len("random-input: "):])
    result["summary"] = summary
    report_a = [l for l in out_a.splitlines() if l.startswith("{")]
    report_b = [l for l in out_b.splitlines() if l.startswith("{")]
    with open(dump_a, encoding="utf-8") as f:
        text_a = f.read()
    with open(dump_b, encoding="utf-8") as f:
        text_b = f.read()
    with open(rec, encoding="utf-8") as f:
        rec_a = f.read()
    with open(rec2, encoding="utf-8") as f:
        rec_b = f.read()
    problems = []
    if text_a != text_b:
        problems.append("dumps differ:\n" + first_difference(text_a, text_b, dump_a, dump_b))
    if report_a != report_b:
        problems.append("reports differ:\n  %s\n  %s" % (report_a, report_b))
    if rec_a != rec_b:
        problems.append("the replay's recording differs:\n" + first_difference(rec_a, rec_b, rec, rec2))
    if problems:
        result["error"] = "\n".join(problems)
    else:
        shutil.rmtree(d, ignore_errors=True)
    return result


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "test", "house-escape"))
    ap.add_argument("--runs", type=int, default=100)
    ap.add_argument("--base-seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--keep", help="keep the files of failed runs here (default: a temporary folder, kept on failure)")
    ap.add_argument("--windowed", type=int, default=0, metavar="K",
                    help="record K more runs in a window under xvfb-run (real frame times), replayed headless")
    ap.add_argument("--no-coverage", action="store_true", help="do not require resets, catches, game overs, scene changes")
    a = ap.parse_args()
    if not os.access(a.game, os.X_OK):
        print("replay_check: no game at %s (build first)" % a.game, file=sys.stderr)
        return 2
    workdir = a.keep or tempfile.mkdtemp(prefix="replay_check.")
    os.makedirs(workdir, exist_ok=True)
    plans = [plan(i, a.base_seed) for i in range(a.runs)]
    plans += [plan(a.runs + i, a.base_seed, windowed=True) for i in range(a.windowed)]
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        for r in pool.map(lambda p: check_run(a.game, p, workdir), plans):
            seq = r.get("summary", {}).get("sequences", {})
            scenes = r.get("summary", {}).get("scenes", {})
            tags = []
            if RESETS & seq.keys():
                tags.append("day reset")
            if CATCHES & seq.keys():
                tags.append("catch")
            if GAME_OVERS & seq.keys():
                tags.append("game over")
            if "MainMenu" in scenes:
                tags.append("scene change")
            r["tags"] = tags
            status = "DIFFERS" if "error" in r else "identical"
            print("run %3d: seed %d, %d frames, %s, ads %s, %s%s: %s%s" % (
                r["index"], r["seed"], r["frames"], r["mode"], r["ads"], "touch" if r["mobile"] else "keys",
                ", recorded in a window" if r["windowed"] else "",
                status, (" (" + ", ".join(tags) + ")") if tags else ""), flush=True)
            if "error" in r:
                print(r["error"], flush=True)
            results.append(r)
    same = sum(1 for r in results if "error" not in r)
    counts = {t: sum(1 for r in results if t in r["tags"]) for t in ("day reset", "catch", "game over", "scene change")}
    frames = sum(r["frames"] for r in results)
    print("replay_check: %d of %d runs identical (%d frames in all); runs with %s" % (
        same, len(results), frames, ", ".join("%s: %d" % kv for kv in counts.items())))
    failed = same != len(results)
    missing = [t for t, n in counts.items() if n == 0]
    if missing and not a.no_coverage:
        print("replay_check: no run had: " + ", ".join(missing))
        failed = True
    if failed:
        print("replay_check: files kept in " + workdir)
        return 1
    if not a.keep:
        shutil.rmtree(workdir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
