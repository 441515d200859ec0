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
}


def renderer(mesh, material, **extra):
    base, overrides = MATERIALS[material]
    f = {"mesh": mesh, "material": base}
    f.update(overrides)
    f.update(extra)
    return {"type": "MeshRenderer", "fields": f}


def box_collider(size=(1, 1, 1), center=(0, 0, 0), trigger=False):
    return {"type": "BoxCollider", "fields": {"size": list(size), "center": list(center), "isTrigger": trigger}}


def solid(name, center, size, material, parent=0, nav="obstacle", layer="Wall", mesh="Box", tag=None):
    """A static box: drawn, collided with, and fed to the navmesh."""
    comps = [renderer(mesh, material), box_collider()]
    if nav:
        comps.append({"type": "NavMeshStatic", "fields": {"area": nav}})
    return ent(name, center, scale=size, comps=comps, parent=parent, layer=layer, tag=tag)


def _gap(g):
    """A doorway: its centre, or (centre, width, height); a window also has its sill height:
    (centre, width, top, sill)."""
    if isinstance(g, (tuple, list)):
        return g[0], g[1], g[2] if len(g) > 2 else DOOR_H, g[3] if len(g) > 3 else 0.0
    return g, DOOR_W, DOOR_H, 0.0


def _wall(name, a0, a1, fixed, along_x, material, gaps, parent):
    def place(name_, lo, hi, y0, y1):
        mid, length = (lo + hi) / 2, hi - lo
        center = (mid, (y0 + y1) / 2, fixed) if along_x else (fixed, (y0 + y1) / 2, mid)
        size = (length, y1 - y0, WALL_T) if along_x else (WALL_T, y1 - y0, length)
        solid(name_, center, size, material, parent)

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
            window(f"{name} Window {n}", c, w, sill, h, fixed, along_x, parent)
        cur = hi
    if cur < a1:
        place(f"{name} {n}", cur, a1, 0, WALL_H)


WIN_W, WIN_TOP, WIN_SILL = 1.4, 2.1, 0.9


def win(c):
    return (c, WIN_W, WIN_TOP, WIN_SILL)


def window(name, c, w, sill, top, fixed, along_x, parent):
    """A window frame with the night sky behind it; the moon shines in through the gap."""
    mid_y = (sill + top) / 2
    h = top - sill
    if along_x:
        at = lambda a, y, off=0.0: (a, y, fixed + off)
        size = lambda sa, sy, sd: (sa, sy, sd)
    else:
        at = lambda a, y, off=0.0: (fixed + off, y, a)
        size = lambda sa, sy, sd: (sd, sy, sa)
    out = 0.6 if fixed > 0 else -0.6  # outside the house
    ent(f"{name} Mullion", at(c, mid_y), scale=size(0.06, h, 0.08), parent=parent, comps=[renderer("Box", "frame")])
    ent(f"{name} Transom", at(c, mid_y + 0.15), scale=size(w, 0.06, 0.08), parent=parent, comps=[renderer("Box", "frame")])
    # Glass keeps the player in without stopping the moonlight.
    ent(f"{name} Glass", at(c, mid_y), scale=size(w, h, 0.02), parent=parent, layer="Wall",
        comps=[box_collider()])
    ent(f"{name} Sky", at(c, mid_y, out), scale=size(w + 1.0, h + 1.0, 0.02), parent=parent,
        comps=[renderer("Box", "sky", castShadows=False)])


def wall_x(name, x0, x1, z, material, gaps=(), parent=0):
    """A wall along X at depth z, from x0 to x1, with doorways."""
    _wall(name, x0, x1, z, True, material, gaps, parent)


def wall_z(name, z0, z1, x, material, gaps=(), parent=0):
    """A wall along Z at x, from z0 to z1, with doorways."""
    _wall(name, z0, z1, x, False, material, gaps, parent)


ITEMS = {
    # group: (templates, spawn points as (x, y, z))
    "big": (["Saw", "Crowbar"],
            [(-9.0, 0.05, -2.0), (2.6, 0.05, -7.2), (9.3, 0.05, -1.0), (-2.6, 0.05, 7.2), (5.2, 0.05, 2.0)]),
    "small": (["PadLockKey", "Code", "Remote", "Screwdriver", "Safe Lock Key"],
              [(-8.6, 0.65, -6.0), (-6.0, 0.85, 5.5), (8.6, 0.85, 6.2), (-9.6, 0.95, 3.0), (8.1, 0.95, -7.25),
               (0.5, 0.85, 6.8), (-1.5, 0.05, -1.2), (2.0, 0.05, 3.0)]),
    # On top of the cabinets, not inside their bodies: an item cloned into a solid is pushed out.
    "inside": (["lever", "Battery", "Display", "Keypad", "Wire", "Bomb Code"],
               [(-4.7, 0.95, 7.55), (-4.1, 0.95, 7.55), (4.7, 0.95, 7.55), (5.3, 0.95, 7.55), (-7.5, 0.05, -1.0),
                (1.0, 0.05, -6.0), (7.5, 0.05, 5.0), (-5.0, 0.05, 2.0), (4.2, 0.05, -6.8)]),
    "shotgun": (["Shotgun"], [(-5.2, 0.05, 7.0), (9.0, 0.05, 3.0), (-2.0, 0.05, -7.0)]),
}

PATROL = [(-7.0, 0, -3.0), (-8.0, 0, -6.5), (0.0, 0, -4.0), (2.0, 0, -6.8), (7.5, 0, -1.5), (8.5, 0, -6.0),
          (-6.5, 0, 3.0), (-8.0, 0, 6.5), (0.0, 0, 3.5), (-1.5, 0, 6.0), (6.5, 0, 3.0), (8.5, 0, 5.0)]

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
    for group, (templates, points) in ITEMS.items():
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
                                        "Set_Capsule_Collider_Height_Crouch": 1.0, "_Defult_Gravity": -19.6,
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


def level_text():
    doc = {
        "scene": "01_Level",
        "settings": {
            "navigation": {"agentHeight": 2.0, "agentRadius": 0.35, "agentMaxClimb": 0.3, "agentMaxSlope": 45,
                           "cellSize": 0.15, "cellHeight": 0.1},
            "render": {"ambient": [0.05, 0.05, 0.07], "fogColor": [0.02, 0.02, 0.035], "fogStart": 2.0,
                       "fogEnd": 18.0, "skyColor": [0.01, 0.01, 0.02]},
        },
        "entities": entities,
    }
    return json.dumps(doc, indent=1) + "\n"


def build():
    """The graybox house: six rooms on one floor, with the cast of the level."""
    moon = ent("Moonlight", (0, 10, 0), rot=(50, -30, 0), comps=[
        {"type": "Light", "fields": {"type": "directional", "color": [0.45, 0.55, 0.8], "intensity": 0.18, "shadows": True}}])
    house = ent("House")
    # Floors and ceilings, one per room so each can have its own look.
    rooms = {
        "Bedroom": ((-10, -3.4), (-8, 0), "wood"),
        "Hall": ((-3.4, 3.4), (-8, 0), "tiles"),
        "Garage": ((3.4, 10), (-8, 0), "metal"),
        "Kitchen": ((-10, -3.4), (0, 8), "tiles"),
        "Living": ((-3.4, 3.4), (0, 8), "wood"),
        "Study": ((3.4, 10), (0, 8), "wood"),
    }
    for name, ((x0, x1), (z0, z1), floor_mat) in rooms.items():
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        solid(f"{name} Floor", (cx, -0.1, cz), (x1 - x0, 0.2, z1 - z0), floor_mat, house, nav="walkable", layer="Ground")
        solid(f"{name} Ceiling", (cx, WALL_H + 0.1, cz), (x1 - x0, 0.2, z1 - z0), "plaster", house, nav=None, layer="Wall")
    # Outer walls: the main door in the south wall of the hall, the shutter in the garage's east wall.
    wall_x("South Wall", -10.1, 10.1, -8, "plaster", gaps=[win(-8.0), win(-5.4), (0, 1.4, 2.4), win(2.2), win(6.8)],
           parent=house)
    wall_x("North Wall", -10.1, 10.1, 8, "plaster", gaps=[win(-7.8), win(0.0), win(7.4)], parent=house)
    wall_z("West Wall", -8, 8, -10, "wallpaper", gaps=[win(-5.0), win(2.0)], parent=house)
    wall_z("East Wall", -8, 8, 10, "plaster", gaps=[(-4, 3.0, 2.6), win(5.0)], parent=house)
    # Inner walls with doorways.
    wall_z("Wall Bedroom-Hall", -8, 0, -3.4, "wallpaper", gaps=[-4], parent=house)
    wall_z("Wall Kitchen-Living", 0, 8, -3.4, "wallpaper", gaps=[4], parent=house)
    wall_z("Wall Hall-Garage", -8, 0, 3.4, "plaster", gaps=[-4], parent=house)
    wall_z("Wall Living-Study", 0, 8, 3.4, "wallpaper", gaps=[4], parent=house)
    wall_x("Wall Bedroom-Kitchen", -10, -3.4, 0, "wallpaper", gaps=[-6.7], parent=house)
    wall_x("Wall Hall-Living", -3.4, 3.4, 0, "plaster", gaps=[0], parent=house)
    wall_x("Wall Garage-Study", 3.4, 10, 0, "plaster", gaps=[6.7], parent=house)

    # Lamps: a few warm pools of light in a dark house.
    for name, pos, intensity in [("Bedroom Lamp", (-8.5, 2.2, -6.5), 0.9), ("Kitchen Lamp", (-6.7, 2.6, 4), 1.2),
                                 ("Study Lamp", (8.5, 1.4, 6.5), 1.0), ("Hall Lamp", (0, 2.6, -4), 0.6)]:
        ent(name, pos, scale=(0.18, 0.18, 0.18), parent=house, comps=[
            renderer("Sphere", "lamp", emission=[1.0, 0.75, 0.45]),
            {"type": "Light", "fields": {"type": "point", "color": [1.0, 0.72, 0.45], "intensity": intensity,
                                         "range": 7.0, "shadows": False}}])

    furniture(house)
    doors = [door("Door_Bedroom_Hall", (-3.4, -4), "z", house), door("Door_Kitchen_Living", (-3.4, 4), "z", house),
             door("Door_Hall_Garage", (3.4, -4), "z", house), door("Door_Living_Study", (3.4, 4), "z", house),
             door("Door_Bedroom_Kitchen", (-6.7, 0), "x", house), door("Door_Garage_Study", (6.7, 0), "x", house)]
    return house, doors


def door(name, at, wall_axis, parent):
    """A hinged door in a doorway. The frame carries the wall's direction so the door itself
    closes at local rotation zero; the red zone lies on the side the normal opening swings to."""
    c, d = at
    if wall_axis == "z":  # wall along z at x = c, doorway centred on z = d
        hinge, yaw = (c, 0, d - DOOR_W / 2), -90
    else:  # wall along x at z = d, doorway centred on x = c
        hinge, yaw = (c - DOOR_W / 2, 0, d), 0
    frame = ent(f"{name} Frame", hinge, rot=(0, yaw, 0), parent=parent)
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
    ent(f"{name} Knob", (DOOR_W - 0.12, 1.0, -0.06), scale=(0.06, 0.06, 0.06), parent=door_id,
        comps=[renderer("Sphere", "brass")])
    return door_id


def cabinet(name, pos, yaw, parent, drawers=2):
    """A chest of drawers; each drawer slides out along the cabinet's front."""
    body = ent(name, pos, rot=(0, yaw, 0), parent=parent)
    ent(f"{name} Body", (0, 0.45, 0), scale=(1.0, 0.9, 0.5), parent=body,
        comps=[renderer("Box", "wood_dark"), box_collider(), {"type": "NavMeshStatic", "fields": {"area": "obstacle"}}])
    made = []
    for i in range(drawers):
        y = 0.25 + i * 0.38
        closed = (0, y, 0.26)
        drawer = ent(f"{name} Drawer {i + 1}", closed, parent=body, layer="Interactable", comps=[
            {"type": "Cabinet_Controller", "fields": {"_Timer": 0.25, "_Open_Value": [0, y, 0.62]}},
            {"type": "AudioSource", "fields": {"clip": "cabinet_slide", "spatialBlend": 1, "volume": 0.7}},
            box_collider(size=(0.9, 0.3, 0.06)),
            {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}}])
        ent(f"{name} Drawer {i + 1} Front", (0, 0, 0), scale=(0.9, 0.3, 0.06), parent=drawer,
            comps=[renderer("Box", "wood")])
        made.append(drawer)
    return body, made


def furniture(parent):
    solid("Bed", (-8.6, 0.3, -6.0), (1.6, 0.6, 2.2), "fabric", parent, layer="Default")
    solid("Kitchen Counter", (-9.6, 0.45, 4.0), (0.7, 0.9, 4.0), "tiles", parent, layer="Default")
    solid("Kitchen Table", (-6.0, 0.4, 5.5), (1.4, 0.8, 0.9), "wood_dark", parent, layer="Default")
    solid("Sofa", (0.0, 0.4, 6.8), (2.4, 0.8, 0.9), "fabric", parent, layer="Default")
    solid("Desk", (8.6, 0.4, 6.2), (1.4, 0.8, 0.8), "wood_dark", parent, layer="Default")
    solid("Workbench", (8.9, 0.45, -7.2), (2.0, 0.9, 0.7), "metal", parent, layer="Default")
    solid("Car", (6.4, 0.7, -3.6), (2.0, 1.4, 3.8), "rust", parent, layer="Default")
    cabinet("Kitchen Cabinet", (-4.4, 0, 7.55), 180, parent)
    cabinet("Study Cabinet", (5.0, 0, 7.55), 180, parent)


class Level:
    """What a content module's add_content(level) receives."""

    def __init__(self, house, doors, player, enemy):
        self.house, self.doors, self.player, self.enemy = house, doors, player, enemy
        self.entities = entities
        for f in (ent, ref, renderer, box_collider, solid, wall_x, wall_z, door, cabinet, rect, image, label):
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


def generate(content_dir):
    """Every file this script makes: {path relative to the repository: text}."""
    house, doors = build()
    player, enemy = cast(house, doors)
    level = Level(house, doors, player, enemy)
    for _, add_content in content_modules(content_dir):
        add_content(level)
    rooms.add_rooms(level)  # last: the portals are found in the finished walls
    files = item_templates()
    for _, edit_templates in content_modules(content_dir, "edit_templates"):
        edit_templates(files)
    text = level_text()
    for _, prepare_text in content_modules(content_dir, "prepare_text"):
        text = prepare_text(text)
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
