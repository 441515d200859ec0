"""A brass padlock with a steel shackle."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
brass = c.material("Brass", (0.75, 0.56, 0.2), 0.3, 1.0)
steel = c.material("Shackle", (0.6, 0.6, 0.62), 0.25, 1.0)
dark = c.material("Keyhole", (0.02, 0.02, 0.02), 0.8)
p = c.Part("Padlock")
p.box(brass, (0.07, 0.03, 0.06), at=(0, 0, 0.0))
p.box(dark, (0.008, 0.004, 0.018), at=(0, -0.016, -0.008))
p.build(bevel=0.008, grime=0.25)
s = c.Part("Shackle")
s.torus(steel, 0.022, 0.006, at=(0, 0, 0.045), rot=(90, 0, 0), segments=18, sides=8)
s.cut(lambda v: v.z < 0.04)
for x in (-0.022, 0.022):
    s.cylinder(steel, 0.006, 0.02, at=(x, 0, 0.036), segments=8)
s.build(grime=0.2)
c.export(c.out_path())
