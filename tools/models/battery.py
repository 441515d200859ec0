"""A car battery: black case, yellow label, red and black terminals."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
case = c.material("Case", (0.04, 0.04, 0.045), 0.6)
label = c.material("Label", (0.8, 0.6, 0.05), 0.6)
red = c.material("Plus", (0.7, 0.04, 0.03), 0.5)
lead = c.material("Lead", (0.4, 0.4, 0.42), 0.4, 1.0)
p = c.Part("Battery")
p.box(case, (0.17, 0.13, 0.085), at=(0, 0, 0.0425))
p.box(case, (0.16, 0.12, 0.008), at=(0, 0, 0.089))
p.box(label, (0.12, 0.002, 0.04), at=(0, -0.066, 0.045))
for x, m in ((-0.05, red), (0.05, case)):
    p.cylinder(lead, 0.008, 0.014, at=(x, 0.03, 0.098), segments=12)
    p.cylinder(m, 0.014, 0.006, at=(x, 0.03, 0.094), segments=12)
p.build(bevel=0.004, grime=0.3)
c.export(c.out_path())
