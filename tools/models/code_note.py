"""A torn sheet of notepaper with four big handwritten digits."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
paper = c.material("Paper", (0.85, 0.82, 0.66), 0.9)
ink = c.material("Ink", (0.03, 0.04, 0.12), 0.6)
p = c.Part("Code Note")
p.box(paper, (0.15, 0.11, 0.002), at=(0, 0, 0.001))
for i in range(6):
    p.box(c.material("Rule", (0.45, 0.55, 0.75), 0.9), (0.14, 0.002, 0.0005), at=(0, -0.045 + i * 0.018, 0.0022))
for i in range(4):
    x = -0.045 + i * 0.03
    p.box(ink, (0.006, 0.04, 0.0012), at=(x + 0.008, 0, 0.0025), rot=(0, 0, 12 * (i % 2) - 6))
    p.box(ink, (0.02, 0.005, 0.0012), at=(x, 0.02 - 0.02 * (i % 3), 0.0025))
p.build(grime=0.3)
c.export(c.out_path())
