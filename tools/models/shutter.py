"""A garage roller shutter: ribbed steel slats, a bottom bar with a handle (3.0 x 2.6 m)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
steel = c.material("Shutter", (0.35, 0.36, 0.37), 0.5, 0.8)
bar = c.material("Bar", (0.15, 0.15, 0.16), 0.5, 1.0)
p = c.Part("Shutter")
for i in range(26):
    p.box(steel, (3.0, 0.05, 0.095), at=(0, 0, 0.15 + i * 0.1))
    p.box(steel, (3.0, 0.06, 0.012), at=(0, 0, 0.2 + i * 0.1))
p.box(bar, (3.0, 0.08, 0.1), at=(0, 0, 0.05))
p.box(bar, (0.2, 0.04, 0.03), at=(0, -0.06, 0.12))
for x in (-1.52, 1.52):
    p.box(bar, (0.06, 0.12, 2.6), at=(x, 0, 1.3))
p.build(bevel=0.004, grime=0.45)
c.export(c.out_path())
