"""A wooden chair with a slatted back (0.45 x 0.45 x 0.95 m)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
wood = c.material("Wood", (0.3, 0.17, 0.08), 0.6)
p = c.Part("Chair")
p.box(wood, (0.45, 0.45, 0.04), at=(0, 0, 0.46))
for x in (-0.2, 0.2):
    for y in (-0.2, 0.2):
        p.box(wood, (0.035, 0.035, 0.44), at=(x, y, 0.22))
    p.box(wood, (0.035, 0.035, 0.5), at=(x, 0.2, 0.72))
for z in (0.62, 0.76, 0.9):
    p.box(wood, (0.4, 0.02, 0.06), at=(0, 0.2, z))
p.box(wood, (0.4, 0.02, 0.03), at=(0, 0, 0.12))
p.build(bevel=0.006, grime=0.35)
c.export(c.out_path())
