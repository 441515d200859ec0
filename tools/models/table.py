"""A kitchen table: thick top, apron and four tapered legs (1.4 x 0.9 x 0.8 m)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
wood = c.material("Wood", (0.3, 0.17, 0.08), 0.6)
p = c.Part("Table")
p.box(wood, (1.4, 0.9, 0.05), at=(0, 0, 0.775))
p.box(wood, (1.26, 0.76, 0.1), at=(0, 0, 0.7))
for x in (-0.63, 0.63):
    for y in (-0.38, 0.38):
        p.cylinder(wood, 0.035, 0.7, at=(x, y, 0.35), radius2=0.025, segments=4)
p.build(bevel=0.01, grime=0.35)
c.export(c.out_path())
