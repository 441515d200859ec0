"""A heavy wall safe: thick steel body, door with a dial, a spoked handle and hinges (0.6 m)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
steel = c.material("Safe", (0.12, 0.14, 0.13), 0.4, 0.9)
trim = c.material("Trim", (0.7, 0.6, 0.3), 0.3, 1.0)
dial = c.material("Dial", (0.55, 0.55, 0.57), 0.25, 1.0)
p = c.Part("Safe")
p.box(steel, (0.6, 0.55, 0.6), at=(0, 0, 0.3))
p.box(steel, (0.5, 0.04, 0.5), at=(0, -0.29, 0.3))
p.box(trim, (0.52, 0.005, 0.015), at=(0, -0.311, 0.55))
p.cylinder(dial, 0.06, 0.03, at=(-0.06, -0.32, 0.38), rot=(90, 0, 0), segments=24)
p.cylinder(trim, 0.02, 0.02, at=(-0.06, -0.34, 0.38), rot=(90, 0, 0), segments=12)
p.cylinder(dial, 0.02, 0.05, at=(0.12, -0.33, 0.3), rot=(90, 0, 0), segments=12)
for a in (0, 120, 240):
    r = math.radians(a)
    p.cylinder(dial, 0.008, 0.12, at=(0.12 + 0.05 * math.cos(r), -0.355, 0.3 + 0.05 * math.sin(r)), rot=(0, 90 - a, 0), segments=8)
for z in (0.15, 0.45):
    p.cylinder(steel, 0.02, 0.08, at=(-0.26, -0.3, z), segments=10)
p.build(bevel=0.01, grime=0.35)
c.export(c.out_path())
