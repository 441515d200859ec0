#!/usr/bin/env python3
"""Mutation check: copies of the shipped scenes, materials and data assets, each with one value
changed, are loaded headless by the game (--frames 0) and dumped. Every case must either be
refused (exit status 1 or 2, one "house-escape:" message naming the changed file) or load to a
dump that shows the changed value exactly (a float field as the nearest float). A crash, a
sanitizer report, a hang, a refusal that names another file or a load that shows some other
value fails the check.

Only values the unchanged game dumps as written are changed: a value the game rewrites at load
(Euler angles shown as a quaternion, a field a script sets) says nothing about the reader.

Usage: mutation_check.py --game BINARY [--count N] [--jobs J] [--seed S]"""
import argparse
import concurrent.futures
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
SCENES = ["01_Level", "Demo", "RenderDemo", "UiDemo", "MainMenu", "Splash"]
# Materials and data assets are seen through the level, which uses them.
HOST_SCENE = "01_Level"

NUMBERS = [0, 1, -1, 7, 255, 100000, 2147483647, -2147483648, 2147483648, 4294967298, 10 ** 12,
           0.0, -0.5, 3.25, 0.001, 1e6, 1e30, 3.4e38, 1e39, -1e39, 1e300, 1e-45, 1e-50]
STRINGS = ["", "x", "Door", "Player", "MainCamera", "Untagged", "../templates/Saw", "models/x.glb#y", "\u00e9\u00e8",
           "a" * 300, "#ff0000", "wood", "Default"]


class Skip(Exception):
    """The changed value has no place in the dump to compare with."""


def f32(v):
    try:
        return struct.unpack("f", struct.pack("f", v))[0]
    except OverflowError:
        return float("inf") if v > 0 else float("-inf")


def same(written, dumped):
    """True when the dump shows the written value exactly (floats as the engine keeps them)."""
    if isinstance(written, bool) or isinstance(dumped, bool):
        return type(written) is type(dumped) and written == dumped
    if isinstance(written, (int, float)) and isinstance(dumped, (int, float)):
        if isinstance(written, int) and isinstance(dumped, int):
            return written == dumped
        return f32(written) == f32(dumped)
    return type(written) is type(dumped) and written == dumped


def leaves(doc, prefix=()):
    """Paths to every number, string and bool of a JSON document."""
    if isinstance(doc, dict):
        for k, v in doc.items():
            yield from leaves(v, prefix + (k,))
    elif isinstance(doc, list):
        for i, v in enumerate(doc):
            yield from leaves(v, prefix + (i,))
    elif doc is not None:
        yield prefix


def get(doc, path):
    for p in path:
        doc = doc[p]
    return doc


def dumped_value(kind, name, doc, path, dump):
    """The dump's value for `path` of the (changed) file `doc`; raises Skip when it has none."""
    try:
        if kind == "scenes":
            if path[0] == "entities":
                eid = doc["entities"][path[1]]["id"]
                ent = next(e for e in dump["entities"] if e["id"] == eid)
                rest = path[2:]
                if rest[:1] == ("components",):
                    comp = ent["components"][rest[1]]
                    if comp.get("type") != doc["entities"][path[1]]["components"][rest[1]].get("type"):
                        raise Skip()
                    return get(comp, rest[2:])
                return get(ent, rest)
            return get(dump, path)
        if kind == "materials":
            return get(dump["materials"][name], path)
        if path[0] != "fields":
            raise Skip()
        return get(dump["assets"][name]["fields"], path[1:])
    except (KeyError, IndexError, TypeError, StopIteration):
        raise Skip()


def run_game(game, assets, scene, work):
    dump = os.path.join(work, "dump.json")
    cmd = [game, "--headless", "--frames", "0", "--seed", "1", "--scene", scene, "--assets", assets,
           "--settings", os.path.join(work, "settings"), "--dump", dump]
    try:
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=180, errors="replace")
    except subprocess.TimeoutExpired:
        return "hang", "", None
    out = r.stdout + r.stderr
    if "Sanitizer" in out or "runtime error" in out:
        return "sanitizer", out, None
    if r.returncode == 0:
        with open(dump) as f:
            return "loaded", out, json.load(f)
    if r.returncode in (1, 2):
        return "refused", out, None
    return f"crash {r.returncode}", out, None


def sources():
    """(folder, name, scene to run) of every file the check changes."""
    out = [("scenes", s, s) for s in SCENES if os.path.exists(os.path.join(ASSETS, "scenes", s + ".json"))]
    for folder in ("materials", "data"):
        for f in sorted(os.listdir(os.path.join(ASSETS, folder))):
            if f.endswith(".json"):
                out.append((folder, f[:-5], HOST_SCENE))
    return out


def baseline(game, files):
    """For each file, the paths whose unchanged value the dump shows as written."""
    dumps = {}
    work = tempfile.mkdtemp(prefix="hx-mutation-")
    try:
        for scene in sorted({s for _, _, s in files}):
            status, out, dump = run_game(game, ASSETS, scene, work)
            if status != "loaded":
                sys.exit(f"mutation check: the shipped scene {scene} does not load ({status}):\n{out[-2000:]}")
            dumps[scene] = dump
    finally:
        shutil.rmtree(work, ignore_errors=True)
    comparable = {}
    for folder, name, scene in files:
        with open(os.path.join(ASSETS, folder, name + ".json")) as f:
            doc = json.load(f)
        paths = []
        for p in leaves(doc):
            if p == ("scene",) or expected(folder, doc, p, get(doc, p)) is None:
                continue  # the file's name names the scene; Euler angles are shown converted
            try:
                if same(get(doc, p), dumped_value(folder, name, doc, p, dumps[scene])):
                    paths.append(p)
            except Skip:
                pass
        if paths:
            comparable[(folder, name, scene)] = paths
    return comparable


def expected(kind, doc, path, value):
    """What the dump must show for `value` written at `path`: the value itself, but a quaternion
    rotation is kept at unit length. None: a value the reader converts (Euler angles)."""
    if kind == "scenes" and len(path) == 4 and path[0] == "entities" and path[2] == "rotation":
        q = doc["entities"][path[1]]["rotation"]
        if len(q) != 4 or not all(isinstance(c, (int, float)) and not isinstance(c, bool) for c in q):
            return None if len(q) == 3 else value
        if any(abs(c) > 3.4028234e38 for c in q):
            return value  # refused, or shown as written
        n = sum(f32(c) ** 2 for c in q) ** 0.5
        return f32(f32(q[path[3]]) / n) if n > 0 else value
    return value


def close(a, b):
    return isinstance(b, (int, float)) and not isinstance(b, bool) and abs(a - b) <= 1e-6


def new_value(old, rng):
    if rng.random() < 0.15:  # another type: should be refused, or shown as given
        return rng.choice([rng.choice(STRINGS), rng.choice(NUMBERS), True, False])
    if isinstance(old, bool):
        return not old
    if isinstance(old, (int, float)):
        if rng.random() < 0.3:
            return round(old * rng.choice([-1, 0.5, 2, 10, 1.0001]) + rng.choice([0, 1, -1]), 6)
        return rng.choice(NUMBERS)
    if rng.random() < 0.3:
        return old + rng.choice(["x", "_1", " "])
    return rng.choice(STRINGS)


def one_case(args):
    game, key, paths, seed = args
    folder, name, scene = key
    rng = random.Random(seed)
    path = rng.choice(paths)
    with open(os.path.join(ASSETS, folder, name + ".json")) as f:
        doc = json.load(f)
    old = get(doc, path)
    value = new_value(old, rng)
    if value == old and type(value) is type(old):
        value = old + 1 if isinstance(old, (int, float)) and not isinstance(old, bool) else "changed"
    get(doc, path[:-1])[path[-1]] = value
    where = f"{folder}/{name}.json {'.'.join(map(str, path))} = {json.dumps(value)[:60]}"
    work = tempfile.mkdtemp(prefix="hx-mutation-")
    try:
        assets = os.path.join(work, "assets")
        shutil.copytree(ASSETS, assets)
        with open(os.path.join(assets, folder, name + ".json"), "w") as f:
            json.dump(doc, f)
        status, out, dump = run_game(game, assets, scene, work)
        if status == "refused":
            lines = [l for l in out.splitlines() if l.startswith("house-escape:")]
            if len(lines) != 1:
                return "refused without one message", where, out[-1500:]
            if name + ".json" not in lines[0]:
                return "refused naming another file", where, lines[0]
            return "refused", where, ""
        if status != "loaded":
            return status, where, out[-1500:]
        try:
            shown = dumped_value(folder, name, doc, path, dump)
        except Skip:
            return "loaded without the value", where, ""
        want = expected(folder, doc, path, value)
        if not (same(want, shown) or (want is not value and close(want, shown))):
            return "loaded another value", where, f"dump shows {json.dumps(shown)[:200]}"
        return "loaded as written", where, ""
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--game", required=True)
    ap.add_argument("--count", type=int, default=200)
    ap.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1))
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    comparable = baseline(a.game, sources())
    keys = sorted(comparable)
    rng = random.Random(a.seed)
    cases = []
    for i in range(a.count):
        key = rng.choice(keys)
        cases.append((a.game, key, comparable[key], a.seed * 1000003 + i))
    tally, bad = {}, []
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for status, where, detail in pool.map(one_case, cases):
            tally[status] = tally.get(status, 0) + 1
            if status not in ("refused", "loaded as written"):
                bad.append((status, where, detail))
    print(f"mutation check: {a.count} cases over {len(keys)} files:",
          ", ".join(f"{k} {v}" for k, v in sorted(tally.items())))
    for status, where, detail in bad[:20]:
        print(f"  {status}: {where}\n    {detail.strip()[-800:]}")
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
