#!/usr/bin/env python3
"""Fills the disk under the settings folder while the game saves its settings, and checks the file.

The settings folder sits on a small tmpfs of its own (64 KB; needs the right to mount, as root
in a container that allows it; without it the tool says so and exits 0). The game runs headless
with `--settings-stress` (a counter stored every frame, see tools/settings_kill.py). Each round:
  1. the game starts (every fourth round on a disk that is already full) and saves a few times;
  2. a filler file takes every free block, at a random moment between two saves;
  3. while the disk is full: the game keeps running, says which file it cannot write, and the
     settings file stays whole and keeps the last value written before the disk filled;
  4. the filler goes: saves resume (the counter on disk moves on);
  5. the game is killed; the next round's start loads the file through the game's own store.

  sudo python3 tools/disk_full.py --count 1000
"""
import argparse
import errno
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ left in tools/
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from settings_kill import Game, read_settings  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def fill(mount, name, seconds):
    """Takes every free block for `seconds` (blocks freed meanwhile by the game's renames too)."""
    path = os.path.join(mount, name)
    with open(path, "ab", buffering=0) as f:
        end = time.time() + seconds
        while True:
            try:
                f.write(b"\0" * 4096)
                continue
            except OSError as e:
                if e.errno != errno.ENOSPC:
                    raise
            try:
                f.write(b"\0")
                continue
            except OSError as e:
                if e.errno != errno.ENOSPC:
                    raise
            if time.time() >= end:
                return
            time.sleep(0.002)


def wait_for(cond, seconds):
    end = time.time() + seconds
    while time.time() < end:
        if cond():
            return True
        time.sleep(0.005)
    return cond()


def value_or_problem(path, problems, when):
    try:
        return read_settings(path)
    except ValueError as e:
        problems.append("%s: the file is broken: %s" % (when, e))
        return "broken"


def counter(path):
    try:
        return read_settings(path)
    except ValueError:
        return "broken"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "test", "house-escape"))
    ap.add_argument("--count", type=int, default=1000, help="rounds (default 1000)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--size", default="64k", help="size of the tmpfs (default 64k)")
    a = ap.parse_args()
    if not os.access(a.game, os.X_OK):
        print("disk_full: no game at %s (build first)" % a.game, file=sys.stderr)
        return 2
    mount = tempfile.mkdtemp(prefix="disk_full.")
    m = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + a.size, "tmpfs", mount],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if m.returncode != 0:
        os.rmdir(mount)
        print("disk_full: SKIPPED: cannot mount a %s tmpfs here (%s); nothing was tested" % (
            a.size, m.stdout.strip() or "mount exited with %d" % m.returncode))
        return 0
    rng = random.Random(a.seed)
    settings_dir = os.path.join(mount, "settings")
    os.makedirs(settings_dir)
    path = os.path.join(settings_dir, "settings.json")
    failures = []
    stats = {"rounds": 0, "started full": 0, "saves refused": 0, "error named the file": 0}
    start = time.time()
    g = None
    try:
        for i in range(a.count):
            problems = []
            before = value_or_problem(path, problems, "at the start")
            start_full = i % 4 == 0 and before is not None
            if start_full:
                # A temporary file the last kill left behind would give its blocks back the
                # moment the store rewrites it: the disk starts full with the settings file only.
                for name in os.listdir(settings_dir):
                    if name != "settings.json":
                        os.remove(os.path.join(settings_dir, name))
                fill(mount, "filler", 0.01)
                stats["started full"] += 1
            g = Game(a.game, settings_dir)
            if not g.loaded.wait(30):
                problems.append("the game never said what it loaded")
            elif g.loaded_value() != before or g.load_errors():
                problems.append("loaded %r (%s), the file held %r" % (g.loaded_value(), g.load_errors(), before))
            if not start_full:
                # A few saves, then the disk fills at a random moment.
                base = before if isinstance(before, int) else 0
                if not wait_for(lambda: (g.last_saved() or 0) >= base + 3, 10):
                    problems.append("no saves before the disk filled")
                time.sleep(rng.uniform(0, 0.02))
                fill(mount, "filler", 0.05)
            # Full: whatever was last written stays, whole; the game goes on and says why it cannot save.
            frozen = value_or_problem(path, problems, "disk full")
            lines_then = len(g.stress_lines())
            time.sleep(rng.uniform(0.05, 0.15))
            still = value_or_problem(path, problems, "disk still full")
            if still != frozen:
                problems.append("the file changed on a full disk: %r then %r" % (frozen, still))
            if start_full and still != before:
                problems.append("a full disk from the start, yet the file changed: %r then %r" % (before, still))
            if g.proc.poll() is not None:
                problems.append("the game ended on a full disk (exit %r)" % g.proc.returncode)
            if len(g.stress_lines()) <= lines_then:
                problems.append("the game stopped running frames on a full disk")
            refused = [l for l in g.stress_lines() if l.startswith("unsaved")]
            if refused:
                stats["saves refused"] += 1
                if "settings.json" in refused[-1]:
                    stats["error named the file"] += 1
                else:
                    problems.append("the save error does not name the file: %s" % refused[-1])
            else:
                problems.append("no save was refused on a full disk")
            # Space again: saves resume.
            os.remove(os.path.join(mount, "filler"))
            floor = still if isinstance(still, int) else 0
            if not wait_for(lambda: isinstance(counter(path), int) and counter(path) > floor, 5):
                problems.append("saves did not resume once there was space (file holds %r)" % counter(path))
            g.kill()
            after = value_or_problem(path, problems, "after the kill")
            if problems:
                failures.append("round %d: %s" % (i, "; ".join(problems)))
                print(failures[-1], flush=True)
            stats["rounds"] += 1
            if (i + 1) % 100 == 0:
                print("disk_full: %d rounds, counter at %r" % (i + 1, after), flush=True)
    finally:
        if g and g.proc.poll() is None:
            g.kill()
        subprocess.run(["umount", mount])
        shutil.rmtree(mount, ignore_errors=True)
    print("disk_full: %d rounds in %.1f s on a %s tmpfs (%d started on a full disk; saves refused in %d, "
          "the error named the file in %d); %d failures" % (
              stats["rounds"], time.time() - start, a.size, stats["started full"], stats["saves refused"],
              stats["error named the file"], len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
