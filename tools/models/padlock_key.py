"""A small brass padlock key on a ring with a red paper tag."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
brass = c.material("Brass", (0.78, 0.58, 0.2), 0.3, 1.0)
steel = c.material("Ring", (0.55, 0.55, 0.57), 0.3, 1.0)
tag = c.material("Tag", (0.7, 0.08, 0.05), 0.8)
p = c.Part("Padlock Key")
p.cylinder(brass, 0.02, 0.005, at=(0, 0, 0.004), segments=16)
p.box(brass, (0.06, 0.01, 0.005), at=(0.045, 0, 0.004))
for i in range(3):
    p.box(brass, (0.007, 0.012, 0.005), at=(0.05 + i * 0.011, -0.008 - 0.003 * (i % 2), 0.004))
p.torus(steel, 0.016, 0.002, at=(-0.03, 0, 0.003), segments=16, sides=6)
p.box(tag, (0.05, 0.028, 0.002), at=(-0.07, 0.005, 0.002), rot=(0, 0, 15))
p.build(bevel=0.001, grime=0.2)
c.export(c.out_path())
