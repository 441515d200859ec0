"""A double bed: wooden frame and headboard, soft mattress, pillows and a blanket (1.6 x 2.2 m)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
wood = c.material("Wood", (0.25, 0.13, 0.06), 0.6)
sheet = c.material("Sheet", (0.6, 0.58, 0.52), 0.9)
blanket = c.material("Blanket", (0.2, 0.08, 0.07), 0.95)
f = c.Part("Frame")
f.box(wood, (1.6, 2.2, 0.2), at=(0, 0, 0.25))
f.box(wood, (1.66, 0.06, 1.0), at=(0, 1.1, 0.5))
f.box(wood, (1.66, 0.05, 0.55), at=(0, -1.1, 0.275))
for x in (-0.78, 0.78):
    for y in (-1.08, 1.08):
        f.box(wood, (0.07, 0.07, 0.3), at=(x, y, 0.15))
f.build(bevel=0.012, grime=0.3)
m = c.Part("Mattress")
m.box(sheet, (1.54, 2.12, 0.2), at=(0, 0, 0.45))
for x in (-0.38, 0.38):
    m.box(sheet, (0.6, 0.36, 0.12), at=(x, 0.82, 0.6))
m.build(bevel=0.03, subdivide=1, grime=0.2)
b = c.Part("Blanket")
b.box(blanket, (1.62, 1.4, 0.05), at=(0, -0.38, 0.57))
b.deform(lambda v: type(v)((v.x, v.y, v.z - 0.18 * max(0.0, abs(v.x) - 0.7) / 0.11)))
b.build(subdivide=1, grime=0.3)
c.export(c.out_path())
