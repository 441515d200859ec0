"""A rough plank nailed across a door (1.4 m)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
wood = c.material("Plank", (0.32, 0.22, 0.12), 0.85)
nail = c.material("Nail", (0.3, 0.3, 0.32), 0.4, 1.0)
p = c.Part("Plank")
p.box(wood, (1.4, 0.04, 0.18), rot=(0, 4, 0))
for x in (-0.62, -0.58, 0.58, 0.62):
    p.cylinder(nail, 0.008, 0.01, at=(x, -0.022, 0.04 * (1 if x > 0 else -1) - 0.003 * x), rot=(90, 0, 0), segments=8)
p.build(bevel=0.006, grime=0.5)
c.export(c.out_path())
