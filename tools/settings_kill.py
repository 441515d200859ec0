#!/usr/bin/env python3
"""Kills the game (SIGKILL) at random moments while it saves its settings, and checks the file.

The game runs headless with `--settings-stress`: every frame it stores a counter one above the
last in the settings file and, once the frame is over, prints `settings-stress: saved N`. The
tool kills it after a random delay (from before its first save to a few hundred saves in), then
checks that the settings file
  - is a whole settings file (JSON object of {"int"|"float"|"string": value} entries), and
  - holds the last value the game reported saved, or the one after it (a save that completed
    just before the kill, its line not yet printed); with no save reported, the value it had.
The next start then loads the same file through the game's own settings store, which must take
it without a load error and report that same value (`settings-stress: loaded N`).

  python3 tools/settings_kill.py --count 1000
  python3 tools/settings_kill.py --count 50 --game build/asan/house-escape
"""
import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KEY = "SettingsStressCounter"
PREFIX = "settings-stress: "


class Game:
    """The game under --settings-stress, its output read as it comes (a full pipe would stall it)."""

    def __init__(self, game, settings_dir, extra=()):
        self.proc = subprocess.Popen(
            [game, "--headless", "--scene", "Demo", "--frames", "1000000000", "--settings", settings_dir,
             "--settings-stress"] + list(extra),
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, bufsize=1)
        self.lines = []
        self.loaded = threading.Event()
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        for line in self.proc.stdout:
            with self.lock:
                self.lines.append(line.rstrip("\n"))
            if line.startswith(PREFIX + "loaded"):
                self.loaded.set()
        self.loaded.set()

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()
        self.thread.join()

    def stress_lines(self):
        with self.lock:
            return [l[len(PREFIX):] for l in self.lines if l.startswith(PREFIX)]

    def last_saved(self):
        saved = None
        for l in self.stress_lines():
            if l.startswith("saved "):
                saved = int(l.split()[1])
        return saved

    def loaded_value(self):
        for l in self.stress_lines():
            if l.startswith("loaded "):
                v = l.split()[1]
                return None if v == "none" else int(v)
        return "missing"

    def load_errors(self):
        return [l for l in self.stress_lines() if l.startswith("load error")]

    def save_errors(self):
        return [l for l in self.stress_lines() if l.startswith("unsaved")]


def read_settings(path):
    """The counter in a settings file, None when there is no file; raises ValueError on a bad file."""
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        raw = f.read()
    try:
        doc = json.loads(raw.decode("utf-8"))
    except (UnicodeDecodeError, json.JSONDecodeError) as e:
        raise ValueError("not JSON (%s): %r" % (e, raw[:200]))
    if not isinstance(doc, dict):
        raise ValueError("not an object: %r" % raw[:200])
    for k, v in doc.items():
        if not isinstance(v, dict) or len(v) != 1 or next(iter(v)) not in ("int", "float", "string"):
            raise ValueError("bad entry %r: %r" % (k, v))
    entry = doc.get(KEY)
    if entry is None:
        return None
    if "int" not in entry:
        raise ValueError("%s is not an int: %r" % (KEY, entry))
    return entry["int"]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "test", "house-escape"))
    ap.add_argument("--count", type=int, default=1000, help="kills (default 1000)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--max-delay", type=float, default=0.3, help="longest wait before a kill, seconds")
    ap.add_argument("--dir", help="settings folder (default: a new temporary one)")
    a = ap.parse_args()
    if not os.access(a.game, os.X_OK):
        print("settings_kill: no game at %s (build first)" % a.game, file=sys.stderr)
        return 2
    rng = random.Random(a.seed)
    own = a.dir is None
    settings_dir = a.dir or tempfile.mkdtemp(prefix="settings_kill.")
    path = os.path.join(settings_dir, "settings.json")
    known = read_settings(path)  # the value the file must hold now
    failures = []
    kills_mid_save_run = 0
    ahead = 0
    start = time.time()
    for i in range(a.count + 1):
        g = Game(a.game, settings_dir)
        if not g.loaded.wait(30):
            g.kill()
            failures.append("kill %d: the game never said what it loaded" % i)
            break
        if i == a.count:
            # The last start only checks what the last kill left.
            time.sleep(0.05)
            g.kill()
        else:
            time.sleep(rng.uniform(0, a.max_delay))
            g.kill()
        problems = []
        loaded = g.loaded_value()
        if g.load_errors():
            problems.append("the store refused the file: %s" % g.load_errors())
        if loaded != known:
            problems.append("loaded %r, the file held %r" % (loaded, known))
        saved = g.last_saved()
        if g.save_errors():
            problems.append("saves failed: %s" % g.save_errors()[:3])
        try:
            value = read_settings(path)
        except ValueError as e:
            problems.append("the file is broken: %s" % e)
            value = "broken"
        if i < a.count and value != "broken":
            allowed = {known} if saved is None else {saved, saved + 1}
            if saved is None and loaded is not None:
                allowed.add(loaded + 1)  # a first save done, its line not yet out
            if saved is None and loaded is None:
                allowed.add(1)
            if value not in allowed:
                problems.append("the file holds %r; last reported saved %r, loaded %r" % (value, saved, loaded))
            if saved is not None:
                kills_mid_save_run += 1
                if value == saved + 1:
                    ahead += 1
            known = value
        if problems:
            failures.append("kill %d: %s" % (i, "; ".join(problems)))
            print(failures[-1], flush=True)
            known = value if isinstance(value, int) or value is None else known
        if i and i % 100 == 0:
            print("settings_kill: %d kills, counter at %r" % (i, known), flush=True)
    tmp_left = os.path.exists(path + ".tmp")
    print("settings_kill: %d kills in %.1f s (%d after saves had begun, %d with a save finished but not yet "
          "reported); counter at %r; %d failures%s" % (
              a.count, time.time() - start, kills_mid_save_run, ahead, known, len(failures),
              "; a temporary file is left (harmless)" if tmp_left else ""))
    if own and not failures:
        shutil.rmtree(settings_dir, ignore_errors=True)
    elif failures:
        print("settings_kill: the settings folder is kept: " + settings_dir)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
