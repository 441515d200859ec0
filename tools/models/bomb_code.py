"""A folded red card with a black band of digits and a skull-white corner mark."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
card = c.material("Card", (0.6, 0.05, 0.03), 0.7)
band = c.material("Band", (0.02, 0.02, 0.02), 0.7)
white = c.material("Mark", (0.9, 0.9, 0.85), 0.7)
p = c.Part("Bomb Code")
p.box(card, (0.14, 0.1, 0.003), at=(0, 0, 0.002), rot=(0, 3, 0))
p.box(band, (0.12, 0.03, 0.001), at=(0, 0, 0.0045))
for i in range(5):
    p.box(white, (0.01, 0.018, 0.0008), at=(-0.044 + i * 0.022, 0, 0.0052))
p.sphere(white, (0.022, 0.022, 0.003), at=(0.05, 0.033, 0.0045), segments=12, rings=4)
p.build(grime=0.3)
c.export(c.out_path())
