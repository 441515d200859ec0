"""A chest of three drawers with round knobs (1.0 x 0.5 x 0.9 m)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
wood = c.material("Wood", (0.26, 0.14, 0.07), 0.6)
knob = c.material("Knob", (0.7, 0.55, 0.2), 0.3, 1.0)
p = c.Part("Chest Of Drawers")
p.box(wood, (1.0, 0.5, 0.82), at=(0, 0, 0.47))
p.box(wood, (1.04, 0.54, 0.04), at=(0, 0, 0.9))
for i in range(3):
    z = 0.2 + i * 0.26
    p.box(wood, (0.92, 0.02, 0.22), at=(0, -0.255, z))
    for x in (-0.25, 0.25):
        p.sphere(knob, (0.035, 0.03, 0.035), at=(x, -0.275, z), segments=10, rings=6)
for x in (-0.46, 0.46):
    p.box(wood, (0.06, 0.46, 0.06), at=(x, 0, 0.03))
p.build(bevel=0.008, grime=0.3)
c.export(c.out_path())
