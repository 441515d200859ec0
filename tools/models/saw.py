"""Hand saw lying flat: toothed steel blade, wooden D handle (0.7 x 0.15 m)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
steel = c.material("Steel", (0.6, 0.6, 0.62), 0.3, 1.0)
wood = c.material("Handle", (0.42, 0.2, 0.08), 0.6)
brass = c.material("Rivet", (0.7, 0.55, 0.2), 0.4, 1.0)
p = c.Part("Saw")
p.box(steel, (0.5, 0.1, 0.003), at=(-0.08, 0, 0.015))
p.deform(lambda v: v if v.x > -0.2 else type(v)((v.x, v.y * (0.55 + 0.45 * (v.x + 0.33) / 0.13), v.z)))
for i in range(34):
    p.box(steel, (0.008, 0.008, 0.003), at=(-0.32 + i * 0.0145, -0.05, 0.015), rot=(0, 0, 45))
p.build(grime=0.2)
h = c.Part("Handle")
h.box(wood, (0.035, 0.13, 0.03), at=(0.19, 0, 0.02))
h.box(wood, (0.13, 0.03, 0.03), at=(0.245, 0.05, 0.02))
h.box(wood, (0.13, 0.03, 0.03), at=(0.245, -0.05, 0.02))
h.cylinder(wood, 0.018, 0.13, at=(0.31, 0, 0.02), rot=(90, 0, 0), segments=12)
for y in (-0.03, 0.03):
    h.cylinder(brass, 0.007, 0.034, at=(0.19, y, 0.02), segments=8)
h.build(bevel=0.006, grime=0.3)
c.export(c.out_path())
