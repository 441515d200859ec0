"""The enemy: a tall, gaunt figure in a long coat with a pale mask and an axe.

Nodes match the animator's paths: Model/Leg_L, Model/Leg_R, Model/Arm_L, Model/Axe_Arm are
pivots at the hips and shoulders (empties); meshes hang under them as "... Mesh" nodes, with
the forearms and hands as their own pivots so they can be posed too.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402
from mathutils import Matrix, Vector  # noqa: E402

c.reset()
coat = c.material("Coat", (0.045, 0.04, 0.035), 0.9)
cloth = c.material("Trousers", (0.05, 0.05, 0.055), 0.9)
leather = c.material("Leather", (0.03, 0.022, 0.018), 0.6)
skin = c.material("Skin", (0.30, 0.28, 0.25), 0.7)
hood = c.material("Hood", (0.025, 0.025, 0.028), 0.95)
mask = c.material("Mask", (0.93, 0.9, 0.8), 0.45)
hollow = c.material("Hollow", (0.005, 0.004, 0.004), 1.0)
mouth = c.material("Mouth", (0.05, 0.005, 0.005), 0.8)
eye = c.material("Eye", (0.75, 0.7, 0.6), 0.3)
wood = c.material("Handle", (0.24, 0.14, 0.07), 0.7)
steel = c.material("Blade", (0.5, 0.5, 0.52), 0.35, 1.0)
blood = c.material("Blood", (0.22, 0.01, 0.01), 0.4)
brass = c.material("Button", (0.35, 0.27, 0.12), 0.4, 1.0)

model = c.empty("Model")

# Torso: hips at 1.0 m, shoulders at 1.68 m; narrow waist, bony shoulders, coat to the knees.
t = c.Part("Torso", model, (0, 0, 1.0))
t.box(coat, (0.36, 0.21, 0.72), at=(0, 0, 0.35))
t.box(coat, (0.36, 0.21, 0.1), at=(0, 0, 0.66))


def shape_torso(v):
    # Narrow waist, wide bony shoulders that slope down from the neck.
    w = 0.8 + 0.5 * max(0.0, min(1.0, (v.z - 0.2) / 0.42))
    v = Vector((v.x * w, v.y, v.z))
    if v.z > 0.6:
        v.z -= 0.45 * max(0.0, abs(v.x) - 0.05)
    return v


t.deform(shape_torso)
t.cylinder(coat, 0.2, 0.58, at=(0, 0.0, -0.27), radius2=0.19, scale=(1.05, 0.62), segments=20)
t.cylinder(coat, 0.085, 0.13, at=(0, 0.0, 0.74), radius2=0.1, segments=14)
t.cylinder(skin, 0.045, 0.16, at=(0, 0.01, 0.8), segments=10)
t.box(leather, (0.37, 0.225, 0.05), at=(0, 0, 0.02))
t.box(brass, (0.04, 0.02, 0.035), at=(0, -0.115, 0.02))
for i in range(5):
    t.sphere(brass, (0.022, 0.012, 0.022), at=(0, -0.108, 0.12 + i * 0.11), segments=8, rings=5)
t.build(bevel=0.015, grime=0.3)

# Head: pivot at the top of the neck, long skull under a hood, the mask in front.
head = c.empty("Head", model, (0, 0, 1.84))
h = c.Part("Head Mesh", head)
h.sphere(skin, (0.17, 0.2, 0.27), at=(0, 0.01, 0.12), segments=10, rings=8)
h.sphere(hood, (0.25, 0.27, 0.34), at=(0, 0.035, 0.15), segments=22, rings=16)
h.cut(lambda p: p.y < -0.06 and p.z > -0.03 and abs(p.x) < 0.085 and p.z < 0.25)
h.cylinder(hood, 0.13, 0.1, at=(0, 0.02, -0.04), radius2=0.12, segments=20)
h.build(grime=0.2)


def sculpt_mask(v):
    # Sockets pushed in, a thin nose ridge out, cheeks hollowed: a face from a distance.
    for ex in (-0.045, 0.045):
        d = math.hypot(v.x - ex, (v.z - 0.15) * 1.2)
        if d < 0.045 and v.y < 0:
            v.y += 0.035 * (1 - d / 0.045)
    if abs(v.x) < 0.014 and 0.07 < v.z < 0.15 and v.y < 0:
        v.y -= 0.012 * (1 - abs(v.x) / 0.014)
    for cx in (-0.06, 0.06):
        d = math.hypot(v.x - cx, (v.z - 0.07) * 1.2)
        if d < 0.04 and v.y < 0:
            v.y += 0.01 * (1 - d / 0.04)
    if v.y > -0.01:
        v.y = -0.01 + (v.y + 0.01) * 0.3
    return v


m = c.Part("Mask", head)
m.sphere(mask, (0.175, 0.1, 0.26), at=(0, -0.1, 0.12), segments=28, rings=18)
m.deform(sculpt_mask)
m.build(grime=0.12)

# The holes are their own node so the mask's faint glow leaves them black.
m = c.Part("Mask Holes", head)
# Deep black sockets, slanted down at the inner corners.
for ex, tilt in ((-0.045, -14), (0.045, 14)):
    m.sphere(hollow, (0.058, 0.03, 0.04), at=(ex, -0.118, 0.15), rot=(0, tilt, 0), segments=14, rings=8)
# A crack from the left socket to the jaw.
m.box(hollow, (0.005, 0.01, 0.08), at=(0.055, -0.138, 0.085), rot=(0, 14, 0))
# A long stitched slit of a mouth.
m.box(mouth, (0.1, 0.02, 0.01), at=(0, -0.138, 0.03))
for i in range(7):
    m.box(hollow, (0.003, 0.02, 0.03), at=(-0.045 + i * 0.015, -0.141, 0.03))
m.build(grime=0)

e = c.Part("Eyes", head)
for ex in (-0.045, 0.045):
    e.sphere(eye, (0.014, 0.01, 0.012), at=(ex, -0.138, 0.148), segments=8, rings=6)
e.build(grime=0)

# Legs: pivots at the hips; trousers and boots in one piece (the animator bends at the hip).
for side, x in (("L", 0.11), ("R", -0.11)):
    leg = c.empty(f"Leg_{side}", model, (x, 0, 0.95))
    p = c.Part(f"Leg_{side} Mesh", leg)
    p.cylinder(cloth, 0.07, 0.84, at=(0, 0, -0.43), radius2=0.08, segments=14)
    p.cylinder(cloth, 0.062, 0.08, at=(0, 0, -0.8), radius2=0.058, segments=14)
    p.box(leather, (0.1, 0.25, 0.1), at=(0, -0.05, -0.9))
    p.box(leather, (0.105, 0.12, 0.04), at=(0, 0.0, -0.93))
    p.build(bevel=0.02, grime=0.35)


def arm(side, x, pivot_name, mesh_name):
    a = c.empty(pivot_name, model, (x, 0, 1.66))
    up = c.Part(mesh_name, a)
    up.sphere(coat, (0.115, 0.13, 0.11), at=(0, 0, 0.0), segments=14, rings=8)
    up.cylinder(coat, 0.045, 0.34, at=(0, 0, -0.17), radius2=0.055, segments=12)
    up.build(bevel=0.008, grime=0.3)
    fore = c.empty(f"Forearm_{side}", a, (0, 0, -0.33))
    f = c.Part(f"Forearm_{side} Mesh", fore)
    f.cylinder(coat, 0.04, 0.3, at=(0, 0, -0.15), radius2=0.045, segments=12)
    f.cylinder(coat, 0.046, 0.05, at=(0, 0, -0.285), segments=12)
    f.cylinder(skin, 0.03, 0.06, at=(0, 0, -0.31), segments=10)
    f.build(bevel=0.008, grime=0.3)
    hand = c.empty(f"Hand_{side}", fore, (0, 0, -0.31))
    hm = c.Part(f"Hand_{side} Mesh", hand)
    hm.box(skin, (0.03, 0.075, 0.09), at=(0, 0, -0.05))
    # Long fingers, slightly curled towards the palm.
    for i, y in enumerate((-0.03, -0.01, 0.01, 0.03)):
        length = (0.1, 0.12, 0.115, 0.09)[i]
        hm.cylinder(skin, 0.008, length, at=(0.01 * (1 if x > 0 else -1) * 0 - 0.006, y, -0.095 - length / 2),
                    rot=(0, 14 if x > 0 else -14, 0), radius2=0.006, segments=6)
    hm.cylinder(skin, 0.009, 0.07, at=(0, -0.045, -0.06), rot=(-35, 0, 0), radius2=0.007, segments=6)
    hm.build(grime=0.2)
    return a, hand


arm("L", 0.28, "Arm_L", "Arm_L Mesh")
_, hand_r = arm("R", -0.28, "Axe_Arm", "Axe_Arm Mesh")

# The axe in the right hand: the handle runs forward, the head at its far end with the blade up,
# so raising the arm lifts it overhead.
axe = c.empty("Axe", hand_r, (0, -0.04, -0.06))
x = c.Part("Axe Mesh", axe)
x.cylinder(wood, 0.017, 0.86, at=(0, -0.3, 0), rot=(90, 0, 0), radius2=0.021, segments=10)
x.cylinder(leather, 0.021, 0.14, at=(0, 0.04, 0), rot=(90, 0, 0), segments=10)
x.box(steel, (0.05, 0.08, 0.07), at=(0, -0.66, 0.0))
blade_first = len(x.bm.verts)
x.box(steel, (0.016, 0.1, 0.2), at=(0, -0.66, 0.12))


def flare(v):
    # The blade widens towards its edge and thins to it.
    if v.z > 0.05:
        k = (v.z - 0.05) / 0.17
        v.y = -0.66 + (v.y + 0.66) * (1 + 0.9 * k)
        v.x *= 1 - 0.7 * k
    return v


verts = list(x.bm.verts)[blade_first:]
for v in verts:
    v.co = flare(v.co.copy())
x.box(blood, (0.018, 0.1, 0.05), at=(0, -0.68, 0.17))
# Carried tipped down from the grip, so it reads as an axe from the front too.
tip = Matrix.Rotation(math.radians(35), 4, "X")
x.deform(lambda v: tip @ v)
x.build(bevel=0.004, grime=0.4)

c.export(c.out_path())
