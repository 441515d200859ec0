"""A screwdriver: yellow and black handle, steel shaft, flat tip (0.18 m)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
yellow = c.material("Handle", (0.8, 0.6, 0.05), 0.45)
black = c.material("Grip", (0.03, 0.03, 0.03), 0.7)
steel = c.material("Steel", (0.65, 0.65, 0.68), 0.25, 1.0)
p = c.Part("Screwdriver")
p.cylinder(yellow, 0.014, 0.08, at=(-0.05, 0, 0.014), rot=(0, 90, 0), segments=8)
p.cylinder(black, 0.0145, 0.03, at=(-0.06, 0, 0.014), rot=(0, 90, 0), segments=8)
p.cylinder(steel, 0.003, 0.09, at=(0.035, 0, 0.014), rot=(0, 90, 0), segments=8)
p.box(steel, (0.012, 0.008, 0.002), at=(0.083, 0, 0.014))
p.build(bevel=0.002, grime=0.15)
c.export(c.out_path())
