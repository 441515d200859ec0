"""A tall two-door wardrobe with a moulded top, brass handles and feet (1.2 x 0.6 x 2.0 m)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
wood = c.material("Wood", (0.28, 0.15, 0.07), 0.6)
dark = c.material("Gap", (0.02, 0.01, 0.005), 0.9)
brass = c.material("Brass", (0.7, 0.55, 0.2), 0.3, 1.0)
p = c.Part("Wardrobe")
p.box(wood, (1.2, 0.6, 1.86), at=(0, 0, 1.03))
p.box(wood, (1.28, 0.66, 0.08), at=(0, 0, 2.0))
p.box(dark, (0.008, 0.01, 1.76), at=(0, -0.301, 1.03))
for x in (-0.3, 0.3):
    p.box(wood, (0.5, 0.02, 1.6), at=(x, -0.305, 1.05))
    p.cylinder(brass, 0.01, 0.14, at=(x * 0.12, -0.33, 1.05), segments=8)
for x in (-0.55, 0.55):
    for y in (-0.25, 0.25):
        p.box(wood, (0.08, 0.08, 0.1), at=(x, y, 0.05))
p.build(bevel=0.01, grime=0.3)
c.export(c.out_path())
