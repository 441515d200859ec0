"""A locked steel box with a hasp and a keyhole plate (0.5 x 0.35 x 0.3 m)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
steel = c.material("Box", (0.2, 0.25, 0.2), 0.5, 0.7)
band = c.material("Band", (0.1, 0.1, 0.1), 0.4, 1.0)
p = c.Part("Box")
p.box(steel, (0.5, 0.35, 0.22), at=(0, 0, 0.11))
p.box(steel, (0.52, 0.37, 0.08), at=(0, 0, 0.26))
for x in (-0.18, 0.18):
    p.box(band, (0.03, 0.38, 0.31), at=(x, 0, 0.155))
p.box(band, (0.06, 0.02, 0.09), at=(0, -0.185, 0.22))
p.cylinder(band, 0.012, 0.04, at=(0, -0.2, 0.18), rot=(90, 0, 0), segments=10)
p.build(bevel=0.008, grime=0.4)
c.export(c.out_path())
