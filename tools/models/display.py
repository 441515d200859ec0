"""A small display module: grey case, green screen, red and black leads."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
case = c.material("Case", (0.3, 0.3, 0.32), 0.5)
screen = c.material("Screen", (0.1, 0.35, 0.12), 0.2)
red = c.material("Red", (0.6, 0.04, 0.03), 0.5)
black = c.material("Black", (0.03, 0.03, 0.03), 0.5)
p = c.Part("Display")
p.box(case, (0.14, 0.08, 0.03), at=(0, 0, 0.015))
p.box(screen, (0.11, 0.05, 0.003), at=(0, -0.005, 0.031))
for i in range(4):
    p.box(black, (0.016, 0.03, 0.001), at=(-0.036 + i * 0.024, -0.005, 0.0328))
for x, m in ((-0.02, red), (0.02, black)):
    p.cylinder(m, 0.003, 0.06, at=(x, 0.07, 0.01), rot=(90, 0, 0), segments=6)
p.build(bevel=0.003, grime=0.2)
c.export(c.out_path())
