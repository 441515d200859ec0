"""The garage shutter forced open: torn slats hanging bent, a ragged hole at the bottom."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
steel = c.material("Shutter", (0.35, 0.36, 0.37), 0.5, 0.8)
rust = c.material("Rust", (0.3, 0.12, 0.05), 0.9)
bar = c.material("Bar", (0.15, 0.15, 0.16), 0.5, 1.0)
p = c.Part("Broken Shutter")
for i in range(26):
    z = 0.15 + i * 0.1
    if z < 1.2:
        # Slats in the hole are torn: short stubs at the sides, bent outwards.
        for sx in (-1, 1):
            w = 0.45 + 0.25 * ((i * 7) % 3)
            p.box(steel, (w, 0.05, 0.095), at=(sx * (1.5 - w / 2), -0.08 * (1.2 - z), z), rot=(18 * (1.2 - z), 0, sx * 4))
    else:
        p.box(steel, (3.0, 0.05, 0.095), at=(0, 0, z))
        p.box(steel, (3.0, 0.06, 0.012), at=(0, 0, z + 0.05))
for i in range(3):
    p.box(rust, (0.9 - 0.2 * i, 0.04, 0.095), at=(-0.2 + 0.3 * i, -0.25 - 0.1 * i, 0.1 + 0.05 * i), rot=(70 + 6 * i, 0, 8 * i - 8))
for x in (-1.52, 1.52):
    p.box(bar, (0.06, 0.12, 2.6), at=(x, 0, 1.3))
p.build(bevel=0.004, grime=0.55)
c.export(c.out_path())
