"""A long black iron safe key: round bow, barrel and a double bit."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
iron = c.material("Iron", (0.12, 0.12, 0.13), 0.45, 1.0)
gold = c.material("Band", (0.7, 0.55, 0.2), 0.35, 1.0)
p = c.Part("Safe Key")
p.torus(iron, 0.022, 0.006, at=(-0.06, 0, 0.007), segments=18, sides=8)
p.cylinder(iron, 0.006, 0.12, at=(0.02, 0, 0.007), rot=(0, 90, 0), segments=10)
p.cylinder(gold, 0.008, 0.01, at=(-0.03, 0, 0.007), rot=(0, 90, 0), segments=10)
p.box(iron, (0.022, 0.03, 0.006), at=(0.07, -0.018, 0.007))
p.box(iron, (0.012, 0.02, 0.006), at=(0.05, -0.014, 0.007))
p.build(bevel=0.001, grime=0.2)
c.export(c.out_path())
