"""A heavy chain of oval links across a door, hanging in a sag (1.1 m)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
steel = c.material("Chain", (0.4, 0.4, 0.42), 0.4, 1.0)
p = c.Part("Chain")
n = 16
for i in range(n):
    t = i / (n - 1)
    x = -0.55 + 1.1 * t
    z = -0.12 * math.sin(math.pi * t)
    p.torus(steel, 0.03, 0.008, at=(x, 0, z), rot=(90 * (i % 2), 0, 0), segments=14, sides=6)
p.deform(lambda v: type(v)((v.x * (1.6 if abs(v.x) < 0.6 else 1), v.y, v.z)))
p.build(grime=0.35)
c.export(c.out_path())
