"""tools/make_level.py: writes only when asked, --check sees every difference, content modules
are called in order and keep the ids before them."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "tools", "make_level.py")
LEVEL = os.path.join("assets", "scenes", "01_Level.json")


def run(*args):
    return subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True)


def without_rooms(entities):
    """The level without what the rooms step adds after every content module."""
    return [e for e in entities if e["name"] != "Room Portals"
            and not any(c["type"] == "RoomPortal" for c in e["components"])]


class MakeLevelTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="make_level_")
        self.addCleanup(shutil.rmtree, self.tmp)

    def write(self, *content):
        r = run("--write", "--root", self.tmp, *content)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def level(self):
        with open(os.path.join(self.tmp, LEVEL)) as f:
            return json.load(f)

    def test_without_a_request_writes_nothing(self):
        r = run("--root", self.tmp)
        self.assertEqual(r.returncode, 2)
        self.assertIn("--write", r.stderr)
        self.assertEqual(os.listdir(self.tmp), [])

    def test_written_files_are_the_committed_ones_and_pass_the_check(self):
        self.write()
        with open(os.path.join(self.tmp, LEVEL), "rb") as a, open(os.path.join(ROOT, LEVEL), "rb") as b:
            self.assertEqual(a.read(), b.read())
        r = run("--check", "--root", self.tmp)
        self.assertEqual(r.returncode, 0, r.stdout)

    def test_check_names_each_difference(self):
        self.write()
        doc = self.level()
        moved = doc["entities"][5]
        moved["position"][0] += 1
        gone = doc["entities"].pop()
        with open(os.path.join(self.tmp, LEVEL), "w") as f:
            json.dump(doc, f, indent=1)
        os.remove(os.path.join(self.tmp, "assets", "templates", "Saw.json"))
        r = run("--check", "--root", self.tmp)
        self.assertEqual(r.returncode, 1)
        self.assertIn(f"~ id {moved['id']} {moved['name']!r}: position differ", r.stdout)
        self.assertIn(f"+ id {gone['id']} {gone['name']!r}", r.stdout)
        self.assertIn(os.path.join("assets", "templates", "Saw.json") + ": missing on disk", r.stdout)

    def test_check_of_a_broken_file_shows_a_text_diff(self):
        self.write()
        with open(os.path.join(self.tmp, LEVEL), "w") as f:
            f.write("{ not json\n")
        r = run("--check", "--root", self.tmp)
        self.assertEqual(r.returncode, 1)
        self.assertIn("not a level", r.stdout)

    def test_content_modules_run_in_file_order_after_the_house(self):
        content = os.path.join(self.tmp, "content")
        os.makedirs(content)
        with open(os.path.join(content, "b_lamp.py"), "w") as f:
            f.write("import make_level\n"
                    "def add_content(level):\n"
                    "    assert make_level.entities is level.entities\n"
                    "    level.ent('Second', (1, 2, 3), parent=level.house)\n")
        with open(os.path.join(content, "a_crate.py"), "w") as f:
            f.write("def add_content(level):\n"
                    "    level.ent('First', parent=level.house)\n"
                    "    level.component('GameManager', 'GameManager')['fields']['Day'] = 2\n")
        with open(os.path.join(content, "notes.py"), "w") as f:
            f.write("HELPER = 1\n")
        self.write("--content", os.path.join(self.tmp, "none"))
        plain = without_rooms(self.level()["entities"])
        self.write("--content", content)
        ents = without_rooms(self.level()["entities"])
        self.assertEqual([(e["id"], e["name"]) for e in ents[:len(plain)]], [(e["id"], e["name"]) for e in plain])
        self.assertEqual([e["name"] for e in ents[len(plain):]], ["First", "Second"])
        self.assertEqual([e["id"] for e in ents[len(plain):]], [len(plain) + 1, len(plain) + 2])
        manager = next(e for e in ents if e["name"] == "GameManager")
        self.assertEqual(manager["components"][0]["fields"]["Day"], 2)


if __name__ == "__main__":
    unittest.main()
