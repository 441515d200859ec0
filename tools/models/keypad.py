"""A keypad: steel case with a 3 x 4 grid of pale keys and a red and a green key."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
case = c.material("Case", (0.35, 0.35, 0.37), 0.4, 1.0)
key = c.material("Key", (0.75, 0.75, 0.72), 0.5)
red = c.material("Red", (0.6, 0.04, 0.03), 0.5)
green = c.material("Green", (0.05, 0.45, 0.1), 0.5)
p = c.Part("Keypad")
p.box(case, (0.09, 0.13, 0.025), at=(0, 0, 0.0125))
for r in range(4):
    for k in range(3):
        m = key if r < 3 else (red, key, green)[k]
        p.box(m, (0.02, 0.018, 0.006), at=(-0.026 + k * 0.026, -0.04 + r * 0.025, 0.027))
p.box(c.material("Window", (0.05, 0.1, 0.06), 0.2), (0.07, 0.018, 0.003), at=(0, 0.05, 0.026))
p.build(bevel=0.003, grime=0.2)
c.export(c.out_path())
