"""Red crowbar: hex bar with a curled claw at one end and a flat chisel at the other (0.7 m)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
paint = c.material("Paint", (0.45, 0.03, 0.02), 0.5, 0.6)
steel = c.material("Steel", (0.5, 0.5, 0.52), 0.35, 1.0)
p = c.Part("Crowbar")
p.cylinder(paint, 0.013, 0.56, at=(0, -0.03, 0.03), rot=(90, 0, 0), segments=6)
# The curl: short segments turning up and back.
for i in range(7):
    a = math.radians(i * 30)
    p.cylinder(paint, 0.013, 0.03, at=(0, 0.25 + 0.05 * math.sin(a), 0.03 + 0.05 * (1 - math.cos(a))),
               rot=(90 - i * 30, 0, 0), segments=6)
p.box(steel, (0.03, 0.02, 0.005), at=(0, 0.22, 0.12))
p.box(steel, (0.034, 0.06, 0.006), at=(0, -0.33, 0.03))
p.build(bevel=0.002, grime=0.35)
c.export(c.out_path())
