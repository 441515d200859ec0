"""A lever handle: steel rod with a red ball grip and a square pivot block (0.5 m)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
steel = c.material("Steel", (0.55, 0.55, 0.57), 0.35, 1.0)
red = c.material("Grip", (0.6, 0.04, 0.03), 0.4)
dark = c.material("Block", (0.12, 0.12, 0.13), 0.5, 1.0)
p = c.Part("Lever")
p.cylinder(steel, 0.011, 0.42, at=(0, 0.0, 0.03), rot=(90, 0, 0), segments=12)
p.sphere(red, (0.05, 0.05, 0.05), at=(0, -0.215, 0.03), segments=16, rings=10)
p.box(dark, (0.05, 0.06, 0.05), at=(0, 0.22, 0.03))
p.cylinder(steel, 0.008, 0.07, at=(0, 0.22, 0.03), rot=(0, 90, 0), segments=10)
p.build(bevel=0.004, grime=0.3)
c.export(c.out_path())
