"""A coil of red wire with bare copper ends."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
red = c.material("Insulation", (0.6, 0.05, 0.03), 0.5)
copper = c.material("Copper", (0.8, 0.4, 0.2), 0.3, 1.0)
p = c.Part("Wire")
for i in range(4):
    p.torus(red, 0.05 + 0.002 * i, 0.004, at=(0.003 * i, 0, 0.005 + i * 0.006), rot=(0, 4 * i - 6, 0), segments=28, sides=6)
p.cylinder(red, 0.004, 0.05, at=(0.07, -0.02, 0.006), rot=(0, 90, 30), segments=6)
p.cylinder(copper, 0.0025, 0.014, at=(0.096, -0.005, 0.006), rot=(0, 90, 30), segments=6)
p.build(grime=0.15)
c.export(c.out_path())
