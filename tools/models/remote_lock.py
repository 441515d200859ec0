"""A remote-controlled lock: grey box with an aerial, a red LED and a steel bolt."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
case = c.material("Case", (0.25, 0.26, 0.27), 0.5)
red = c.material("LED", (0.9, 0.05, 0.03), 0.2)
steel = c.material("Bolt", (0.6, 0.6, 0.62), 0.25, 1.0)
p = c.Part("Remote Lock")
p.box(case, (0.16, 0.06, 0.1))
p.cylinder(steel, 0.015, 0.12, at=(0.1, 0, 0), rot=(0, 90, 0), segments=12)
p.sphere(red, (0.014, 0.014, 0.014), at=(-0.05, -0.032, 0.03), segments=10, rings=6)
p.cylinder(case, 0.003, 0.14, at=(-0.06, 0.01, 0.12), segments=6)
p.build(bevel=0.006, grime=0.3)
c.export(c.out_path())
