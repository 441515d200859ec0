"""An upright piano: dark lacquered case, keyboard with black and white keys, pedals (1.5 m)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

c.reset()
case = c.material("Lacquer", (0.05, 0.025, 0.015), 0.3)
ivory = c.material("Ivory", (0.85, 0.82, 0.72), 0.4)
ebony = c.material("Ebony", (0.01, 0.01, 0.01), 0.3)
brass = c.material("Brass", (0.7, 0.55, 0.2), 0.3, 1.0)
felt = c.material("Felt", (0.35, 0.03, 0.03), 0.9)
p = c.Part("Piano")
p.box(case, (1.5, 0.45, 1.25), at=(0, 0.08, 0.625))
p.box(case, (1.52, 0.5, 0.05), at=(0, 0.06, 1.27))
p.box(case, (1.5, 0.3, 0.06), at=(0, -0.27, 0.7))
for x in (-0.72, 0.72):
    p.box(case, (0.06, 0.32, 0.12), at=(x, -0.27, 0.79))
    p.cylinder(case, 0.03, 0.64, at=(x, -0.36, 0.32), segments=10)
p.box(case, (1.38, 0.02, 0.3), at=(0, -0.16, 1.0))
p.box(felt, (1.38, 0.01, 0.02), at=(0, -0.38, 0.745))
p.box(case, (1.5, 0.1, 0.08), at=(0, -0.12, 0.07))
for x in (-0.06, 0, 0.06):
    p.box(brass, (0.025, 0.1, 0.012), at=(x, -0.18, 0.09))
p.build(bevel=0.008, grime=0.25)
k = c.Part("Keys")
n = 36
w = 1.36 / n
for i in range(n):
    k.box(ivory, (w * 0.94, 0.15, 0.02), at=(-0.68 + w * (i + 0.5), -0.34, 0.74))
for i in range(n - 1):
    if i % 7 in (2, 6):
        continue
    k.box(ebony, (w * 0.55, 0.09, 0.018), at=(-0.68 + w * (i + 1), -0.31, 0.755))
k.build(grime=0.15)
c.export(c.out_path())
