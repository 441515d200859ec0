"""Double-barrelled shotgun on its side: barrels, receiver, wooden stock and forend (0.9 m)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
steel = c.material("Blued", (0.08, 0.08, 0.09), 0.35, 1.0)
wood = c.material("Walnut", (0.3, 0.14, 0.06), 0.55)
p = c.Part("Shotgun")
for x in (-0.013, 0.013):
    p.cylinder(steel, 0.012, 0.5, at=(x, -0.2, 0.085), rot=(90, 0, 0), segments=14)
p.box(steel, (0.05, 0.1, 0.05), at=(0, 0.1, 0.075))
p.box(steel, (0.006, 0.045, 0.006), at=(0, 0.1, 0.04))
p.torus(steel, 0.022, 0.004, at=(0, 0.11, 0.04), rot=(0, 90, 0), segments=14, sides=6)
p.build(bevel=0.003, grime=0.2)
w = c.Part("Stock")
w.box(wood, (0.045, 0.2, 0.035), at=(0, -0.08, 0.06))
w.box(wood, (0.045, 0.3, 0.05), at=(0, 0.3, 0.05), rot=(-8, 0, 0))
w.deform(lambda v: v if v.y < 0.2 else type(v)((v.x, v.y, 0.05 + (v.z - 0.05) * (1 + 1.4 * (v.y - 0.2) / 0.25))))
w.box(c.material("Pad", (0.05, 0.03, 0.02), 0.9), (0.048, 0.02, 0.1), at=(0, 0.44, 0.05))
w.build(bevel=0.008, grime=0.3)
c.export(c.out_path())
