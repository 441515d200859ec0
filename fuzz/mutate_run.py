#!/usr/bin/env python3
"""Mutation run: copies of the shipped scenes, templates and data assets with one JSON-aware
mutation each are loaded headless by a (sanitizer) build of the game. Every run must either
start (exit 0) or be refused with one message (exit 1 or 2); a crash, a sanitizer report or a
hang is a failure. Usage: mutate_run.py GAME_BINARY COUNT [JOBS] [SEED]"""
import concurrent.futures
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
EXTREMES = [1e309, -1e309, 1e39, -1e39, 4294967298, 2147483648, -2147483649, 1e300, -1, 0, 0.5, "x", None, True,
            [], {}, [1e39, 0, 0], "../templates/Saw"]


def paths(doc, prefix=()):
    yield prefix
    if isinstance(doc, dict):
        for k, v in doc.items():
            yield from paths(v, prefix + (k,))
    elif isinstance(doc, list):
        for i, v in enumerate(doc):
            yield from paths(v, prefix + (i,))


def get(doc, path):
    for p in path:
        doc = doc[p]
    return doc


def mutate(doc, rng):
    all_paths = [p for p in paths(doc) if p]
    path = rng.choice(all_paths)
    parent = get(doc, path[:-1])
    kind = rng.randrange(5)
    if kind == 0 or not isinstance(parent, (dict, list)):
        parent[path[-1]] = rng.choice(EXTREMES)
    elif kind == 1:
        del parent[path[-1]]
    elif kind == 2 and isinstance(parent, dict):
        parent[path[-1] + "x"] = parent[path[-1]]
    elif kind == 3:
        deep = 0
        for _ in range(rng.choice([10, 70, 500])):
            deep = [deep]
        parent[path[-1]] = deep
    else:
        ents = doc.get("entities") if isinstance(doc, dict) else None
        if ents:
            e = rng.choice(ents)
            e["parent"] = rng.choice([e.get("id", 1), rng.choice(ents).get("id", 1), 4294967298])
        else:
            parent[path[-1]] = rng.choice(EXTREMES)
    return doc


def one(args):
    game, i, seed = args
    rng = random.Random(seed * 100003 + i)
    work = tempfile.mkdtemp(prefix="hx-mutate-")
    try:
        assets = os.path.join(work, "assets")
        shutil.copytree(ASSETS, assets)
        choices = [("scenes", "Demo"), ("scenes", "UiDemo"), ("scenes", "RenderDemo"), ("scenes", "01_Level")]
        choices += [("templates", f[:-5]) for f in os.listdir(os.path.join(assets, "templates"))]
        choices += [("data", f[:-5]) for f in os.listdir(os.path.join(assets, "data"))]
        folder, name = rng.choice(choices)
        path = os.path.join(assets, folder, name + ".json")
        doc = mutate(json.load(open(path)), rng)
        with open(path, "w") as f:
            json.dump(doc, f, allow_nan=True)
        scene = name if folder == "scenes" else "01_Level"
        cmd = [game, "--headless", "--frames", "3", "--seed", "1", "--scene", scene, "--assets", assets,
               "--settings", os.path.join(work, "settings")]
        try:
            r = subprocess.run(cmd, capture_output=True, text=True, timeout=120, errors="replace")
        except subprocess.TimeoutExpired:
            return ("hang", folder, name, "")
        out = r.stdout + r.stderr
        if "Sanitizer" in out or "runtime error" in out:
            return ("sanitizer", folder, name, out[-2000:])
        if r.returncode == 0:
            return ("loaded", folder, name, "")
        if r.returncode in (1, 2) and "house-escape:" in out:
            return ("refused", folder, name, "")
        return (f"crash {r.returncode}", folder, name, out[-2000:])
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    game, count = sys.argv[1], int(sys.argv[2])
    jobs = int(sys.argv[3]) if len(sys.argv) > 3 else 4
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    tally = {}
    bad = []
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for res in pool.map(one, [(game, i, seed) for i in range(count)]):
            tally[res[0]] = tally.get(res[0], 0) + 1
            if res[0] not in ("loaded", "refused"):
                bad.append(res)
    print("mutation run:", count, "cases:", ", ".join(f"{k} {v}" for k, v in sorted(tally.items())))
    for b in bad[:10]:
        print(b[0], b[1], b[2], b[3][-800:])
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
