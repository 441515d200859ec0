"""A handful of red shotgun shells with brass heads."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
red = c.material("Hull", (0.55, 0.04, 0.03), 0.5)
brass = c.material("Brass", (0.8, 0.6, 0.22), 0.3, 1.0)
p = c.Part("Shells")
for i, (x, y, r) in enumerate(((0, 0, 0), (0.025, 0.01, 20), (-0.022, 0.03, -30), (0.01, -0.035, 75))):
    p.cylinder(red, 0.0105, 0.055, at=(x, y, 0.011), rot=(90, 0, r), segments=12)
    dx, dy = -math.sin(math.radians(r)) * 0.033, math.cos(math.radians(r)) * 0.033
    p.cylinder(brass, 0.011, 0.014, at=(x + dx, y + dy, 0.011), rot=(90, 0, r), segments=12)
p.build(bevel=0.001, grime=0.2)
c.export(c.out_path())
