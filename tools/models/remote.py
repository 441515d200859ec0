"""A black remote control with a red button, a keypad of grey buttons and an aerial."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
body = c.material("Plastic", (0.04, 0.04, 0.045), 0.5)
red = c.material("Red", (0.7, 0.03, 0.02), 0.4)
grey = c.material("Button", (0.4, 0.4, 0.42), 0.5)
p = c.Part("Remote")
p.box(body, (0.055, 0.15, 0.022), at=(0, 0, 0.011))
p.cylinder(red, 0.009, 0.006, at=(0, -0.05, 0.024), segments=12)
for r in range(3):
    for k in range(3):
        p.box(grey, (0.011, 0.009, 0.004), at=(-0.016 + k * 0.016, -0.015 + r * 0.02, 0.023))
p.cylinder(grey, 0.003, 0.06, at=(0.018, -0.1, 0.018), rot=(90, 0, 0), segments=6)
p.build(bevel=0.003, grime=0.15)
c.export(c.out_path())
