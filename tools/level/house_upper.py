"""The north wing and the upper floor of the house, for tools/make_level.py.

Ground floor, north of the old rooms: the bathroom (through the kitchen), the back corridor
(through the living room's arch) with the stairs, and the storage room off the corridor. Upper
floor: the landing over the stairwell, the upper corridor, the nursery and the library. Also
wraps the hidden closet of the escape module in a room of its own.

Each room is a "Room <name>" entity with a "<name> Bounds" child (make_level.room). Adds patrol
points and spawn points of its own; the points join the game manager's groups.
"""

Y = 3.3          # the upper floor's surface (make_level.UPPER_Y)
STEPS = 12       # risers from the corridor floor to the landing
GOING = 0.33     # depth of one step
STAIR_X0 = -2.0  # west end of the first step; the stairs rise eastwards
STAIR_Z = (10.4, 12.0)
RISE = Y / STEPS
RUN = STEPS * GOING

PATROL = [
    (-7.8, 0, 9.0), (-2.0, 0, 9.2), (1.6, 0, 9.4), (6.5, 0, 9.6),              # bathroom, corridor, storage
    (2.7, Y, 10.9), (-1.5, Y, 9.2), (0.0, Y, 6.0), (-6.5, Y, 6.5), (-7.5, Y, 10.0),  # landing, corridor, nursery
    (6.0, Y, 6.5), (8.5, Y, 10.5),                                              # library
]

SPAWNS = {
    "_Big_Object_Spown_Point": [(8.8, 0.05, 11.2), (-6.0, Y + 0.05, 11.0), (5.0, Y + 0.05, 9.0)],
    "_Small_Object_Spown_Point": [(-4.3, 0.85, 11.6), (7.0, Y + 0.8, 10.7), (-8.9, Y + 0.55, 4.6),
                                  (3.0, 1.05, 8.35), (0.2, Y + 0.05, 5.0)],
    "_House_Inside_Object_Spown_Point": [(8.3, 0.05, 9.0), (-3.9, 0.05, 10.9)],
    "_Shotgun_Spown_Point": [(9.5, 0.05, 11.6), (8.0, Y + 0.05, 5.0)],
}


def stairs(m, parent):
    """Steps along the corridor's north wall with a banister on the open side. The body and the
    navmesh walk on one invisible ramp under the treads' front edges (Recast cannot tell steps
    shallower than three cells from a cliff); the steps are what is seen."""
    import math
    z0, z1 = STAIR_Z
    steps, balusters = ([], []), []
    for i in range(STEPS):
        top = (i + 1) * RISE
        x = STAIR_X0 + i * GOING
        steps[i % 2].append(((x + GOING / 2, top / 2, (z0 + z1) / 2), (GOING, top, z1 - z0)))
        if i > 0:
            balusters.append(((x + GOING / 2, top + 0.45, z0 + 0.03), (0.035, 0.45, 0.035), "Cylinder"))
    m.merged("Stair Steps", "House_Stair_Steps_A", steps[0], "wood", parent)
    m.merged("Stair Steps Dark", "House_Stair_Steps_B", steps[1], "wood_dark", parent)
    m.merged("Stair Balusters", "House_Stair_Balusters", balusters, "wood_dark", parent)
    angle = math.degrees(math.atan2(Y, RUN))
    a = math.radians(angle)
    length, thick = math.hypot(RUN, Y), 0.1

    def along(frac, lift, name, width, z, comps, layer):
        # A box tilted with the stairs whose lower face is `lift` above the ramp line.
        cx = STAIR_X0 + RUN * frac
        cy = Y * frac
        m.ent(name, (cx - math.sin(a) * (lift + thick / 2), cy + math.cos(a) * (lift + thick / 2), z),
              rot=(0, 0, angle), scale=(length * width, thick if lift < 0 else 1.0, z1 - z0 if lift < 0 else 0.05),
              parent=parent, layer=layer, comps=comps)

    along(0.5, -thick, "Stair Ramp", 1.0, (z0 + z1) / 2,
          [m.box_collider(), {"type": "NavMeshStatic", "fields": {"area": "walkable"}}], "Ground")
    # The guard leaves the first steps open, so the stairs are entered from the side as well.
    ramp_lo = 0.25
    m.ent("Stair Guard", (STAIR_X0 + RUN * (0.5 + ramp_lo / 2) - math.sin(a) * 0.5,
                          Y * (0.5 + ramp_lo / 2) + math.cos(a) * 0.5, z0 + 0.03),
          rot=(0, 0, angle), scale=(length * (1 - ramp_lo), 1.0, 0.05), parent=parent, layer="Ignore Raycast",
          comps=[m.box_collider(), {"type": "NavMeshStatic", "fields": {"area": "obstacle"}}])
    m.ent("Stair Handrail", (STAIR_X0 + RUN * (0.5 + ramp_lo / 2) - math.sin(a) * 0.95,
                             Y * (0.5 + ramp_lo / 2) + math.cos(a) * 0.95, z0 + 0.03),
          rot=(0, 0, angle), scale=(length * (1 - ramp_lo), 0.06, 0.07), parent=parent,
          comps=[m.renderer("Box", "wood_dark", castShadows=False)])
    return STAIR_X0 + RUN


def slab_with_hole(m, name, xs, zs, hole, y_top, thick, material, parent, nav, layer):
    """A slab over xs x zs with a rectangular hole (hx0, hx1, hz0, hz1) reaching its north edge."""
    (x0, x1), (z0, z1) = xs, zs
    hx0, hx1, hz0, hz1 = hole
    pieces = [((x0, x1), (z0, hz0)), ((x0, hx0), (hz0, z1)), ((hx1, x1), (hz0, z1))]
    for k, ((a0, a1), (b0, b1)) in enumerate(pieces):
        if a1 - a0 > 1e-3 and b1 - b0 > 1e-3:
            m.solid(f"{name} {k + 1}", ((a0 + a1) / 2, y_top - thick / 2, (b0 + b1) / 2), (a1 - a0, thick, b1 - b0),
                    material, parent, nav=nav, layer=layer)


def north_wing(m, house):
    bath = m.room("Bathroom", (-10, -3.4), (8, 12), "tiles", parent=house)
    corridor = m.room("Back Corridor", (-3.4, 3.4), (8, 12), "floor_checker", ceiling=False, parent=house)
    store = m.room("Storage", (3.4, 10), (8, 12), "floor_concrete", parent=house)
    top_x = stairs(m, corridor)
    hole = (STAIR_X0, top_x, STAIR_Z[0], STAIR_Z[1])
    # The stairwell: the corridor below sees the landing above through it.
    m.doorway("Back Corridor", "Landing", ((hole[0] + hole[1]) / 2, Y - 0.1, (hole[2] + hole[3]) / 2),
              (hole[1] - hole[0], 0.2, hole[3] - hole[2]))
    slab_with_hole(m, "Back Corridor Ceiling", (-3.4, 3.4), (8, 12), hole, m.WALL_H + 0.2, 0.2, "plaster", corridor,
                   None, "Wall")
    m.wall_x("North Wall Bathroom", -10.1, -3.4, 12, ("wall_tiles", "plaster"), gaps=[m.win(-7.0)], parent=house, rooms=("Bathroom", None))
    m.wall_x("North Wall Corridor", -3.4, 3.4, 12, ("wall_ochre", "plaster"), parent=house, rooms=("Back Corridor", None))
    m.wall_x("North Wall Storage", 3.4, 10.1, 12, ("wall_concrete", "plaster"), gaps=[m.win(7.0)], parent=house, rooms=("Storage", None))
    m.wall_z("West Wall Bathroom", 8, 12, -10, ("plaster", "wall_tiles"), parent=house, rooms=(None, "Bathroom"))
    m.wall_z("East Wall Storage", 8, 12, 10, ("wall_concrete", "plaster"), parent=house, rooms=("Storage", None))
    m.wall_z("Wall Bathroom-Corridor", 8, 12, -3.4, ("wall_tiles", "wall_ochre"), parent=house, rooms=("Bathroom", "Back Corridor"))
    m.wall_z("Wall Corridor-Storage", 8, 12, 3.4, ("wall_ochre", "wall_concrete"), gaps=[9.4], parent=house, rooms=("Back Corridor", "Storage"))
    doors = [m.door("Door_Corridor_Storage", (3.4, 9.4), "z", house)]

    # Bathroom: a bath on claw feet, a basin and a mirror, a cold tiled light.
    m.solid("Bath", (-9.45, 0.3, 10.3), (0.8, 0.6, 1.8), "porcelain", bath, layer="Default", shadows=False)
    m.ent("Bath Water", (-9.45, 0.55, 10.3), scale=(0.66, 0.02, 1.6), parent=bath,
          comps=[m.renderer("Box", "glass_dark", castShadows=False)])
    m.solid("Basin", (-4.3, 0.4, 11.6), (0.6, 0.8, 0.45), "porcelain", bath, layer="Default", shadows=False)
    m.ent("Mirror", (-4.3, 1.5, 11.88), scale=(0.55, 0.7, 0.02), parent=bath,
          comps=[m.renderer("Box", "blade")])
    m.solid("Toilet", (-6.2, 0.22, 11.55), (0.45, 0.45, 0.6), "porcelain", bath, layer="Default", shadows=False)
    m.lamp("Bathroom Lamp", (-6.6, 2.35, 10.0), bath, intensity=0.8, color=(0.8, 0.9, 1.0), flicker=5)

    # Back corridor: a runner along it, a hall table under the arch's lamp.
    m.ent("Corridor Runner", (0.4, 0.005, 9.4), scale=(4.6, 0.01, 0.9), parent=corridor,
          comps=[m.renderer("Box", "carpet_red", castShadows=False)])
    m.solid("Corridor Table", (3.0, 0.5, 8.35), (0.6, 1.0, 0.4), "wood_dark", corridor, layer="Default", shadows=False)
    m.lamp("Corridor Lamp", (1.0, 2.1, 8.12), corridor, kind="wall", intensity=0.6, rng=5.0)

    # Storage: shelving with boxes, crates on the floor, a bare bulb.
    boxes, shelving = [], []
    for i, z in enumerate((8.6, 10.0)):
        # Open shelving: four boards between two sides, boxes on the boards.
        unit = m.ent(f"Storage Shelf {i + 1}", (9.65, 0, z + 0.6), parent=store, comps=[m.NAV_OBSTACLE])
        for k, y in enumerate((0.04, 0.64, 1.24, 1.84)):
            m._panel(f"Storage Shelf {i + 1} Board {k + 1}", (0, y, 0), (0.5, 0.03, 1.2), "wood_crate", unit, into=shelving)
        for side, dz in (("N", 0.585), ("S", -0.585)):
            m._panel(f"Storage Shelf {i + 1} Side {side}", (0, 0.93, dz), (0.5, 1.86, 0.03), "wood_crate", unit,
                     into=shelving)
        boxes += [((9.6, 0.06 + k * 0.6 + 0.15, z + 0.6), (0.42, 0.3, 0.9)) for k in range(3)]
    m.merged("Storage Shelving", "House_Storage_Shelving", [((9.65 + p[0], p[1], 8.6 + 0.6 + p[2]), s_)
                                                            for p, s_ in shelving[:6]] +
             [((9.65 + p[0], p[1], 10.6 + p[2]), s_) for p, s_ in shelving[6:]], "wood_crate", store)
    m.merged("Storage Boxes", "House_Storage_Boxes", boxes, "cardboard", store)
    for i, (x, z, s) in enumerate(((5.0, 11.3, 0.8), (6.0, 11.4, 0.6), (7.6, 11.5, 0.5))):
        m.solid(f"Storage Crate {i + 1}", (x, s / 2, z), (s, s, s), "wood_crate", store, layer="Default", shadows=False)
    m.lamp("Storage Bulb", (6.7, 2.5, 10.0), store, intensity=0.5, rng=6.0, shade="iron")
    return doors


def upper_floor(m, house):
    landing = m.room("Landing", (-3.4, 3.4), (8, 12), "wood", y0=Y, floor=False, parent=house)
    hall = m.room("Upper Corridor", (-3.4, 3.4), (4, 8), "carpet_red", y0=Y, parent=house)
    nursery = m.room("Nursery", (-10, -3.4), (4, 12), "wood", y0=Y, parent=house)
    library = m.room("Library", (3.4, 10), (4, 12), "floor_dark", y0=Y, parent=house)
    hole = (STAIR_X0, STAIR_X0 + RUN, STAIR_Z[0], STAIR_Z[1])
    slab_with_hole(m, "Landing Floor", (-3.4, 3.4), (8, 12), hole, Y, 0.2, "wood", landing, "walkable", "Ground")
    # A rail round the stairwell.
    x0, x1 = hole[0], hole[1]
    m.ent("Landing Rail", ((x0 + x1) / 2, Y + 0.95, STAIR_Z[0] - 0.03), scale=(x1 - x0, 0.06, 0.07), parent=landing,
          comps=[m.renderer("Box", "wood_dark", castShadows=False)])
    m.ent("Landing Rail Guard", ((x0 + x1) / 2, Y + 0.5, STAIR_Z[0] - 0.03), scale=(x1 - x0, 1.0, 0.05),
          parent=landing, layer="Ignore Raycast",
          comps=[m.box_collider(), {"type": "NavMeshStatic", "fields": {"area": "obstacle"}}])
    m.ent("Landing Rail End", (x0 - 0.03, Y + 0.5, (STAIR_Z[0] + STAIR_Z[1]) / 2), scale=(0.05, 1.0, 1.2),
          parent=landing, layer="Ignore Raycast",
          comps=[m.box_collider(), {"type": "NavMeshStatic", "fields": {"area": "obstacle"}}])
    m.merged("Landing Balusters", "House_Landing_Balusters",
             [((x0 + (i + 0.5) * (x1 - x0) / 8, Y + 0.47, STAIR_Z[0] - 0.03), (0.035, 0.47, 0.035), "Cylinder")
              for i in range(8)], "wood_dark", landing)

    # Walls of the upper floor, standing on its surface.
    w = dict(parent=house, y0=Y)
    south = dict(w, outside=-1)  # the sky lies south of these, over the ground floor's roof
    m.wall_x("Upper South Wall Nursery", -10.1, -3.4, 4, ("plaster", "wall_lilac"), gaps=[m.win(-6.7)], rooms=(None, "Nursery"), **south)
    m.wall_x("Upper South Wall Corridor", -3.4, 3.4, 4, ("plaster", "plaster"), gaps=[m.win(0.0)], rooms=(None, "Upper Corridor"), **south)
    m.wall_x("Upper South Wall Library", 3.4, 10.1, 4, ("plaster", "wall_ochre"), gaps=[m.win(6.7)], rooms=(None, "Library"), **south)
    m.wall_x("Upper North Wall Nursery", -10.1, -3.4, 12, ("wall_lilac", "plaster"), gaps=[m.win(-6.7)], rooms=("Nursery", None), **w)
    m.wall_x("Upper North Wall Landing", -3.4, 3.4, 12, ("wall_green", "plaster"), rooms=("Landing", None), **w)
    m.wall_x("Upper North Wall Library", 3.4, 10.1, 12, ("wall_ochre", "plaster"), gaps=[m.win(6.7)], rooms=("Library", None), **w)
    m.wall_z("Upper West Wall", 4, 12, -10, ("plaster", "wall_lilac"), gaps=[m.win(8.0)], rooms=(None, "Nursery"), **w)
    m.wall_z("Upper East Wall", 4, 12, 10, ("wall_ochre", "plaster"), gaps=[m.win(8.0)], rooms=("Library", None), **w)
    m.wall_x("Wall Landing-Corridor", -3.4, 3.4, 8, ("plaster", "wall_green"), gaps=[(1.6, 2.0, 2.4)], rooms=("Upper Corridor", "Landing"), **w)
    m.wall_z("Wall Nursery-Upper", 4, 8, -3.4, ("wall_lilac", "plaster"), gaps=[6.0], rooms=("Nursery", "Upper Corridor"), **w)
    m.wall_z("Wall Nursery-Landing", 8, 12, -3.4, ("wall_lilac", "wall_green"), rooms=("Nursery", "Landing"), **w)
    m.wall_z("Wall Upper-Library", 4, 8, 3.4, ("plaster", "wall_ochre"), gaps=[6.0], rooms=("Upper Corridor", "Library"), **w)
    m.wall_z("Wall Landing-Library", 8, 12, 3.4, ("wall_green", "wall_ochre"), rooms=("Landing", "Library"), **w)
    doors = [m.door("Door_Corridor_Nursery", (-3.4, 6.0), "z", house, y0=Y),
             m.door("Door_Corridor_Library", (3.4, 6.0), "z", house, y0=Y)]

    # Landing: a portrait and a chest, the lamp at the top of the stairs.
    m.ent("Landing Portrait", (1.5, Y + 1.6, 11.88), scale=(0.7, 0.9, 0.04), parent=landing,
          comps=[m.renderer("Box", "frame")])
    m.ent("Landing Portrait Canvas", (1.5, Y + 1.6, 11.86), scale=(0.56, 0.76, 0.02), parent=landing,
          comps=[m.renderer("Box", "enemy_skin")])
    m.lamp("Landing Lamp", (1.4, Y + 2.3, 10.0), landing, intensity=0.7, flicker=7)
    # Upper corridor: a runner and a sconce.
    m.lamp("Upper Corridor Lamp", (-3.22, Y + 1.9, 5.0), hall, kind="wall", intensity=0.5, rng=5.0)

    # Nursery: a cot, a rocking horse, a toy chest of drawers, a wardrobe to hide in.
    cot = Y
    for i, (x, z) in enumerate(((-9.5, 10.3), (-8.3, 10.3), (-9.5, 11.5), (-8.3, 11.5))):
        m.solid(f"Cot Post {i + 1}", (x, cot + 0.45, z), (0.06, 0.9, 0.06), "porcelain", nursery, layer="Default", shadows=False)
    m.solid("Cot Base", (-8.9, cot + 0.35, 10.9), (1.2, 0.08, 1.2), "porcelain", nursery, layer="Default", shadows=False)
    m.solid("Cot Mattress", (-8.9, cot + 0.43, 10.9), (1.1, 0.08, 1.1), "linen", nursery, nav=None, layer="Default", shadows=False)
    m.ent("Rocking Horse", (-6.0, cot + 0.45, 9.5), rot=(0, 30, 0), scale=(0.25, 0.35, 0.8), parent=nursery,
          comps=[m.renderer("Box", "toy_red")])
    m.ent("Rocking Horse Head", (-5.85, cot + 0.8, 9.85), rot=(0, 30, 0), scale=(0.2, 0.3, 0.3), parent=nursery,
          comps=[m.renderer("Box", "toy_red")])
    m.ent("Nursery Rug", (-6.6, cot + 0.005, 8.0), scale=(2.4, 0.01, 2.4), parent=nursery,
          comps=[m.renderer("Cylinder", "carpet_blue", castShadows=False)])
    m.solid("Nursery Side Table", (-8.9, cot + 0.25, 4.6), (0.5, 0.5, 0.5), "wood", nursery, layer="Default", shadows=False)
    chest = m.cabinet("Toy Chest", (-4.0, Y, 10.5), -90, nursery, drawers=3, width=1.1, depth=0.55)
    wardrobe = m.wardrobe("Nursery Wardrobe", (-9.42, Y, 7.0), 90, nursery)
    m.lamp("Nursery Lamp", (-6.7, Y + 2.35, 8.0), nursery, intensity=0.6, color=(0.95, 0.7, 0.8), shade="shade_red",
           flicker=13)

    # Library: shelves of books along two walls, an armchair and a reading lamp.
    books = ([], [], [])
    for i, x in enumerate((4.4, 5.8, 7.2, 8.6)):
        m.solid(f"Bookcase {i + 1}", (x, Y + 1.0, 11.7), (1.3, 2.0, 0.4), "wood_dark", library, layer="Default", shadows=False)
        for k in range(4):
            books[(i + k) % 3].append(((x, Y + 0.3 + k * 0.48, 11.48), (1.16, 0.3, 0.05)))
    for look, parts in zip(("book_red", "book_green", "book_blue"), books):
        m.merged(f"Library Books {look[5:].title()}", f"House_Books_{look[5:].title()}", parts, look, library)
    m.modelled("Library Desk", "table", (7.0, Y, 10.6), 0, library, m.TABLE)
    m.modelled("Library Chair", "chair", (7.2, Y, 9.75), -15, library, m.CHAIR)
    m.solid("Armchair", (8.8, Y + 0.4, 8.2), (0.9, 0.8, 0.9), "carpet_green", library, layer="Default", shadows=False)
    m.solid("Library Table", (8.9, Y + 0.25, 4.6), (0.6, 0.5, 0.5), "wood", library, layer="Default", shadows=False)
    m.lamp("Library Lamp", (6.3, Y + 0.8, 10.5), library, kind="table", intensity=0.8, rng=6.0)
    m.ent("Library Rug", (6.5, Y + 0.005, 7.6), scale=(3.0, 0.01, 2.2), parent=library,
          comps=[m.renderer("Box", "carpet_red", castShadows=False)])
    return doors, chest, wardrobe


def hidden_room(m, house):
    """The escape module's closet as a room of its own (its parts keep their world places)."""
    rid = m.room("Hidden Room", (1.8, 3.3), (6.2, 8.0), "wood", ceiling=False, floor=False, parent=house)
    for e in m.entities:
        if e["name"] in ("Closet Bulb", "Closet Shelf", "Closet Chair", "Closet Side", "Closet Front West",
                         "Closet Front East", "Closet Lintel"):
            e["parent"] = rid
    # The opening behind the sliding panel of the hidden door.
    m.doorway("Living", "Hidden Room", (2.6, 1.1, 6.2), (1.0, 2.2, 0.15))
    m.ent("Closet Photo", (2.6, 1.55, 7.88), scale=(0.3, 0.4, 0.02), parent=rid, comps=[m.renderer("Box", "frame")])
    m.ent("Closet Rug", (2.55, 0.005, 7.1), scale=(1.2, 0.01, 1.4), parent=rid,
          comps=[m.renderer("Box", "carpet_red", castShadows=False)])


def _manager(m):
    e = next(e for e in m.entities if e["name"] == "GameManager")
    return next(c for c in e["components"] if c["type"] == "GameManager")["fields"]


def add_content(level):
    import make_level as m
    m.MATERIALS.update({
        "glass_dark": ("Metal", {"color": [0.15, 0.2, 0.22]}),
        "wood_crate": ("Wood_Crate", {}),
        "book_red": ("Fabric", {"color": [0.5, 0.12, 0.1]}),
        "toy_red": ("Wood_Crate", {"color": [0.75, 0.15, 0.1]}),
        "book_green": ("Fabric", {"color": [0.15, 0.35, 0.2]}),
        "book_blue": ("Fabric", {"color": [0.15, 0.2, 0.45]}),
    })
    house = level.house
    level.doors.extend(north_wing(m, house))
    doors, chest, wardrobe = upper_floor(m, house)
    level.doors.extend(doors)
    hidden_room(m, house)
    for i, p in enumerate(PATROL):
        m.ent(f"Patrol Point {len(m.PATROL) + i + 1}", p, tag="Patrol_Point")
    fields = _manager(m)
    points = dict(SPAWNS)
    points["_House_Inside_Object_Spown_Point"] = chest[2] + [wardrobe[2]] + points["_House_Inside_Object_Spown_Point"]
    for field, pts in points.items():
        for i, p in enumerate(pts):
            pid = m.ent(f"Spawn upper {field.strip('_').split('_')[0].lower()} {i + 1}", p, comps=[{"type": "SpownPoint"}])
            fields[field].append(m.ref(pid))
