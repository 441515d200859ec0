#!/usr/bin/env python3
"""Makes assets/scenes/01_Level.json, the graybox house, and the item templates it spawns.

The house is described here as rooms, walls with doorways, doors, cabinets, lamps, patrol
and spawn points. The JSON is generated: change this script (or a content module) and run it
with --write, then commit what it wrote; CI runs --check.

  make_level.py --write   write the level and the item templates
  make_level.py --check   compare them with the files on disk; exit 1 with a summary if they differ

Content modules: every tools/level/*.py that defines add_content(level) is imported, in sorted
order of file name, and called after the house and its cast are built. `level` (a Level) gives
the ids of the house, its doors, the player and the enemy, a lookup of entities by name or id,
and the builders of this script (level.ent, level.solid, level.renderer, ...); what a module
adds gets the next ids, so the ids of everything before it stay as they are.
"""
import argparse
import difflib
import importlib.util
import json
import math
import os
import sys

from level import days_ui
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level import models  # noqa: E402
from level import rooms  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "scenes", "01_Level.json")

WALL_H = 3.0
WALL_T = 0.2
DOOR_W = 1.2
DOOR_H = 2.2

entities = []
next_id = [1]


def ent(name, pos=(0, 0, 0), rot=None, scale=None, comps=None, parent=0, tag=None, layer=None, active=True):
    eid = next_id[0]
    next_id[0] += 1
    e = {"id": eid, "name": name}
    if tag:
        e["tag"] = tag
    if layer:
        e["layer"] = layer
    if not active:
        e["active"] = False
    if parent:
        e["parent"] = parent
    e["position"] = [round(v, 4) for v in pos]
    if rot is not None:
        e["rotation"] = [round(v, 4) for v in rot]
    if scale is not None:
        e["scale"] = [round(v, 4) for v in scale]
    e["components"] = comps or []
    entities.append(e)
    return eid


def ref(eid):
    return {"entity": eid}


# The level's looks, as a material file plus overrides of its colour or glow.
MATERIALS = {
    "wood": ("Wood_Floor", {}),
    "tiles": ("Tiles", {}),
    "metal": ("Metal", {}),
    "plaster": ("Plaster_Wall", {}),
    "wallpaper": ("Wallpaper_Wall", {}),
    "fabric": ("Fabric", {}),
    "rust": ("Rust", {}),
    "lamp": ("Lamp_Glow", {}),
    "sky": ("Moon_Window", {}),
    "frame": ("Wood_Crate", {"color": [0.4, 0.35, 0.3]}),
    "door": ("Wood_Crate", {"color": [0.55, 0.38, 0.25]}),
    "wood_dark": ("Wood_Crate", {"color": [0.35, 0.24, 0.16]}),
    "brass": ("Metal", {"color": [0.8, 0.62, 0.25]}),
    "blade": ("Metal", {"color": [0.75, 0.75, 0.78]}),
    "gun": ("Metal", {"color": [0.2, 0.2, 0.22]}),
    "item": ("Metal", {"color": [0.9, 0.75, 0.2]}),
    "enemy_cloth": ("Fabric", {"color": [0.18, 0.16, 0.15]}),
    "enemy_skin": ("Plaster_Wall", {"color": [0.55, 0.45, 0.4]}),
    "enemy_mask": ("Plaster_Wall", {"color": [0.92, 0.9, 0.82]}),
    # Each room's own walls and floor, so a player knows where they are.
    "wall_rose": ("Wallpaper_Wall", {"color": [0.95, 0.62, 0.6]}),
    "wall_green": ("Wallpaper_Wall", {"color": [0.6, 0.78, 0.55]}),
    "wall_blue": ("Wallpaper_Wall", {"color": [0.55, 0.66, 0.95]}),
    "wall_ochre": ("Wallpaper_Wall", {"color": [1.0, 0.82, 0.5]}),
    "wall_lilac": ("Wallpaper_Wall", {"color": [0.8, 0.65, 0.9]}),
    "wall_tiles": ("Tiles_Wall", {}),
    "wall_brick": ("Brick", {}),
    "wall_concrete": ("Concrete", {}),
    "floor_checker": ("Tiles", {"color": [0.55, 0.52, 0.48]}),
    "floor_green": ("Tiles", {"color": [0.55, 0.75, 0.6]}),
    "floor_dark": ("Wood_Floor", {"color": [0.55, 0.4, 0.3]}),
    "floor_concrete": ("Concrete", {}),
    "carpet_red": ("Carpet", {}),
    "carpet_blue": ("Carpet", {"color": [0.3, 0.38, 0.75]}),
    "carpet_green": ("Carpet", {"color": [0.35, 0.6, 0.35]}),
    "shade": ("Lamp_Shade", {}),
    "shade_red": ("Lamp_Shade", {"color": [0.9, 0.35, 0.3]}),
    "porcelain": ("Plaster_Wall", {"color": [0.96, 0.96, 0.94]}),
    "linen": ("Fabric", {"color": [0.85, 0.82, 0.75]}),
    "iron": ("Metal", {"color": [0.22, 0.2, 0.2]}),
    "cardboard": ("Wood_Crate", {"color": [0.7, 0.55, 0.35]}),
    "bulb": ("Lamp_Glow", {}),
    "drape": ("Fabric", {"color": [0.45, 0.08, 0.08]}),
}


def renderer(mesh, material, **extra):
    base, overrides = MATERIALS[material]
    f = {"mesh": mesh, "material": base}
    f.update(overrides)
    f.update(extra)
    return {"type": "MeshRenderer", "fields": f}


def box_collider(size=(1, 1, 1), center=(0, 0, 0), trigger=False):
    return {"type": "BoxCollider", "fields": {"size": list(size), "center": list(center), "isTrigger": trigger}}


def solid(name, center, size, material, parent=0, nav="obstacle", layer="Wall", mesh="Box", tag=None, shadows=True):
    """A static box: drawn, collided with, and fed to the navmesh."""
    comps = [renderer(mesh, material, **({} if shadows else {"castShadows": False})), box_collider()]
    if nav:
        comps.append({"type": "NavMeshStatic", "fields": {"area": nav}})
    return ent(name, center, scale=size, comps=comps, parent=parent, layer=layer, tag=tag)


def _gap(g):
    """A doorway: its centre, or (centre, width, height); a window also has its sill height:
    (centre, width, top, sill)."""
    if isinstance(g, (tuple, list)):
        return g[0], g[1], g[2] if len(g) > 2 else DOOR_H, g[3] if len(g) > 3 else 0.0
    return g, DOOR_W, DOOR_H, 0.0


def _wall(name, a0, a1, fixed, along_x, material, gaps, parent, y0=0.0, outside=None, rooms=None):
    """`material` is one look, or a pair: the face towards the lower coordinate, then the other;
    a pair makes the wall two half-thickness boxes, one papered for each room.
    rooms: (the room on the lower side, the room on the other), either None for outside. Each
    half goes under the room it faces (an outer wall's both halves under the room inside), and
    every doorway between two rooms gets a "Doorway <lower> | <other>" marker."""
    # Only outer walls shape the moonlight that comes in at the windows; inner ones cast nothing.
    shadows = not name.startswith(("Wall ", "Upper Wall "))
    low, high = rooms or (None, None)
    # By name: a room of the wing beyond may not be made yet (resolved by place_in_rooms).
    inside = low or high
    faces_room = (low or inside, high or inside)

    def under(eid, room_name):
        if room_name:
            IN_ROOM.append((eid, room_name))
        return eid

    # Of two halves, the one towards the room casts the wall's shadow (only outer walls cast):
    # its face against the other half then looks out at the moon, and its room face is away
    # from it. Every other face two halves share is left out, as nobody sees it.
    caster = 1 if low is None and high else 0
    axis = "Z" if along_x else "X"

    def place(name_, lo, hi, b, t):
        mid, length = (lo + hi) / 2, hi - lo
        faces = [(material, 0.0, WALL_T)] if isinstance(material, str) else \
            [(material[0], -WALL_T / 4, WALL_T / 2), (material[1], WALL_T / 4, WALL_T / 2)]
        for k, (mat, off, thick) in enumerate(faces):
            f = fixed + off
            center = (mid, y0 + (b + t) / 2, f) if along_x else (f, y0 + (b + t) / 2, mid)
            size = (length, t - b, thick) if along_x else (thick, t - b, length)
            casts = shadows and k == caster
            mesh = "Box" if len(faces) == 1 or casts else f"Box Open {'+' if k == 0 else '-'}{axis}"
            if k == 0:
                eid = under(solid(name_ if len(faces) == 1 else f"{name_} A", center, size, mat, parent,
                                  shadows=casts, mesh=mesh), faces_room[0])
                if len(faces) == 2:
                    # The first half's collider spans the whole thickness; the second half is only seen.
                    for c in entities[-1]["components"]:
                        if c["type"] == "BoxCollider":
                            c["fields"]["size"] = [1, 1, 2] if along_x else [2, 1, 1]
                            c["fields"]["center"] = [0, 0, 0.5] if along_x else [0.5, 0, 0]
            else:
                under(ent(f"{name_} B", center, scale=size, parent=parent, layer="Wall",
                          comps=[renderer(mesh, mat, **({} if casts else {"castShadows": False}))]), faces_room[1])

    cur = a0
    n = 0
    for g in sorted((_gap(g) for g in gaps), key=lambda t: t[0]):
        c, w, h, sill = g
        lo, hi = c - w / 2, c + w / 2
        if lo > cur:
            place(f"{name} {n}", cur, lo, 0, WALL_H)
            n += 1
        place(f"{name} Lintel {n}", lo, hi, h, WALL_H)
        if sill > 0:
            place(f"{name} Sill {n}", lo, hi, 0, sill)
            first = next_id[0]
            window(f"{name} Window {n}", c, w, sill + y0, h + y0, fixed, along_x, parent, outside)
            for eid in range(first, next_id[0]):
                under(eid, inside)
        elif low and high:
            centre = (c, y0 + h / 2, fixed) if along_x else (fixed, y0 + h / 2, c)
            doorway(low, high, centre, (w, h, WALL_T) if along_x else (WALL_T, h, w))
        cur = hi
    if cur < a1:
        place(f"{name} {n}", cur, a1, 0, WALL_H)


DOORWAYS = []  # (room, room, centre, size) of every opening between two rooms
HOUSE = [0]  # the house entity, once made
IN_ROOM = []  # (entity id, room name): walls that go under their room once every room exists


def doorway(a, b, centre, size):
    """A marker of an opening between rooms a and b (a door's, an arch's, a stairwell's): an
    empty entity "Doorway <a> | <b>" under the house whose position and scale are the opening's
    box. A door that closes it stands in the same place (its frame's hinge at one side)."""
    DOORWAYS.append((a, b, centre, size))
    return ent(f"Doorway {a} | {b}", centre, scale=size, parent=HOUSE[0])


WIN_W, WIN_TOP, WIN_SILL = 1.4, 2.1, 0.9


def win(c):
    return (c, WIN_W, WIN_TOP, WIN_SILL)


def window(name, c, w, sill, top, fixed, along_x, parent, outside=None):
    """A window frame with the night sky behind it; the moon shines in through the gap."""
    mid_y = (sill + top) / 2
    h = top - sill
    if along_x:
        at = lambda a, y, off=0.0: (a, y, fixed + off)
        size = lambda sa, sy, sd: (sa, sy, sd)
    else:
        at = lambda a, y, off=0.0: (fixed + off, y, a)
        size = lambda sa, sy, sd: (sd, sy, sa)
    # Outside the house: away from the middle unless the wall says which side (+1 or -1).
    out = 0.6 * (outside if outside else (1 if fixed > 0 else -1))
    # Mullion and transom as one mesh, shared by every window facing the same way.
    merged(f"{name} Frame", f"House_Window_{'X' if along_x else 'Z'}_{_key(w, h)}",
           [((0, 0, 0), size(0.06, h, 0.08)), ((0, 0.15, 0), size(w, 0.06, 0.08))], "frame", parent,
           pos=at(c, mid_y), shadows=True)
    # Glass keeps the player in without stopping the moonlight.
    ent(f"{name} Glass", at(c, mid_y), scale=size(w, h, 0.02), parent=parent, layer="Wall",
        comps=[box_collider()])
    ent(f"{name} Sky", at(c, mid_y, out), scale=size(w + 1.0, h + 1.0, 0.02), parent=parent,
        comps=[renderer("Box", "sky", castShadows=False)])


def wall_x(name, x0, x1, z, material, gaps=(), parent=0, y0=0.0, outside=None, rooms=None):
    """A wall along X at depth z, from x0 to x1, with doorways, standing on the floor at y0;
    rooms: the room south of it (lower z) and the one north, None for outside."""
    _wall(name, x0, x1, z, True, material, gaps, parent, y0, outside, rooms)


def wall_z(name, z0, z1, x, material, gaps=(), parent=0, y0=0.0, outside=None, rooms=None):
    """A wall along Z at x, from z0 to z1, with doorways, standing on the floor at y0;
    rooms: the room west of it (lower x) and the one east, None for outside."""
    _wall(name, z0, z1, x, False, material, gaps, parent, y0, outside, rooms)


UPPER_Y = 3.3  # the upper floor's surface

ITEMS = {
    # group: (templates, spawn points as (x, y, z)); the north wing and the upper floor add
    # theirs (tools/level/house_upper.py), the cabinets add one in each drawer.
    "big": (["Saw", "Crowbar"],
            [(-4.2, 0.05, -0.8), (2.6, 0.05, -7.2), (9.3, 0.05, -1.0), (2.6, 0.05, 1.0), (5.2, 0.05, 2.0)]),
    "small": (["PadLockKey", "Code", "Remote", "Screwdriver", "Safe Lock Key"],
              [(-7.3, 0.05, -6.8), (-6.0, 0.85, 5.5), (8.6, 0.85, 6.2), (-9.6, 0.95, 3.0), (8.1, 0.95, -7.25),
               (0.5, 0.56, 6.72), (-1.5, 0.05, -1.2), (2.0, 0.05, 3.0)]),
    "inside": (["lever", "Battery", "Display", "Keypad", "Wire", "Bomb Code"],
               [(-8.0, 0.05, -2.2), (1.0, 0.05, -6.0), (7.5, 0.05, 5.0), (-5.0, 0.05, 2.0), (4.2, 0.05, -6.8)]),
    "shotgun": (["Shotgun"], [(-5.2, 0.05, 7.0), (9.0, 0.05, 3.0), (-2.0, 0.05, -7.0)]),
}

# On free floor, at least an arm's length from furniture; one or more in every room.
PATROL = [(-6.0, 0, -3.0), (-5.8, 0, -5.8), (0.0, 0, -4.0), (2.0, 0, -6.8), (8.4, 0, -1.2), (8.5, 0, -6.0),
          (-6.5, 0, 3.0), (-7.6, 0, 6.6), (0.0, 0, 3.5), (-1.5, 0, 5.6), (6.5, 0, 3.0), (8.0, 0, 4.6)]

ITEM_LOOK = {"Saw": ((0.7, 0.08, 0.15), "metal"), "Crowbar": ((0.08, 0.08, 0.7), "rust"),
             "Shotgun": ((0.1, 0.12, 0.9), "gun"), "lever": ((0.06, 0.06, 0.5), "metal")}


def item_templates():
    """One template per item, named exactly as the item: {file path: text}."""
    out = {}
    names = sorted({n for group in ITEMS.values() for n in group[0]})
    for name in names:
        size, material = ITEM_LOOK.get(name, ((0.18, 0.1, 0.14), "item"))
        doc = {"entities": [{
            "id": 1, "name": name, "tag": "Pick_Up", "layer": "Item",
            "components": [
                {"type": "BoxCollider", "fields": {"size": list(size), "center": [0, size[1] / 2, 0]}},
                {"type": "Rigidbody", "fields": {"mass": 0.6, "collisionDetection": 1}},
            ]}, {
            "id": 2, "name": "Model", "parent": 1, "position": [0, size[1] / 2, 0], "scale": list(size),
            "components": [renderer("Box", material)]}, {
            # The glint that shows where an item lies.
            "id": 3, "name": "Marker", "parent": 1, "position": [0, size[1] / 2, 0],
            "components": [{"type": "ParticleSystem", "fields": {"emitterFile": "item_marker"}}]}]}
        doc["entities"][1] = models.item_model(name) or doc["entities"][1]
        out[os.path.join("assets", "templates", name + ".json")] = json.dumps(doc, indent=1) + "\n"
    return out


def cast(house, doors):
    # Patrol points: one stands in the player's start room.
    for i, p in enumerate(PATROL):
        ent(f"Patrol Point {i + 1}", p, tag="Patrol_Point")
    # Spawn points and the four placement groups.
    groups = {}
    drawers = [p for _, _, pts in CABINETS for p in pts]
    for group, (templates, points) in ITEMS.items():
        if group == "inside":
            points = drawers + list(points)
        ids = [ent(f"Spawn {group} {i + 1}", p, comps=[{"type": "SpownPoint"}]) for i, p in enumerate(points)]
        groups[group] = (templates, ids)
    # A point listed in two groups receives one object at most.
    big_t, big_p = groups["big"]
    groups["big"] = (big_t, big_p + [groups["shotgun"][1][0]])

    ui = build_ui()

    # The player: body, footsteps and the one camera that is both main and the player's.
    player = ent("Player", (-7.2, 0.02, -4.5), rot=(0, 60, 0), tag="Player", layer="Player", comps=[
        {"type": "CharacterBody", "fields": {"height": 1.7, "radius": 0.32, "center": [0, 0.85, 0],
                                             "stepOffset": 0.3, "slopeLimit": 45, "skinWidth": 0.04}},
        {"type": "Movement", "fields": {"MoveSpeed": 2.2, "RunSpeed": 4.2, "CrouchSpeed": 1.1,
                                        "Set_Capsule_Collider_Height_Crouch": 0.8, "_Defult_Gravity": -19.6,
                                        "Walk_Bob_Speed": 10, "Walk_Bob_Amount": 0.04, "Crouch_Bob_Speed": 7,
                                        "Crouch_Bob_Amount": 0.02, "Run_Bob_Speed": 14, "Run_Bob_Amount": 0.07,
                                        "s_Attack_Clip": "axe_hit"}},
        {"type": "AudioSource", "fields": {"clip": "footsteps_loop", "loop": True, "volume": 0.55}},
    ])
    camera = ent("Main Camera", (0, 1.7, 0), parent=player, tag="MainCamera", comps=[
        {"type": "Camera", "fields": {"fieldOfView": 65, "nearClip": 0.05, "farClip": 40,
                                      "clearColor": [0.01, 0.01, 0.02, 1]}}])
    ent("Controls", comps=[
        {"type": "Cross_Input", "fields": {"_MouseSensitivity": 5, "isRun": False, "isMobile": False,
                                           "c_JoyStick": ref(ui["joystick"])}},
        {"type": "TouchPad"}])

    # The enemy: the modelled figure with its axe (assets/models/enemy.glb).
    enemy = ent("Enemy", (7.5, 0.0, 5.5), rot=(0, 200, 0), tag="Enemy", layer="Enemy", comps=[
        {"type": "AI_BASE_CLASS", "fields": {"_Value": {"asset": "AI_VALUE"}}},
        {"type": "Apply_AI"},
        {"type": "Animator", "fields": {"controller": "enemy"}},
        {"type": "CapsuleCollider", "fields": {"height": 2.2, "radius": 0.35, "center": [0, 1.1, 0]}},
        {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
    ])
    models.enemy_model(ent, enemy)

    # The game manager with the waking timeline and the intro's audio source.
    ent("GameManager", comps=[
        {"type": "GameManager", "fields": {
            "c_Slider": ref(ui["slider"]), "c_DropDown": ref(ui["dropdown"]), "Defult_Sensitivity": 5,
            "s_CutScenes": {"asset": "CutScenes"}, "CutSceneBG": ref(ui["intro_bg"]), "CutSceneText": ref(ui["intro_text"]),
            "g_All_Ui": ref(ui["main"]), "Available_Days": 2, "Day": 1,
            "g_GameOver": ref(ui["game_over"]), "g_GameOver_Text": ref(ui["game_over_text"]),
            "c_Game_Over_BG": ref(ui["game_over"]), "_Get_Extra_Life_By_Ad": 2, "g_Extra_Life_Ui": ref(ui["extra_life"]),
            "_Big_Object_Spown_Point": [ref(i) for i in groups["big"][1]],
            "_Big_Object": [{"template": t} for t in groups["big"][0]],
            "_Small_Object_Spown_Point": [ref(i) for i in groups["small"][1]],
            "_Small_Object": [{"template": t} for t in groups["small"][0]],
            "_House_Inside_Object_Spown_Point": [ref(i) for i in groups["inside"][1]],
            "_House_Inside_Objects": [{"template": t} for t in groups["inside"][0]],
            "_Shotgun_Spown_Point": [ref(i) for i in groups["shotgun"][1]],
            "_Shotgun": [{"template": t} for t in groups["shotgun"][0]],
            "_Main_UI": ref(ui["main"]), "_Blood_Spot": ref(ui["blood"])}},
        {"type": "TimelinePlayer", "fields": {"timeline": "waking"}},
        {"type": "AudioSource", "fields": {"volume": 0.9}},
    ])
    ent("Ad_Manager", comps=[{"type": "Ad_Manager"}])
    return player, enemy


def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                                               "pivot": list(pivot), "anchoredPosition": list(pos),
                                               "sizeDelta": list(size)}}


def image(color, sprite=None, raycast=False, **extra):
    f = {"color": list(color), "raycastTarget": raycast}
    if sprite:
        f["sprite"] = sprite
    f.update(extra)
    return {"type": "Image", "fields": f}


def label(text, size, color=(1, 1, 1, 1), align="MiddleCenter", bold=False):
    return {"type": "TextLabel", "fields": {"text": text, "fontSize": size, "color": list(color),
                                           "alignment": align, "bold": bold}}


def build_ui():
    ui = {}
    canvas = ent("Canvas", layer="UI", comps=[
        {"type": "Canvas", "fields": {"referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}},
        rect((0, 0), (1, 1))])
    main = ent("Main_UI", parent=canvas, layer="UI", comps=[rect((0, 0), (1, 1))])
    ui["main"] = main
    ent("Crosshair", parent=main, layer="UI", comps=[rect((0.5, 0.5), (0.5, 0.5), size=(6, 6)),
                                                     image((1, 1, 1, 0.7), "circle")])
    # Settings corner: look sensitivity and graphics quality.
    panel = ent("Settings Panel", parent=main, layer="UI", comps=[
        rect((1, 1), (1, 1), pos=(-20, -20), size=(300, 120), pivot=(1, 1)), image((0, 0, 0, 0.45), "rounded_panel")])
    ent("Sensitivity Label", parent=panel, layer="UI", comps=[
        rect((0, 1), (1, 1), pos=(0, -18), size=(-20, 24)), label("Look sensitivity", 18, align="MiddleLeft")])
    fill = ent("Slider Fill", parent=panel, layer="UI", comps=[
        rect((0, 0), (0.5, 1)), image((0.75, 0.1, 0.1, 0.9))])
    handle = ent("Slider Handle", parent=panel, layer="UI", comps=[
        rect((0.5, 0.5), (0.5, 0.5), size=(18, 28)), image((0.9, 0.9, 0.9, 1), "circle")])
    slider = ent("Sensitivity Slider", parent=panel, layer="UI", comps=[
        rect((0, 1), (1, 1), pos=(0, -52), size=(-30, 16)), image((1, 1, 1, 0.25), raycast=True),
        {"type": "Slider", "fields": {"minValue": 0.5, "maxValue": 15, "value": 5,
                                      "fillRect": ref(fill), "handleRect": ref(handle)}}])
    # Children of the slider so they follow its rectangle.
    for e in entities:
        if e["id"] in (fill, handle):
            e["parent"] = slider
    ui["slider"] = slider
    caption = ent("Quality Caption", parent=panel, layer="UI", comps=[
        rect((0, 0), (1, 0), pos=(0, 22), size=(-20, 26)), label("High", 18)])
    dropdown = ent("Quality Dropdown", parent=panel, layer="UI", comps=[
        rect((0, 0), (1, 0), pos=(0, 22), size=(-20, 30)), image((1, 1, 1, 0.15), "rounded_panel", raycast=True),
        {"type": "Dropdown", "fields": {"options": ["Very Low", "Low", "Medium", "High", "Very High", "Ultra"],
                                        "value": 3, "captionText": ref(caption)}}])
    for e in entities:
        if e["id"] == caption:
            e["parent"] = dropdown
    ui["dropdown"] = dropdown
    # The touch scheme's movement stick (only read when the controls are set to mobile).
    knob = ent("Joystick Knob", parent=main, layer="UI", comps=[
        rect((0.5, 0.5), (0.5, 0.5), size=(70, 70)), image((1, 1, 1, 0.6), "joystick_knob")])
    stick = ent("Joystick", parent=main, layer="UI", comps=[
        rect((0, 0), (0, 0), pos=(150, 150), size=(180, 180)), image((1, 1, 1, 0.35), "joystick_base", raycast=True),
        {"type": "Joystick", "fields": {"handleRange": 1, "deadZone": 0.05, "handle": ref(knob)}}])
    for e in entities:
        if e["id"] == knob:
            e["parent"] = stick
    ui["joystick"] = stick
    # The touch scheme's keys (and the pause panel) come from tools/level/frontend.py.
    ui["message"] = ent("Message Text", parent=main, layer="UI", comps=[
        rect((0.5, 0), (0.5, 0), pos=(0, 120), size=(900, 40)), label("", 24)])
    # The intro: black cover and the day text.
    ui["intro_bg"] = ent("CutScene BG", parent=canvas, layer="UI", comps=[rect((0, 0), (1, 1)), image((0, 0, 0, 1))])
    ui["intro_text"] = ent("CutScene Text", parent=canvas, layer="UI", comps=[
        rect((0.5, 0.5), (0.5, 0.5), size=(800, 120)), label("Day 1", 72, (0.85, 0.1, 0.08, 0), bold=True)])
    days_ui.build(sys.modules[__name__], canvas, ui)
    return ui


def _house_last(ents):
    """The house's own entities after everything else (ids unchanged): scripts and tests that
    look up the game manager, the player or the enemy by type then pass few entities first."""
    by_id = {e["id"]: e for e in ents}
    house = next((e["id"] for e in ents if e["name"] == "House" and not e.get("parent")), None)

    def in_house(e):
        while e.get("parent"):
            if e["parent"] == house:
                return True
            e = by_id[e["parent"]]
        return e["id"] == house

    return [e for e in ents if not in_house(e)] + [e for e in ents if in_house(e)]


def level_text():
    doc = {
        "scene": "01_Level",
        "settings": {
            "navigation": {"agentHeight": 2.0, "agentRadius": 0.35, "agentMaxClimb": 0.3, "agentMaxSlope": 45,
                           "cellSize": 0.15, "cellHeight": 0.1},
            "render": {"ambient": [0.05, 0.05, 0.07], "fogColor": [0.02, 0.02, 0.035], "fogStart": 2.0,
                       "fogEnd": 18.0, "skyColor": [0.01, 0.01, 0.02]},
        },
        "entities": _house_last(entities),
    }
    return json.dumps(doc, indent=1) + "\n"


ROOMS = {}  # name: (room entity id, (x0, x1), (z0, z1), floor height)


def room(name, xs, zs, floor_mat, y0=0.0, ceiling=True, floor=True, parent=0):
    """A room: the parent entity "Room <name>" of its floor, ceiling, furniture and lamps, with a
    child "<name> Bounds" whose position and scale are the room's box (for culling by room)."""
    (x0, x1), (z0, z1) = xs, zs
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    rid = ent(f"Room {name}", parent=parent)
    ent(f"{name} Bounds", (cx, y0 + WALL_H / 2 + 0.05, cz), scale=(x1 - x0, WALL_H + 0.3, z1 - z0), parent=rid)
    if floor:
        solid(f"{name} Floor", (cx, y0 - 0.1, cz), (x1 - x0, 0.2, z1 - z0), floor_mat, rid, nav="walkable",
              layer="Ground", shadows=y0 > 0)
    if ceiling:
        solid(f"{name} Ceiling", (cx, y0 + WALL_H + 0.1, cz), (x1 - x0, 0.2, z1 - z0), "plaster", rid, nav=None,
              layer="Wall")
    ROOMS[name] = (rid, xs, zs, y0)
    return rid


def room_of(name):
    return ROOMS[name][0]


def lamp(name, pos, parent, kind="pendant", intensity=1.0, rng=7.0, color=(1.0, 0.72, 0.45), flicker=None,
         shade="shade"):
    """A lamp with its fitting and shade; the light sits at the bulb. kind: "pendant" (hangs from
    the ceiling above pos, pos is the bulb), "table" (pos is the table top), "wall" (a sconce,
    pos is the bulb; its shade is round, so it needs no facing).
    flicker: None, or the seed of a Lamp_Flicker."""
    x, y, z = pos
    root = ent(name, parent=parent)
    if kind == "pendant":
        top = (UPPER_Y if y > UPPER_Y else 0.0) + WALL_H  # the ceiling over the bulb
        cord = top - (y + 0.12)
        # The ceiling rose and the cord: one mesh per drop length.
        merged(f"{name} Fitting", f"House_Pendant_{_key(cord)}",
               [((0, cord / 2 - 0.02, 0), (0.14, 0.02, 0.14), "Cylinder"), ((0, 0, 0), (0.015, cord / 2, 0.015), "Cylinder")],
               "iron", root, pos=(x, y + 0.12 + cord / 2, z))
        ent(f"{name} Shade", (x, y + 0.05, z), scale=(0.42, 0.08, 0.42), parent=root,
            comps=[renderer("Cylinder", shade, castShadows=False)])
        bulb_at = (x, y - 0.04, z)
    elif kind == "table":
        ent(f"{name} Base", (x, y + 0.015, z), scale=(0.16, 0.015, 0.16), parent=root, comps=[renderer("Cylinder", "brass", castShadows=False)])
        ent(f"{name} Stem", (x, y + 0.17, z), scale=(0.025, 0.15, 0.025), parent=root, comps=[renderer("Cylinder", "brass", castShadows=False)])
        ent(f"{name} Shade", (x, y + 0.38, z), scale=(0.3, 0.1, 0.3), parent=root,
            comps=[renderer("Cylinder", shade, castShadows=False)])
        bulb_at = (x, y + 0.33, z)
    else:  # wall sconce: a bracket and a small shade
        ent(f"{name} Bracket", (x, y - 0.12, z), scale=(0.06, 0.2, 0.06), parent=root, comps=[renderer("Box", "brass", castShadows=False)])
        ent(f"{name} Shade", (x, y + 0.02, z), scale=(0.22, 0.07, 0.22), parent=root,
            comps=[renderer("Cylinder", shade, castShadows=False)])
        bulb_at = (x, y - 0.02, z)
    bulb = ent(f"{name} Bulb", bulb_at, scale=(0.08, 0.04, 0.08), parent=root,
               comps=[renderer("Cylinder", "bulb", emission=[1.0, 0.75, 0.45], castShadows=False)])
    comps = [{"type": "Light", "fields": {"type": "point", "color": list(color), "intensity": intensity,
                                          "range": rng, "shadows": False}}]
    if flicker is not None:
        comps.append({"type": "Lamp_Flicker", "fields": {"g_Bulb": ref(bulb), "_Seed": flicker}})
    ent(f"{name} Light", bulb_at, parent=root, comps=comps)
    return root


def build():
    """The ground floor of the house: nine rooms and the cast's places. The north wing and the
    upper floor come from tools/level/house_upper.py."""
    moon = ent("Moonlight", (0, 10, 0), rot=(50, -30, 0), comps=[
        {"type": "Light", "fields": {"type": "directional", "color": [0.45, 0.55, 0.8], "intensity": 0.2, "shadows": True}}])
    house = ent("House")
    HOUSE[0] = house
    room("Bedroom", (-10, -3.4), (-8, 0), "wood", parent=house)
    room("Hall", (-3.4, 3.4), (-8, 0), "floor_checker", parent=house)
    room("Garage", (3.4, 10), (-8, 0), "floor_concrete", parent=house)
    room("Kitchen", (-10, -3.4), (0, 8), "floor_green", parent=house)
    room("Living", (-3.4, 3.4), (0, 8), "wood", parent=house)
    room("Study", (3.4, 10), (0, 8), "floor_dark", parent=house)
    # Outer walls, papered per room inside: the main door in the south wall of the hall, the
    # shutter in the garage's east wall.
    wall_x("South Wall Bedroom", -10.1, -3.4, -8, ("plaster", "wall_rose"), gaps=[win(-8.0), win(-5.4)], parent=house, rooms=(None, "Bedroom"))
    wall_x("South Wall Hall", -3.4, 3.4, -8, ("plaster", "plaster"), gaps=[(0, 1.4, 2.4), win(2.2)], parent=house, rooms=(None, "Hall"))
    wall_x("South Wall Garage", 3.4, 10.1, -8, ("plaster", "wall_brick"), gaps=[win(6.8)], parent=house, rooms=(None, "Garage"))
    wall_z("West Wall Bedroom", -8, 0, -10, ("plaster", "wall_rose"), gaps=[win(-5.0)], parent=house, rooms=(None, "Bedroom"))
    wall_z("West Wall Kitchen", 0, 8, -10, ("plaster", "wall_tiles"), gaps=[win(2.0)], parent=house, rooms=(None, "Kitchen"))
    wall_z("East Wall Garage", -8, 0, 10, ("wall_brick", "plaster"), gaps=[(-4, 3.0, 2.6)], parent=house, rooms=("Garage", None))
    wall_z("East Wall Study", 0, 8, 10, ("wall_blue", "plaster"), gaps=[win(5.0)], parent=house, rooms=("Study", None))
    # The north wall now opens onto the north wing: a door to the bathroom, an arch to the back corridor.
    wall_x("Wall Kitchen-Bathroom", -10, -3.4, 8, ("wall_tiles", "wall_tiles"), gaps=[-6.2], parent=house, rooms=("Kitchen", "Bathroom"))
    wall_x("Wall Living-Corridor", -3.4, 3.4, 8, ("wall_green", "wall_ochre"), gaps=[-2.5], parent=house, rooms=("Living", "Back Corridor"))
    wall_x("Wall Study-Storage", 3.4, 10.1, 8, ("wall_blue", "wall_concrete"), parent=house, rooms=("Study", "Storage"))
    # Inner walls with doorways.
    wall_z("Wall Bedroom-Hall", -8, 0, -3.4, ("wall_rose", "plaster"), gaps=[-4], parent=house, rooms=("Bedroom", "Hall"))
    wall_z("Wall Kitchen-Living", 0, 8, -3.4, ("wall_tiles", "wall_green"), gaps=[4], parent=house, rooms=("Kitchen", "Living"))
    wall_z("Wall Hall-Garage", -8, 0, 3.4, ("plaster", "wall_brick"), gaps=[-4], parent=house, rooms=("Hall", "Garage"))
    wall_z("Wall Living-Study", 0, 8, 3.4, ("wall_green", "wall_blue"), gaps=[4], parent=house, rooms=("Living", "Study"))
    wall_x("Wall Bedroom-Kitchen", -10, -3.4, 0, ("wall_rose", "wall_tiles"), gaps=[-6.7], parent=house, rooms=("Bedroom", "Kitchen"))
    wall_x("Wall Hall-Living", -3.4, 3.4, 0, ("plaster", "wall_green"), gaps=[0], parent=house, rooms=("Hall", "Living"))
    wall_x("Wall Garage-Study", 3.4, 10, 0, ("wall_brick", "wall_blue"), gaps=[6.7], parent=house, rooms=("Garage", "Study"))

    # Lamps: a few warm pools of light in a dark house; the hall's and the garage's are failing.
    lamp("Bedroom Lamp", (-9.68, 0.6, -4.45), room_of("Bedroom"), kind="table", intensity=0.8, rng=5.0)
    lamp("Kitchen Lamp", (-6.7, 2.3, 4), room_of("Kitchen"), intensity=1.1)
    lamp("Study Lamp", (8.75, 0.8, 6.5), room_of("Study"), kind="table", intensity=0.9, rng=6.0)
    lamp("Hall Lamp", (0, 2.3, -4), room_of("Hall"), intensity=0.7, flicker=3)
    lamp("Living Lamp", (-3.22, 1.9, 6.6), room_of("Living"), kind="wall", intensity=0.6, rng=5.5, shade="shade_red")
    # The big room's own light over the rug; short-ranged, as a lamp's light passes through walls.
    lamp("Living Pendant", (0, 2.3, 3.6), room_of("Living"), intensity=0.8, rng=5.0)
    lamp("Garage Lamp", (6.7, 2.4, -5.5), room_of("Garage"), intensity=0.5, rng=6.0, color=(0.8, 0.9, 1.0), flicker=11)

    furniture()
    doors = [door("Door_Bedroom_Hall", (-3.4, -4), "z", house), door("Door_Kitchen_Living", (-3.4, 4), "z", house),
             door("Door_Hall_Garage", (3.4, -4), "z", house), door("Door_Living_Study", (3.4, 4), "z", house),
             door("Door_Bedroom_Kitchen", (-6.7, 0), "x", house), door("Door_Garage_Study", (6.7, 0), "x", house),
             door("Door_Kitchen_Bathroom", (-6.2, 8), "x", house)]
    return house, doors


def door(name, at, wall_axis, parent, y0=0.0):
    """A hinged door in a doorway. The frame carries the wall's direction so the door itself
    closes at local rotation zero; the red zone lies on the side the normal opening swings to.
    Stops on both faces of the frame cover the gaps round the leaf, so no light shows through."""
    c, d = at
    if wall_axis == "z":  # wall along z at x = c, doorway centred on z = d
        hinge, yaw = (c, y0, d - DOOR_W / 2), -90
    else:  # wall along x at z = d, doorway centred on x = c
        hinge, yaw = (c - DOOR_W / 2, y0, d), 0
    frame = ent(f"{name} Frame", hinge, rot=(0, yaw, 0), parent=parent)
    stops = []
    for z in (0.0675, -0.0675):
        stops += [((0.025, DOOR_H / 2, z), (0.05, DOOR_H, 0.065)), ((DOOR_W - 0.025, DOOR_H / 2, z), (0.05, DOOR_H, 0.065)),
                  ((DOOR_W / 2, DOOR_H - 0.025, z), (DOOR_W, 0.05, 0.065)), ((DOOR_W / 2, 0.0125, z), (DOOR_W, 0.025, 0.065))]
    merged(f"{name} Stops", "House_Door_Stops", stops, "frame", frame)
    red = ent(f"{name} Red", (DOOR_W / 2, 1.0, -0.9), parent=frame)
    door_id = ent(name, (0, 0, 0), parent=frame, tag="Door", layer="Door", comps=[
        {"type": "Door", "fields": {"Door_Open_Rotation": [0, 90, 0], "Door_Open_Red_Rotation": [0, -90, 0],
                                    "Door_Open_Timer": 0.8, "DoorRed": ref(red), "DoorAreaSize": [0.7, 1.0, 0.7],
                                    "l_Player": ["Player"]}},
        {"type": "AudioSource", "fields": {"clip": "door_creak", "spatialBlend": 1, "volume": 0.8}},
        box_collider(size=(DOOR_W - 0.04, 2.16, 0.06), center=(DOOR_W / 2, 1.09, 0)),
        {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
    ])
    ent(f"{name} Panel", (DOOR_W / 2, 1.09, 0), scale=(DOOR_W - 0.04, 2.16, 0.06), parent=door_id,
        comps=[renderer("Box", "door")])
    # A short cylinder through the leaf: a knob on each face at a fraction of a sphere's triangles.
    ent(f"{name} Knob", (DOOR_W - 0.12, 1.0, 0), rot=(90, 0, 0), scale=(0.06, 0.075, 0.06), parent=door_id,
        comps=[renderer("Cylinder", "brass", castShadows=False)])
    return door_id


NAV_OBSTACLE = {"type": "NavMeshStatic", "fields": {"area": "obstacle"}}

MESHES = {}  # data meshes made of parts: name -> parts, written to assets/meshes/<name>.json


def _r(v):
    return [round(float(x), 4) for x in v]


def merged(name, mesh_name, parts, material, parent, pos=(0, 0, 0), rot=None, shadows=False):
    """One renderer for many boxes (or cylinders) of one look: parts are (position, scale[, mesh])
    in the entity's space. Fewer draws than one entity per part; colliders stay where they are."""
    doc = [{"mesh": p[2] if len(p) > 2 else "Box", "position": _r(p[0]), "scale": _r(p[1])} for p in parts]
    if mesh_name in MESHES and MESHES[mesh_name] != doc:
        raise SystemExit(f"make_level: two different meshes named {mesh_name}")
    MESHES[mesh_name] = doc
    return ent(name, pos, rot=rot, parent=parent,
               comps=[renderer(mesh_name, material, **({} if shadows else {"castShadows": False}))])


def mesh_files():
    out = {}
    for name, parts in sorted(MESHES.items()):
        lines = ",\n".join("  " + json.dumps(p) for p in parts)
        out[os.path.join("assets", "meshes", name + ".json")] = '{"parts": [\n' + lines + "\n]}\n"
    return out


def _world(pos, yaw, local):
    """A point given in the frame of something at pos turned by yaw degrees about Y."""
    a = math.radians(yaw)
    x, y, z = local
    return (pos[0] + x * math.cos(a) + z * math.sin(a), pos[1] + y, pos[2] - x * math.sin(a) + z * math.cos(a))


def _panel(name, pos, size, material, parent, collide=True, layer="Default", into=None, nav=False):
    """A furniture board. With `into` (a list) it is only collided with, and its shape joins the
    list for one merged renderer. Moonlight shadows come from the walls, not from these.
    nav: the board is an obstacle of the navmesh by itself (its parent marks none)."""
    comps = [] if into is not None else [renderer("Box", material, castShadows=False)]
    if into is not None:
        into.append((pos, size))
    if collide:
        comps.append(box_collider())
        if nav:
            comps.append(NAV_OBSTACLE)
    return ent(name, pos, scale=size, parent=parent, layer=layer, comps=comps)


def _key(*v):
    return "x".join(f"{round(x * 100):d}" for x in v)


def cabinet(name, pos, yaw, parent, drawers=2, width=1.0, depth=0.6, height=0.9):
    """A chest of drawers: a carcass open at the front and drawers that are trays (front, bottom,
    sides, back) sliding out along the front. Returns (root, drawers, points): a point on the
    bottom of each drawer, in world coordinates, in free space for an item."""
    # The carcass (top, bottom, sides and back) is an obstacle for the navmesh; the drawers move.
    body = ent(name, pos, rot=(0, yaw, 0), parent=parent, comps=[NAV_OBSTACLE])
    hw, hd, t = width / 2, depth / 2, 0.03
    carcass = []
    _panel(f"{name} Top", (0, height - t / 2, 0), (width, t, depth), "wood_dark", body, into=carcass)
    _panel(f"{name} Bottom", (0, 0.04, 0), (width, 0.08, depth), "wood_dark", body, into=carcass)
    _panel(f"{name} Side L", (-hw + t / 2, height / 2, 0), (t, height, depth), "wood_dark", body, into=carcass)
    _panel(f"{name} Side R", (hw - t / 2, height / 2, 0), (t, height, depth), "wood_dark", body, into=carcass)
    _panel(f"{name} Back", (0, height / 2, -hd + t / 2), (width, height, t), "wood_dark", body, into=carcass)
    merged(f"{name} Carcass", f"House_Carcass_{_key(width, height, depth)}", carcass, "wood_dark", body)
    made, points = [], []
    inner_w, inner_d = width - 2 * t - 0.02, depth - t - 0.04
    pitch = (height - 0.08 - t) / drawers
    for i in range(drawers):
        y = 0.08 + i * pitch + 0.01  # bottom of the tray
        front_z = hd - 0.01
        drawer = ent(f"{name} Drawer {i + 1}", (0, y, front_z), parent=body, layer="Interactable", comps=[
            {"type": "Cabinet_Controller", "fields": {"_Timer": 0.25, "_Open_Value": [0, y, front_z + inner_d * 0.75]}},
            {"type": "AudioSource", "fields": {"clip": "cabinet_slide", "spatialBlend": 1, "volume": 0.7}},
            box_collider(size=(width - 2 * t - 0.01, pitch - 0.02, 0.03), center=(0, (pitch - 0.02) / 2, 0)),
            {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}}])
        h = pitch - 0.02
        tray = [((0, h / 2, 0), (width - 2 * t - 0.01, h, 0.03))]
        ent(f"{name} Drawer {i + 1} Pull", (0, h * 0.6, 0.03), scale=(0.16, 0.025, 0.025), parent=drawer,
            comps=[renderer("Box", "brass", castShadows=False)])
        side_h = h * 0.7
        _panel(f"{name} Drawer {i + 1} Bottom", (0, 0.005, -inner_d / 2), (inner_w, 0.01, inner_d), "wood", drawer,
               layer="Interactable", into=tray)
        for sx, label in ((-inner_w / 2, "L"), (inner_w / 2, "R")):
            _panel(f"{name} Drawer {i + 1} Side {label}", (sx, side_h / 2, -inner_d / 2), (0.012, side_h, inner_d),
                   "wood", drawer, layer="Interactable", into=tray)
        _panel(f"{name} Drawer {i + 1} Back", (0, side_h / 2, -inner_d + 0.006), (inner_w, side_h, 0.012), "wood",
               drawer, layer="Interactable", into=tray)
        merged(f"{name} Drawer {i + 1} Tray", f"House_Drawer_{_key(width, h, inner_d)}", tray, "wood", drawer)
        made.append(drawer)
        points.append(_world(pos, yaw, (0, y + 0.02, front_z - inner_d / 2)))
    return body, made, points


def wardrobe(name, pos, yaw, parent):
    """A wardrobe a player can step into and shut: walls on the enemy's sight layers and two
    doors (tag "Door", layer "Door") that swing out only. Returns (root, doors, the point inside).
    Like the house's doors, its doors are no part of the navmesh: the floor inside joins the
    room's, so what lies in the wardrobe can be walked to."""
    body = ent(name, pos, rot=(0, yaw, 0), parent=parent)
    w, d, h, t = 1.2, 0.95, 2.3, 0.04
    carcass = []
    _panel(f"{name} Top", (0, h - t / 2, 0), (w, t, d), "wood_dark", body, into=carcass, nav=True)
    _panel(f"{name} Plinth", (0, 0.03, 0), (w, 0.06, d), "wood_dark", body, into=carcass, nav=True)
    _panel(f"{name} Side L", (-w / 2 + t / 2, h / 2, 0), (t, h, d), "wood_dark", body, into=carcass, nav=True)
    _panel(f"{name} Side R", (w / 2 - t / 2, h / 2, 0), (t, h, d), "wood_dark", body, into=carcass, nav=True)
    _panel(f"{name} Back", (0, h / 2, -d / 2 + t / 2), (w, h, t), "wood_dark", body, into=carcass, nav=True)
    merged(f"{name} Carcass", "House_Wardrobe_Carcass", carcass, "wood_dark", body)
    ent(f"{name} Rail", (0, h - 0.2, -0.05), rot=(0, 0, 90), scale=(0.025, (w - 0.1) / 2, 0.025), parent=body,
        comps=[renderer("Cylinder", "brass", castShadows=False)])
    for i, x in enumerate((-0.3, 0.05, 0.32)):
        ent(f"{name} Coat {i + 1}", (x, h - 0.75, -0.12), scale=(0.34, 1.0, 0.1), parent=body,
            comps=[renderer("Box", "enemy_cloth" if i != 1 else "fabric")])
    doors = []
    leaf = w / 2 - t
    for side, sign in (("L", -1), ("R", 1)):
        hinge = ent(f"{name} Hinge {side}", (sign * (w / 2 - t), 0.07, d / 2 - 0.02), parent=body)
        # Hinged at the outer edge: the leaf runs inwards (mirrored for the left one) and opens outwards.
        centre_x = -sign * leaf / 2
        leaf_id = ent(f"{name} Door {side}", (0, 0, 0), parent=hinge, tag="Door", layer="Door", comps=[
            {"type": "Door", "fields": {"Door_Open_Rotation": [0, 100 * sign, 0], "Door_Open_Red_Rotation": [0, 100 * sign, 0],
                                        "Door_Open_Timer": 0.6, "DoorAreaSize": [0.4, 1.0, 0.4], "l_Player": ["Player"]}},
            {"type": "AudioSource", "fields": {"clip": "door_creak", "spatialBlend": 1, "volume": 0.6, "pitch": 1.3}},
            box_collider(size=(leaf - 0.01, h - 0.13, 0.03), center=(centre_x, (h - 0.13) / 2, 0)),
            {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}}])
        ent(f"{name} Door {side} Panel", (centre_x, (h - 0.13) / 2, 0), scale=(leaf - 0.01, h - 0.13, 0.03),
            parent=leaf_id, comps=[renderer("Box", "wood_dark")])
        ent(f"{name} Door {side} Knob", (-sign * (leaf - 0.06), 1.05, 0.03), rot=(90, 0, 0), scale=(0.04, 0.02, 0.04),
            parent=leaf_id, comps=[renderer("Cylinder", "brass", castShadows=False)])
        doors.append(leaf_id)
    return body, doors, _world(pos, yaw, (0, 0.06, -0.05))


def high_bed(name, pos, yaw, parent):
    """An old four-poster on tall legs: a crouched player fits under it. The enemy's sight ray
    runs level at its eye height between the two, so what hides the player is what reaches that
    height: the headboard and the drapes that hang from the canopy to the floor (triggers, so a
    body passes through them). Returns (root, the point under it)."""
    # The frame over the floor leaves the enemy no headroom: its navmesh goes round the bed.
    body = ent(name, pos, rot=(0, yaw, 0), parent=parent, comps=[NAV_OBSTACLE])
    w, l, under, canopy = 1.6, 2.2, 0.95, 2.15
    wood, linen = [], []
    for i, (x, z) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        _panel(f"{name} Post {i + 1}", (x * (w / 2 - 0.04), canopy / 2, z * (l / 2 - 0.04)), (0.08, canopy, 0.08),
               "wood_dark", body, into=wood)
    _panel(f"{name} Frame", (0, under + 0.06, 0), (w, 0.12, l), "wood_dark", body, into=wood)
    _panel(f"{name} Mattress", (0, under + 0.12 + 0.09, 0.05), (w - 0.08, 0.18, l - 0.15), "linen", body, into=linen)
    _panel(f"{name} Pillow", (0, under + 0.34, -l / 2 + 0.3), (w - 0.3, 0.1, 0.35), "linen", body, into=linen)
    _panel(f"{name} Blanket", (0, under + 0.32, 0.35), (w - 0.04, 0.04, l - 0.8), "fabric", body)
    _panel(f"{name} Headboard", (0, canopy / 2 + 0.05, -l / 2 + 0.03), (w, canopy - 0.1, 0.06), "wood_dark", body,
           into=wood)
    _panel(f"{name} Canopy", (0, canopy + 0.02, 0), (w + 0.04, 0.04, l + 0.04), "wood_dark", body, collide=False,
           into=wood)
    merged(f"{name} Woodwork", "House_Bed_Woodwork", wood, "wood_dark", body)
    merged(f"{name} Bedding", "House_Bed_Bedding", linen, "linen", body)
    # The drapes hang to a hand above the floor on both long sides and at the foot.
    drop = canopy - 0.12
    drapes = []
    for part, at, size in (("L", (-w / 2 - 0.02, 0.12 + drop / 2, 0), (0.02, drop, l)),
                           ("R", (w / 2 + 0.02, 0.12 + drop / 2, 0), (0.02, drop, l)),
                           ("Foot", (0, 0.12 + drop / 2, l / 2 + 0.02), (w, drop, 0.02))):
        ent(f"{name} Drape {part}", at, scale=size, parent=body, layer="Default", comps=[box_collider(trigger=True)])
        drapes.append((at, size))
    merged(f"{name} Drapes", "House_Bed_Drapes", drapes, "drape", body)
    return body, _world(pos, yaw, (0, 0.02, 0.1))


def modelled(name, model, pos, yaw, parent, boxes):
    """A piece of furniture drawn by its model (assets/models/<model>.glb, made by
    tools/models/<model>.py) standing on the floor at pos, turned by yaw. It is collided with
    and kept off the navmesh by boxes: (centre, size) in its own space, so a seat is lower
    than a back and what lies on it lies on what is seen."""
    root = ent(name, pos, rot=(0, yaw, 0), parent=parent, layer="Default", comps=[
        {"type": "MeshRenderer", "fields": {"mesh": f"models/{model}.glb", "material": "Default", "castShadows": False}},
        NAV_OBSTACLE])
    for i, (centre, size) in enumerate(boxes):
        ent(f"{name} Block {i + 1}", centre, scale=size, parent=root, layer="Default", comps=[box_collider()])
    return root


# The models' blocks: what a body bumps into and an item rests on.
TABLE = [((0, 0.4, 0), (1.4, 0.8, 0.9))]
CHAIR = [((0, 0.24, 0), (0.45, 0.48, 0.45)), ((0, 0.72, -0.2), (0.42, 0.48, 0.05))]
SOFA = [((0, 0.27, 0.02), (2.2, 0.54, 0.85)), ((0, 0.6, -0.3), (2.2, 0.5, 0.25))]


def furniture():
    bed_room, kitchen, living, study, garage, hall = (room_of(n) for n in ("Bedroom", "Kitchen", "Living", "Study",
                                                                           "Garage", "Hall"))
    high_bed("Bed", (-8.6, 0, -6.0), 0, bed_room)
    wardrobe("Wardrobe", (-9.0, 0, -0.6), 180, bed_room)
    ent("Bedroom Rug", (-7.0, 0.005, -3.2), scale=(2.2, 0.01, 1.6), parent=bed_room,
        comps=[renderer("Box", "carpet_red", castShadows=False)])
    solid("Kitchen Counter", (-9.6, 0.45, 4.0), (0.7, 0.9, 4.0), "tiles", kitchen, layer="Default", shadows=False)
    modelled("Kitchen Table", "table", (-6.0, 0, 5.5), 0, kitchen, TABLE)
    modelled("Kitchen Chair 1", "chair", (-6.3, 0, 4.75), 0, kitchen, CHAIR)
    modelled("Kitchen Chair 2", "chair", (-5.7, 0, 6.25), 180, kitchen, CHAIR)
    solid("Kitchen Stove", (-9.6, 0.45, 1.2), (0.7, 0.9, 0.7), "iron", kitchen, layer="Default", shadows=False)
    solid("Kitchen Fridge", (-9.55, 0.95, 7.3), (0.8, 1.9, 0.8), "porcelain", kitchen, layer="Default", shadows=False)
    # Its back to the north wall, facing the room.
    modelled("Sofa", "sofa", (0.0, 0, 6.8), 180, living, SOFA)
    ent("Living Rug", (0.0, 0.005, 4.4), scale=(3.0, 0.01, 2.0), parent=living,
        comps=[renderer("Box", "carpet_green", castShadows=False)])
    modelled("Desk", "table", (8.6, 0, 6.2), 0, study, TABLE)
    modelled("Desk Chair", "chair", (8.3, 0, 5.35), 10, study, CHAIR)
    ent("Study Rug", (6.6, 0.005, 4.0), scale=(2.4, 0.01, 1.8), parent=study,
        comps=[renderer("Box", "carpet_blue", castShadows=False)])
    solid("Workbench", (8.9, 0.45, -7.2), (2.0, 0.9, 0.7), "metal", garage, layer="Default", shadows=False)
    solid("Car", (6.4, 0.7, -3.6), (2.0, 1.4, 3.8), "rust", garage, layer="Default", shadows=False)
    solid("Hall Coat Stand", (-2.9, 0.9, -7.5), (0.3, 1.8, 0.3), "wood_dark", hall, layer="Default", shadows=False)
    solid("Hall Clock", (2.95, 1.0, -1.0), (0.45, 2.0, 0.4), "wood_dark", hall, layer="Default", shadows=False)
    ent("Hall Clock Face", (2.72, 1.6, -1.0), rot=(0, 0, 90), scale=(0.3, 0.02, 0.3), parent=hall,
        comps=[renderer("Cylinder", "porcelain")])
    CABINETS.append(cabinet("Kitchen Cabinet", (-4.4, 0, 7.55), 180, kitchen))
    CABINETS.append(cabinet("Study Cabinet", (5.0, 0, 7.55), 180, study))
    CABINETS.append(cabinet("Hall Cabinet", (-2.95, 0, -2.0), 90, hall))


CABINETS = []  # (root, drawers, a point in each drawer)

# What a room may take over from the content modules: things that only stand, are seen and are
# collided with. Anything with a script or a body that moves stays where its module put it.
STATIC_PARTS = {"MeshRenderer", "BoxCollider", "MeshCollider", "SphereCollider", "CapsuleCollider", "NavMeshStatic",
                "Light"}


def room_at(p):
    """The smallest room whose box holds point p, or None."""
    best = None
    for name, (rid, (x0, x1), (z0, z1), y0) in ROOMS.items():
        if x0 <= p[0] <= x1 and z0 <= p[2] <= z1 and y0 - 0.3 <= p[1] <= y0 + WALL_H + 0.35:
            area = (x1 - x0) * (z1 - z0)
            if best is None or area < best[0]:
                best = (area, rid)
    return best[1] if best else None


def place_in_rooms():
    """Puts the walls under the rooms they face, and the static geometry the content modules left
    at the top or under the house into the room it stands in, so everything drawn in a room
    hangs under its "Room <name>" entity. The house and the rooms sit at the origin unturned,
    so nothing moves in the world."""
    by_id = {e["id"]: e for e in entities}
    for eid, room_name in IN_ROOM:
        # A room a content module builds may be left out (a level made without that module).
        if room_name in ROOMS:
            by_id[eid]["parent"] = room_of(room_name)
    children = {}
    for e in entities:
        children.setdefault(e.get("parent", 0), []).append(e)

    def static(e):
        return all(c["type"] in STATIC_PARTS for c in e["components"]) and all(static(k) for k in children.get(e["id"], []))

    for e in entities:
        if e.get("parent", 0) not in (0, HOUSE[0]) or e["id"] == HOUSE[0] or e.get("tag"):
            continue
        if e["name"].startswith(("Room ", "Doorway ")) or not e["components"] or not static(e):
            continue
        rid = room_at(e.get("position", (0, 0, 0)))
        if rid:
            e["parent"] = rid


class Level:
    """What a content module's add_content(level) receives."""

    def __init__(self, house, doors, player, enemy):
        self.house, self.doors, self.player, self.enemy = house, doors, player, enemy
        self.entities = entities
        for f in (ent, ref, renderer, box_collider, solid, wall_x, wall_z, door, cabinet, rect, image, label, room, room_of,
                  lamp, wardrobe, high_bed, win, merged, doorway, modelled):
            setattr(self, f.__name__, f)

    def entity(self, key):
        """The entity (its dict, to change in place) with this id or name; KeyError if none."""
        for e in entities:
            if e["id"] == key or e["name"] == key:
                return e
        raise KeyError(f"no entity {key!r} in the level")

    def component(self, key, type_name):
        """The first component of this type on the entity (its dict); KeyError if none."""
        e = self.entity(key)
        for c in e["components"]:
            if c["type"] == type_name:
                return c
        raise KeyError(f"entity {e['name']!r} has no {type_name}")


def content_modules(folder, hook="add_content"):
    """The `hook` functions of folder/*.py (add_content, or prepare_text run on the written
    level's text), in sorted order of file name."""
    out = []
    if not os.path.isdir(folder):
        return out
    for fn in sorted(os.listdir(folder)):
        if not fn.endswith(".py") or fn.startswith("_"):
            continue
        path = os.path.join(folder, fn)
        loader_spec = importlib.util.spec_from_file_location(f"level_{fn[:-3]}", path)
        module = importlib.util.module_from_spec(loader_spec)
        loader_spec.loader.exec_module(module)
        if callable(getattr(module, hook, None)):
            out.append((fn, getattr(module, hook)))
    return out


class _assets_with:
    """A temporary assets folder: the repository's, seen through links, with `files` over it."""

    def __init__(self, files):
        self.files = files

    def __enter__(self):
        import tempfile
        self.tmp = tempfile.TemporaryDirectory()
        root = os.path.join(self.tmp.name, "assets")
        src = os.path.join(ROOT, "assets")
        for dirpath, dirnames, filenames in os.walk(src):
            rel = os.path.relpath(dirpath, src)
            os.makedirs(os.path.join(root, rel), exist_ok=True)
            for fn in filenames:
                os.symlink(os.path.join(dirpath, fn), os.path.join(root, rel, fn))
        for rel, text in self.files.items():
            path = os.path.join(self.tmp.name, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            if os.path.lexists(path):
                os.remove(path)
            with open(path, "w") as f:
                f.write(text)
        return root

    def __exit__(self, *exc):
        self.tmp.cleanup()


def generate(content_dir):
    """Every file this script makes: {path relative to the repository: text}."""
    house, doors = build()
    player, enemy = cast(house, doors)
    level = Level(house, doors, player, enemy)
    for _, add_content in content_modules(content_dir):
        add_content(level)
    place_in_rooms()
    rooms.add_rooms(level)  # last: the portals are found in the finished walls
    files = item_templates()
    for _, edit_templates in content_modules(content_dir, "edit_templates"):
        edit_templates(files)
    files.update(mesh_files())
    text = level_text()
    with _assets_with(files) as assets:
        # Preparation loads the level: it must find the meshes made here before they are written.
        old = os.environ.get("HX_ASSETS")
        os.environ["HX_ASSETS"] = assets
        try:
            for _, prepare_text in content_modules(content_dir, "prepare_text"):
                text = prepare_text(text)
        finally:
            if old is None:
                del os.environ["HX_ASSETS"]
            else:
                os.environ["HX_ASSETS"] = old
    files[os.path.relpath(OUT, ROOT)] = text
    return files


def entity_summary(old_text, new_text):
    """Entities added, removed or changed between two level files, by id and name."""
    try:
        old = {e["id"]: e for e in json.loads(old_text)["entities"]}
        new = {e["id"]: e for e in json.loads(new_text)["entities"]}
    except (ValueError, KeyError, TypeError) as err:
        return [f"  the file on disk is not a level: {err}"]
    lines = []
    for eid in sorted(set(old) | set(new)):
        if eid not in old:
            lines.append(f"  + id {eid} {new[eid]['name']!r} (only made by the script)")
        elif eid not in new:
            lines.append(f"  - id {eid} {old[eid]['name']!r} (only on disk)")
        elif old[eid] != new[eid]:
            keys = sorted(k for k in set(old[eid]) | set(new[eid]) if old[eid].get(k) != new[eid].get(k))
            lines.append(f"  ~ id {eid} {new[eid]['name']!r}: {', '.join(keys)} differ")
    return lines


def check(files, root, limit=20):
    """Prints what differs between the made files and those under root; True if nothing."""
    same = True
    for rel in sorted(files):
        path = os.path.join(root, rel)
        try:
            with open(path) as f:
                disk = f.read()
        except OSError:
            print(f"{rel}: missing on disk (run tools/make_level.py --write)")
            same = False
            continue
        if disk == files[rel]:
            continue
        same = False
        print(f"{rel}: differs from what tools/make_level.py makes (run it with --write and commit)")
        lines = entity_summary(disk, files[rel]) if rel == os.path.relpath(OUT, ROOT) else []
        if not lines:
            diff = difflib.unified_diff(disk.splitlines(), files[rel].splitlines(), "on disk", "made", lineterm="")
            lines = ["  " + l for l in diff]
        for l in lines[:limit]:
            print(l)
        if len(lines) > limit:
            print(f"  ... and {len(lines) - limit} more")
    return same


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    what = p.add_mutually_exclusive_group(required=True)
    what.add_argument("--write", action="store_true", help="write the level and the item templates")
    what.add_argument("--check", action="store_true", help="exit 1, with a summary, if the files on disk differ")
    p.add_argument("--root", default=ROOT, help="the tree whose assets/ to write or check (default: this repository)")
    p.add_argument("--content", default=os.path.join(ROOT, "tools", "level"),
                   help="the folder of content modules (default: tools/level)")
    args = p.parse_args(argv)
    files = generate(args.content)
    if args.check:
        if not check(files, args.root):
            return 1
        print(f"make_level: {len(files)} files as made")
        return 0
    for rel, text in sorted(files.items()):
        path = os.path.join(args.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    print(f"wrote {len(files)} files: {len(entities)} entities in {os.path.relpath(OUT, ROOT)}")
    return 0


if __name__ == "__main__":
    # Content modules that import this script get this run's state, not a second copy of it.
    sys.modules.setdefault("make_level", sys.modules[__name__])
    sys.dont_write_bytecode = True
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    sys.exit(main())
