"""A combination lock: steel body with four number wheels and a shackle."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
body = c.material("Body", (0.15, 0.15, 0.17), 0.35, 1.0)
wheel = c.material("Wheel", (0.7, 0.6, 0.25), 0.35, 1.0)
mark = c.material("Digits", (0.02, 0.02, 0.02), 0.7)
p = c.Part("Code Lock")
p.box(body, (0.11, 0.035, 0.055))
for i in range(4):
    x = -0.036 + i * 0.024
    p.cylinder(wheel, 0.016, 0.018, at=(x, -0.012, 0), rot=(0, 90, 0), segments=12)
    p.box(mark, (0.008, 0.004, 0.008), at=(x, -0.029, 0))
p.torus(c.material("Shackle", (0.6, 0.6, 0.62), 0.25, 1.0), 0.03, 0.006, at=(0, 0, 0.04), rot=(90, 0, 0), segments=18, sides=8)
p.build(bevel=0.004, grime=0.2)
c.export(c.out_path())
