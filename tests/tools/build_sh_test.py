"""scripts/build.sh configures on the first run and whenever its arguments change, afresh so a
dropped option does not stay in the cache; same arguments only build. A stand-in cmake on PATH
records each call."""
import os
import shutil
import stat
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FAKE_CMAKE = """#!/bin/sh
echo "$*" >> "$HX_CMAKE_LOG"
if [ "$1" != "--build" ]; then
  while [ $# -gt 0 ]; do
    if [ "$1" = "-B" ]; then mkdir -p "$2" && touch "$2/CMakeCache.txt"; fi
    shift
  done
fi
"""


class BuildShTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="build_sh_")
        self.addCleanup(shutil.rmtree, self.tmp)
        bin_dir = os.path.join(self.tmp, "bin")
        os.makedirs(bin_dir)
        cmake = os.path.join(bin_dir, "cmake")
        with open(cmake, "w") as f:
            f.write(FAKE_CMAKE)
        os.chmod(cmake, os.stat(cmake).st_mode | stat.S_IEXEC)
        self.log = os.path.join(self.tmp, "calls")
        self.env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"], HX_CMAKE_LOG=self.log, JOBS="2")
        self.dir = os.path.join(self.tmp, "build")

    def run_build(self, *args):
        open(self.log, "w").close()
        r = subprocess.run(["bash", os.path.join(ROOT, "scripts", "build.sh"), self.dir, *args],
                           env=self.env, capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(self.log) as f:
            return [line.split() for line in f.read().splitlines()]

    def configures(self, calls):
        return [c for c in calls if c[0] != "--build"]

    def test_configures_only_when_the_arguments_change(self):
        cases = [
            # (arguments, configures?, afresh?)
            (["Debug"], True, False),
            (["Debug"], False, False),
            (["Debug", "-DHX_SANITIZE=ON"], True, True),
            (["Debug", "-DHX_SANITIZE=ON"], False, False),
            (["Debug"], True, True),
            (["Release"], True, True),
        ]
        for args, configures, fresh in cases:
            calls = self.run_build(*args)
            conf = self.configures(calls)
            self.assertEqual(len(conf), 1 if configures else 0, (args, calls))
            if configures:
                self.assertEqual("--fresh" in conf[0], fresh, (args, conf))
                self.assertIn("-DCMAKE_BUILD_TYPE=" + args[0], conf[0])
                self.assertEqual([a for a in conf[0] if a.startswith("-DHX_")], args[1:])
            self.assertEqual(calls[-1][:2], ["--build", self.dir], (args, calls))
            self.assertIn("2", calls[-1])

    def test_a_lost_cache_configures_again(self):
        self.run_build("Debug")
        os.remove(os.path.join(self.dir, "CMakeCache.txt"))
        conf = self.configures(self.run_build("Debug"))
        self.assertEqual(len(conf), 1)
        self.assertNotIn("--fresh", conf[0])


if __name__ == "__main__":
    unittest.main()
