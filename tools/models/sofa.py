"""A worn three-seat sofa: base, soft seat and back cushions, rolled arms (2.2 x 0.9 m)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
cloth = c.material("Upholstery", (0.22, 0.2, 0.12), 0.95)
wood = c.material("Feet", (0.15, 0.08, 0.04), 0.6)
b = c.Part("Sofa")
b.box(cloth, (2.2, 0.9, 0.3), at=(0, 0, 0.25))
b.box(cloth, (2.2, 0.22, 0.5), at=(0, 0.34, 0.6))
for x in (-1.0, 1.0):
    b.box(cloth, (0.2, 0.9, 0.32), at=(x, 0, 0.55))
b.build(subdivide=2, grime=0.3)
s = c.Part("Cushions")
for i in range(3):
    s.box(cloth, (0.58, 0.62, 0.14), at=(-0.6 + i * 0.6, -0.08, 0.47))
    s.box(cloth, (0.58, 0.16, 0.42), at=(-0.6 + i * 0.6, 0.2, 0.7), rot=(-10, 0, 0))
s.build(subdivide=2, grime=0.35)
f = c.Part("Feet")
for x in (-1.0, 1.0):
    for y in (-0.38, 0.38):
        f.cylinder(wood, 0.03, 0.1, at=(x, y, 0.05), radius2=0.02, segments=8)
f.build(grime=0.2)
c.export(c.out_path())
