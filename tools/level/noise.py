"""What makes noise in the house, and what the player hears of the enemy.

add(m, house) puts into the level being built by make_level.py (module m):
- the piano in the living room, with one clip per note;
- loose objects on tables and shelves, each a rigid body that clatters in its material's voice
  at its own place, and alerts the enemy while a game runs (Interactive_Sound);
- the chase sound and heartbeat source on the player (Enemy_Case_Effect);
- a cat wandering the garage between points of its own (Enemy_AI), which never catches.
It also writes one template per loose object kind (assets/templates/Loose_*.json).
"""
import json
import os

PIANO_NOTES = ["piano_c4", "piano_d4", "piano_e4", "piano_f4", "piano_g4", "piano_a4", "piano_b4", "piano_c5"]

# kind: (size (x, y, z), mass kg, clip, looks as [(mesh, material, local position, scale)])
KINDS = {
    "Bottle": ((0.09, 0.3, 0.09), 0.5, "bottle_clink",
               [("Cylinder", "bottle_glass", (0, 0.11, 0), (0.09, 0.11, 0.09)),
                ("Cylinder", "bottle_glass", (0, 0.26, 0), (0.035, 0.04, 0.035))]),
    "Glass": ((0.08, 0.12, 0.08), 0.2, "glass_clink", [("Cylinder", "glass", (0, 0.06, 0), (0.08, 0.06, 0.08))]),
    "Cup": ((0.1, 0.1, 0.1), 0.25, "ceramic_clack", [("Cylinder", "ceramic", (0, 0.05, 0), (0.09, 0.05, 0.09)),
                                                      ("Box", "ceramic", (0.055, 0.05, 0), (0.02, 0.05, 0.015))]),
    "Plate": ((0.24, 0.025, 0.24), 0.4, "plate_clatter", [("Cylinder", "ceramic", (0, 0.0125, 0), (0.24, 0.0125, 0.24))]),
    "Vase": ((0.16, 0.34, 0.16), 0.9, "ceramic_clack", [("Sphere", "vase", (0, 0.12, 0), (0.16, 0.2, 0.16)),
                                                         ("Cylinder", "vase", (0, 0.28, 0), (0.08, 0.06, 0.08))]),
    "Tin": ((0.09, 0.12, 0.09), 0.3, "tin_rattle", [("Cylinder", "tin", (0, 0.06, 0), (0.09, 0.06, 0.09))]),
    "Paint_Tin": ((0.18, 0.2, 0.18), 1.2, "tin_rattle", [("Cylinder", "paint", (0, 0.1, 0), (0.18, 0.1, 0.18))]),
    "Toolbox": ((0.45, 0.2, 0.2), 4.0, "metal_clang", [("Box", "toolbox", (0, 0.09, 0), (0.45, 0.18, 0.2)),
                                                        ("Box", "metal", (0, 0.2, 0), (0.2, 0.02, 0.03))]),
    "Book": ((0.16, 0.04, 0.23), 0.5, "paper_thud", [("Box", "book", (0, 0.02, 0), (0.16, 0.04, 0.23))]),
    "Wooden_Box": ((0.25, 0.15, 0.18), 0.8, "wood_knock", [("Box", "wood", (0, 0.075, 0), (0.25, 0.15, 0.18))]),
    "Pot": ((0.22, 0.14, 0.22), 1.1, "metal_clang", [("Cylinder", "metal", (0, 0.07, 0), (0.22, 0.07, 0.22))]),
}

LOOKS = {
    "bottle_glass": ("Metal", {"color": [0.16, 0.34, 0.2]}),
    "glass": ("Metal", {"color": [0.7, 0.78, 0.8]}),
    "ceramic": ("Plaster_Wall", {"color": [0.88, 0.86, 0.8]}),
    "vase": ("Plaster_Wall", {"color": [0.3, 0.42, 0.6]}),
    "tin": ("Metal", {"color": [0.62, 0.6, 0.55]}),
    "paint": ("Rust", {"color": [0.55, 0.25, 0.2]}),
    "toolbox": ("Metal", {"color": [0.65, 0.12, 0.1]}),
    "book": ("Fabric", {"color": [0.35, 0.12, 0.1]}),
    "cat_fur": ("Fabric", {"color": [0.62, 0.38, 0.18]}),
    "cat_eye": ("Lamp_Glow", {"color": [0.7, 0.8, 0.2]}),
}

# Where they stand: (kind, name, (x, y of the surface, z), yaw). Clear of the item spawn points
# that share these tables.
LOOSE = [
    ("Bottle", "Kitchen Bottle", (-6.5, 0.8, 5.3), 0),
    ("Glass", "Kitchen Glass", (-6.45, 0.8, 5.8), 0),
    ("Cup", "Kitchen Cup", (-5.45, 0.8, 5.8), 40),
    ("Plate", "Kitchen Plate", (-5.5, 0.8, 5.2), 0),
    ("Tin", "Counter Tin", (-9.6, 0.9, 4.6), 0),
    ("Bottle", "Counter Bottle", (-9.55, 0.9, 5.4), 0),
    ("Pot", "Counter Pot", (-9.6, 0.9, 2.3), 0),
    ("Book", "Desk Book", (8.1, 0.8, 6.0), 15),
    ("Cup", "Desk Mug", (8.15, 0.8, 6.45), -30),
    ("Book", "Desk Notebook", (9.1, 0.8, 6.35), -10),
    ("Toolbox", "Workbench Toolbox", (9.55, 0.9, -7.2), 5),
    ("Paint_Tin", "Workbench Paint Tin", (9.05, 0.9, -7.35), 0),
    ("Wooden_Box", "Workbench Box", (8.45, 0.9, -6.95), 10),
    ("Vase", "Living Vase", (-2.95, 0.7, 5.6), 0),
    ("Glass", "Bedside Glass", (-9.6, 0.6, -4.3), 0),
    ("Book", "Shelf Book", (9.7, 1.23, 2.2), 90),
    ("Book", "Shelf Book 2", (9.7, 1.27, 2.2), 95),
    ("Tin", "Shelf Tin", (9.7, 0.63, 2.9), 0),
]

CAT_POINTS = [(4.4, 0, -1.2), (8.9, 0, -1.6), (8.8, 0, -5.9), (4.4, 0, -6.7), (4.2, 0, -3.6), (8.6, 0, -3.8)]


def _look(m, mesh, look, pos, scale, parent, name, rot=None):
    base, overrides = LOOKS[look] if look in LOOKS else m.MATERIALS[look]
    f = {"mesh": mesh, "material": base}
    f.update(overrides)
    return m.ent(name, pos, rot=rot, scale=scale, parent=parent, comps=[{"type": "MeshRenderer", "fields": f}])


def _loose_components(kind):
    size, mass, clip, _ = KINDS[kind]
    return [
        {"type": "BoxCollider", "fields": {"size": list(size), "center": [0, size[1] / 2, 0]}},
        {"type": "Rigidbody", "fields": {"mass": mass, "collisionDetection": 1}},
        # Heard where it falls: fully 3D, fading over the house.
        {"type": "AudioSource", "fields": {"clip": clip, "spatialBlend": 1, "volume": 0.9, "minDistance": 1.2,
                                           "maxDistance": 20}},
        {"type": "Interactive_Sound"},
    ]


def write_templates(m):
    for kind, (_, _, _, looks) in KINDS.items():
        ents = [{"id": 1, "name": kind, "layer": "Item", "components": _loose_components(kind)}]
        for i, (mesh, look, pos, scale) in enumerate(looks):
            base, overrides = LOOKS[look] if look in LOOKS else m.MATERIALS[look]
            f = {"mesh": mesh, "material": base}
            f.update(overrides)
            ents.append({"id": i + 2, "name": f"{kind} Model {i + 1}", "parent": 1, "position": list(pos),
                         "scale": list(scale), "components": [{"type": "MeshRenderer", "fields": f}]})
        with open(os.path.join(m.ROOT, "assets", "templates", f"Loose_{kind}.json"), "w") as out:
            json.dump({"entities": ents}, out, indent=1)
            out.write("\n")


def loose_objects(m, house):
    # A bedside table and a shelf in the study to put things on.
    m.solid("Bedside Table", (-9.6, 0.3, -4.3), (0.5, 0.6, 0.5), "wood_dark", house, layer="Default")
    # By the west wall: clear of the hidden closet's corner and of the arch to the back corridor.
    m.solid("Living Side Table", (-2.95, 0.35, 5.6), (0.6, 0.7, 0.6), "wood_dark", house, layer="Default")
    m.solid("Study Shelf Side N", (9.7, 0.9, 3.3), (0.4, 1.8, 0.04), "wood_dark", house, layer="Default")
    m.solid("Study Shelf Side S", (9.7, 0.9, 1.7), (0.4, 1.8, 0.04), "wood_dark", house, layer="Default")
    for i, y in enumerate((0.63, 1.23, 1.77)):
        m.solid(f"Study Shelf Board {i + 1}", (9.7, y - 0.02, 2.5), (0.4, 0.04, 1.56), "wood_dark", house,
                nav=None, layer="Default")
    made = []
    for kind, name, pos, yaw in LOOSE:
        _, _, _, looks = KINDS[kind]
        # A hair above the surface so it settles with one quiet landing before the game starts.
        root = m.ent(name, (pos[0], pos[1] + 0.005, pos[2]), rot=(0, yaw, 0), layer="Item",
                     comps=_loose_components(kind))
        for i, (mesh, look, lpos, scale) in enumerate(looks):
            _look(m, mesh, look, lpos, scale, root, f"{name} Model {i + 1}")
        made.append(root)
    return made


def piano(m, house):
    """An upright piano against the living room's south wall, keys facing the room; drawn by its
    model (assets/models/piano.glb)."""
    root = m.ent("Piano", (-2.2, 0, 0.45), layer="Interactable", parent=m.room_of("Living"), comps=[
        {"type": "BoxCollider", "fields": {"size": [1.52, 1.29, 0.74], "center": [0, 0.645, 0.06]}},
        {"type": "NavMeshStatic", "fields": {"area": "obstacle"}},
        {"type": "AudioSource", "fields": {"spatialBlend": 1, "volume": 1.0, "minDistance": 2.0, "maxDistance": 30}},
        {"type": "Piano", "fields": {"s_Piano_Sound": PIANO_NOTES}},
    ])
    m.ent("Piano Model", parent=root, comps=[
        {"type": "MeshRenderer", "fields": {"mesh": "models/piano.glb", "material": "Default", "castShadows": False}}])
    return root


def chase_effects(m, player):
    """The looping chase sound and heartbeat, heard as the player's own (2D)."""
    audio = m.ent("Chase Audio", parent=player, comps=[
        {"type": "AudioSource", "fields": {"clip": "heartbeat_loop", "loop": True, "volume": 0, "spatialBlend": 0}}])
    for e in m.entities:
        if e["id"] == player:
            e["components"].append({"type": "Enemy_Case_Effect", "fields": {
                "l_Enemy": ["Enemy"], "c_Audio_Source": m.ref(audio), "s_Heart_Bit": "heartbeat_loop",
                "s_Chaese_Effect": "chase_loop", "_Distance_From_Enemy_Redious": 7.0,
                # 60 frames (1 s) of hold before a fade.
                "_Set_Cold_Down_Timer": 6.0}})
    return audio


def cat(m):
    """A ginger cat that wanders the garage. Its points are not patrol points of the enemy, and it
    has no collider, so it blocks no one's sight and is never taken for the player or the enemy."""
    points = [m.ent(f"Cat Point {i + 1}", p) for i, p in enumerate(CAT_POINTS)]
    root = m.ent("Cat", (4.4, 0, -1.2), rot=(0, 90, 0), comps=[
        {"type": "NavAgent", "fields": {"speed": 1.1, "angularSpeed": 240, "acceleration": 4, "stoppingDistance": 0.25,
                                        "radius": 0.2, "height": 0.35}},
        {"type": "Animator", "fields": {"controller": "cat"}},
        {"type": "Enemy_AI", "fields": {"_Patrol_Point": [m.ref(p) for p in points], "ViewAngle": 90,
                                        "_Green_Area": 1.5}},
    ])
    model = m.ent("Model", parent=root)
    # The capsule lies along the cat, on its side.
    _look(m, "Capsule", "cat_fur", (0, 0.2, 0), (0.16, 0.2, 0.15), model, "Body", rot=(90, 0, 0))
    head = m.ent("Head", (0, 0.3, 0.22), parent=model)
    _look(m, "Sphere", "cat_fur", (0, 0, 0), (0.13, 0.12, 0.13), head, "Head Mesh")
    for side, x in (("L", -0.035), ("R", 0.035)):
        _look(m, "Box", "cat_fur", (x, 0.07, -0.01), (0.03, 0.05, 0.02), head, f"Ear_{side}")
        _look(m, "Sphere", "cat_eye", (x, 0.015, 0.06), (0.02, 0.02, 0.01), head, f"Eye_{side}")
    for name, x, z in (("Leg_FL", -0.05, 0.1), ("Leg_FR", 0.05, 0.1), ("Leg_BL", -0.05, -0.1), ("Leg_BR", 0.05, -0.1)):
        leg = m.ent(name, (x, 0.17, z), parent=model)
        _look(m, "Box", "cat_fur", (0, -0.08, 0), (0.035, 0.17, 0.035), leg, f"{name} Mesh")
    tail = m.ent("Tail", (0, 0.25, -0.17), rot=(-40, 0, 0), parent=model)
    _look(m, "Box", "cat_fur", (0, 0, -0.11), (0.025, 0.025, 0.22), tail, "Tail Mesh")
    return root


def add(m, house):
    player = next(e["id"] for e in m.entities if e.get("tag") == "Player")
    piano(m, house)
    loose_objects(m, house)
    chase_effects(m, player)
    cat(m)
    write_templates(m)


def add_content(level):
    import make_level
    add(make_level, level.house)
