"""The locks and both ways out of the house, for tools/make_level.py.

The main door barred by chains, planks, a padlock, a code lock and a remote lock; the box and
the safe with lids that open, a spawn point inside each; the garage shutter with its broken
twin, the bomb on the workbench and the "Blast_Text" countdown label; the lever mount, its
handle and the hidden door to a closet in the living room.

build(level, house) is called after the house and its cast exist; prepare(path) runs the door's
level-preparation step on the written file through house-escape-level.
"""
import glob
import os
import subprocess
import sys

# Work of each lock: (remaining work, work per frame). 100 fills the progress bar. For the box
# and the safe the per-frame work is also the seconds their lid takes to turn.
CHAIN_WORK = (100.0, 1.25)  # copied into every chain by Main_Door_Controller.Get_Chains
PLANK_WORK = (100.0, 1.0)
PADLOCK_WORK = (100.0, 2.5)
CODE_WORK = (100.0, 2.0)
REMOTE_WORK = (100.0, 4.0)
BOX_WORK = (60.0, 0.6)
SAFE_WORK = (80.0, 0.8)

DOOR_HINGE = (-0.7, 0.0, -8.0)  # west jamb of the doorway in the south wall
DOOR_W, DOOR_H = 1.4, 2.4
SHUTTER_AT = (10.0, 1.0, -4.0)  # centre of the garage opening in the east wall
BOMB_COUNTDOWN = 10.0


def _rb(kinematic=True, mass=1.0):
    return {"type": "Rigidbody", "fields": {"isKinematic": kinematic, "useGravity": True, "mass": mass}}


def _lock_fields(work):
    return {"_Unlock_Timer": work[0], "_Timer": work[1]}


def main_door(L):
    """The door swings out on its hinge; the locks hang on its inside face."""
    # Not tagged "Door": the room doors' preparation must leave it alone.
    door = L.ent("Main Door", DOOR_HINGE, comps=[
        {"type": "Main_Door_Controller", "fields": {
            "Set_Timer": CHAIN_WORK[0], "_Time": CHAIN_WORK[1],
            # The zone lies inside the hall in front of the doorway, along the world axes.
            "Box_Offset": [DOOR_W / 2, 1.0, 0.95], "Box_Size": [0.8, 1.0, 0.75], "c_Player_Layer": ["Player"]}},
        {"type": "TimelinePlayer", "fields": {"timeline": "main_door_escape"}},
        _rb(),
    ])
    L.ent("Main Door Panel", (DOOR_W / 2, DOOR_H / 2, 0), scale=(DOOR_W - 0.02, DOOR_H - 0.02, 0.08), parent=door,
          layer="Wall", comps=[L.renderer("Box", "door"), L.box_collider()])
    L.ent("Main Door Knob", (DOOR_W - 0.15, 1.0, 0.07), scale=(0.07, 0.07, 0.07), parent=door,
          comps=[L.renderer("Sphere", "brass")])
    face = 0.09  # in front of the panel, towards the hall

    # Two chains across the door, each a run of links that drops to the floor once sawn.
    for i, (y, roll) in enumerate(((1.45, 18), (0.85, -18))):
        chain = L.ent(f"Chain {i + 1}", (DOOR_W / 2, y, face), rot=(0, 0, roll), parent=door, layer="Interactable",
                      comps=[{"type": "Chain_Lock"}, L.box_collider((1.5, 0.07, 0.05)), _rb(mass=2.0)])
        links = 11
        for k in range(links):
            x = -0.7 + k * (1.4 / (links - 1))
            upright = k % 2 == 1
            L.ent(f"Chain {i + 1} Link {k + 1}", (x, 0, 0),
                  scale=(0.16, 0.02, 0.06) if upright else (0.16, 0.06, 0.02), parent=chain,
                  comps=[L.renderer("Box", "metal")])
    # Two planks nailed across the frame.
    for i, (y, roll) in enumerate(((1.9, -6), (0.45, 5))):
        plank = L.ent(f"Plank {i + 1}", (DOOR_W / 2, y, face + 0.02), rot=(0, 0, roll), parent=door,
                      layer="Interactable",
                      comps=[{"type": "Wood_Lock", "fields": _lock_fields(PLANK_WORK)},
                             L.renderer("Box", "wood_dark"), L.box_collider(), _rb(mass=3.0)])
        # Scale lives on a child so the nails keep their shape.
        for e in L.entities:
            if e["id"] == plank:
                e["scale"] = [1.75, 0.18, 0.04]
        for side in (-0.45, 0.45):
            L.ent(f"Plank {i + 1} Nail {'L' if side < 0 else 'R'}", (side, 0, 0.7), scale=(0.02, 0.15, 0.4),
                  parent=plank, comps=[L.renderer("Sphere", "metal")])
    # The padlock hangs on a hasp by the knob and falls once opened.
    L.ent("Hasp", (DOOR_W - 0.32, 1.15, face - 0.03), scale=(0.14, 0.05, 0.03), parent=door,
          comps=[L.renderer("Box", "metal")])
    pad = L.ent("PadLock", (DOOR_W - 0.32, 1.03, face), parent=door, layer="Interactable", comps=[
        {"type": "PadLock", "fields": _lock_fields(PADLOCK_WORK)},
        L.box_collider((0.12, 0.2, 0.05), (0, 0.02, 0)), _rb(mass=0.5)])
    L.ent("PadLock Body", (0, 0, 0), scale=(0.12, 0.11, 0.045), parent=pad, comps=[L.renderer("Box", "brass")])
    for x in (-0.04, 0.04):
        L.ent(f"PadLock Shackle {'L' if x < 0 else 'R'}", (x, 0.08, 0), scale=(0.015, 0.07, 0.015), parent=pad,
              comps=[L.renderer("Box", "blade")])
    L.ent("PadLock Shackle Top", (0, 0.115, 0), scale=(0.095, 0.015, 0.015), parent=pad,
          comps=[L.renderer("Box", "blade")])
    # The code lock: a keypad whose display turns from red to green.
    code = L.ent("Code Lock", (0.3, 1.2, face), scale=(0.2, 0.28, 0.05), parent=door, layer="Interactable", comps=[
        {"type": "Code_Lock", "fields": dict(_lock_fields(CODE_WORK), t_Unlock_Texture="display_unlocked")},
        {"type": "MeshRenderer", "fields": {"mesh": "Box", "material": "Keypad_Locked"}},
        {"type": "AudioSource", "fields": {"clip": "beep", "spatialBlend": 1, "volume": 0.8}},
        L.box_collider()])
    for r in range(3):
        for c in range(3):
            L.ent(f"Code Lock Key {r * 3 + c + 1}", (-0.3 + c * 0.3, -0.05 - r * 0.15, 0.6), scale=(0.22, 0.1, 0.3),
                  parent=code, comps=[L.renderer("Box", "gun")])
    # The remote lock: a receiver box with an aerial and a status light.
    remote = L.ent("Remote Lock", (0.3, 0.55, face), scale=(0.26, 0.16, 0.06), parent=door, layer="Interactable", comps=[
        {"type": "Remote_Lock", "fields": dict(_lock_fields(REMOTE_WORK), t_Unlock_Texture="display_unlocked")},
        {"type": "MeshRenderer", "fields": {"mesh": "Box", "material": "Remote_Locked"}},
        {"type": "AudioSource", "fields": {"clip": "beep", "spatialBlend": 1, "volume": 0.8}},
        L.box_collider()])
    L.ent("Remote Lock Aerial", (0.35, 1.3, 0), scale=(0.04, 1.6, 0.1), parent=remote,
          comps=[L.renderer("Cylinder", "gun")])
    L.ent("Remote Lock Case", (0, 0, -0.4), scale=(1.1, 1.15, 0.5), parent=remote, comps=[L.renderer("Box", "gun")])
    # A porch outside, so the view walks out onto something.
    L.solid("Porch", (0, -0.1, -9.6), (3.0, 0.2, 3.0), "rust", 0, nav=None, layer="Ground")
    L.ent("Path", (0, -0.12, -14.0), scale=(1.4, 0.2, 6.0), layer="Ground", comps=[
        {"type": "MeshRenderer", "fields": {"mesh": "Box", "material": "Concrete"}}, L.box_collider()])
    # A fence at the end of the path: something for the view to walk towards.
    for i in range(-6, 7):
        if abs(i) > 1:
            L.ent(f"Fence Post {i + 7}", (i * 0.8, 0.5, -17.0), scale=(0.1, 1.0, 0.1),
                  comps=[L.renderer("Cylinder", "wood_dark")])
    for y in (0.35, 0.8):
        for side in (-1, 1):
            L.ent(f"Fence Rail {'W' if side < 0 else 'E'} {y}", (side * 2.8, y, -17.0), scale=(4.4, 0.06, 0.04),
                  comps=[L.renderer("Box", "wood_dark")])
    return door


def box_and_safe(L):
    """An open-topped crate with a screwed-down lid, and a steel safe with a locked door. Each
    holds a spawn point; the points join the house-inside group."""
    points = []
    # The box on the bedroom floor by the south wall.
    box = L.ent("Box", (-5.0, 0, -7.35), parent=0)
    for name, pos, size in (("Floor", (0, 0.03, 0), (0.7, 0.06, 0.45)), ("Front", (0, 0.18, 0.215), (0.7, 0.3, 0.02)),
                            ("Back", (0, 0.18, -0.215), (0.7, 0.3, 0.02)), ("Left", (-0.34, 0.18, 0), (0.02, 0.3, 0.45)),
                            ("Right", (0.34, 0.18, 0), (0.02, 0.3, 0.45))):
        L.ent(f"Box {name}", pos, scale=size, parent=box, layer="Default",
              comps=[L.renderer("Box", "wood"), L.box_collider()])
    # The lid turns up about its back edge.
    lid = L.ent("Box Lid", (0, 0.34, -0.225), parent=box, layer="Interactable", comps=[
        {"type": "Box_Locker", "fields": dict(_lock_fields(BOX_WORK), v_Open=[-105, 0, 0])},
        L.box_collider((0.72, 0.04, 0.47), (0, 0, 0.235))])
    L.ent("Box Lid Board", (0, 0, 0.235), scale=(0.72, 0.04, 0.47), parent=lid, comps=[L.renderer("Box", "wood_dark")])
    for x in (-0.3, 0.3):
        L.ent(f"Box Lid Screw {'L' if x < 0 else 'R'}", (x, 0.025, 0.42), scale=(0.03, 0.015, 0.03), parent=lid,
              comps=[L.renderer("Cylinder", "metal")])
    # Turned across the box, so the longest item (the lever) lies flat inside it.
    points.append(((-5.0, 0.08, -7.35), (0, 90, 0)))

    # The safe in the study, against the east wall, its door facing the room.
    safe = L.ent("Safe", (9.55, 0, 2.2), rot=(0, -90, 0))
    for name, pos, size in (("Floor", (0, 0.03, 0), (0.6, 0.06, 0.55)), ("Top", (0, 0.67, 0), (0.6, 0.06, 0.55)),
                            ("Back", (0, 0.35, -0.25), (0.6, 0.7, 0.05)), ("Left", (-0.275, 0.35, 0), (0.05, 0.7, 0.55)),
                            ("Right", (0.275, 0.35, 0), (0.05, 0.7, 0.55))):
        L.ent(f"Safe {name}", pos, scale=size, parent=safe, layer="Default",
              comps=[L.renderer("Box", "gun"), L.box_collider()])
    door = L.ent("Safe Door", (-0.3, 0.35, 0.3), parent=safe, layer="Interactable", comps=[
        {"type": "Safe_Lock", "fields": dict(_lock_fields(SAFE_WORK), v_Open=[0, -100, 0])},
        L.box_collider((0.6, 0.7, 0.05), (0.3, 0, 0))])
    L.ent("Safe Door Plate", (0.3, 0, 0), scale=(0.6, 0.7, 0.05), parent=door, comps=[L.renderer("Box", "metal")])
    L.ent("Safe Dial", (0.3, 0.08, 0.04), rot=(90, 0, 0), scale=(0.14, 0.03, 0.14), parent=door,
          comps=[L.renderer("Cylinder", "gun")])
    L.ent("Safe Handle", (0.48, -0.08, 0.05), scale=(0.03, 0.14, 0.03), parent=door, comps=[L.renderer("Box", "brass")])
    points.append(((9.55, 0.1, 2.2), (0, -45, 0)))
    return points


def garage(L, main_ui):
    """The shutter that blocks the garage opening, its blown twin, the bomb on the workbench,
    the countdown label and the blast effect."""
    x, y, z = SHUTTER_AT
    shutter = L.ent("Garage Shutter", SHUTTER_AT, layer="Interactable", comps=[
        {"type": "Garage_Shutter", "fields": {
            "_Bomb_Position": [x - 0.2, 1.0, z + 0.9], "_Bomb_Rotation": [0, -90, 0],
            "_Box_Size": [1.3, 1.0, 1.5], "_Player_Layer": ["Player"]}},
        {"type": "TimelinePlayer", "fields": {"timeline": "garage_escape"}},
        L.box_collider((0.14, 2.6, 3.0), (0, 0.3, 0))])
    normal = L.ent("Normal Shutter", parent=shutter)
    for i in range(12):
        L.ent(f"Shutter Slat {i + 1}", (0, -0.95 + i * 0.215, 0), scale=(0.08, 0.2, 2.96), parent=normal,
              comps=[L.renderer("Box", "metal" if i % 2 else "rust")])
    broken = L.ent("Broken Shutter", parent=shutter)
    # What is left: the top slats, bent out, and torn pieces on the drive.
    for i in range(4):
        L.ent(f"Broken Slat {i + 1}", (0.12 + i * 0.05, 1.28 - i * 0.2, 0), rot=(0, 0, -8 - i * 6),
              scale=(0.08, 0.2, 2.96), parent=broken, comps=[L.renderer("Box", "rust")])
    for i, (px, pz, yaw) in enumerate(((1.2, -0.8, 20), (1.9, 0.6, -35), (2.6, -0.2, 70))):
        L.ent(f"Shutter Debris {i + 1}", (px, -0.97, pz), rot=(0, yaw, 4), scale=(0.9, 0.05, 0.5), parent=broken,
              comps=[L.renderer("Box", "metal")])
    # The small device the bomb is set against, on the shutter (it goes with it in the blast).
    L.ent("Bomb Mount", (-0.08, 0.05, 0.9), scale=(0.03, 0.3, 0.4), parent=normal,
          comps=[L.renderer("Box", "gun", emission=[0.25, 0.0, 0.0])])
    L.ent("Driveway", (13.5, -0.1, -4.0), scale=(7.0, 0.2, 3.6), layer="Ground", comps=[
        {"type": "MeshRenderer", "fields": {"mesh": "Box", "material": "Concrete"}}, L.box_collider()])
    # The yard fence across the drive's end, open where the drive meets the road.
    for i in range(11):
        zf = -9.0 + i * 1.0
        if abs(zf + 4.0) > 1.5:
            L.ent(f"Yard Post {i + 1}", (17.0, 0.5, zf), scale=(0.1, 1.0, 0.1), comps=[L.renderer("Cylinder", "wood_dark")])
    for y in (0.35, 0.8):
        for side, zc in (("N", -0.5), ("S", -7.5)):
            L.ent(f"Yard Rail {side} {y}", (17.0, y, zc), scale=(0.04, 0.06, 3.2), comps=[L.renderer("Box", "wood_dark")])

    # The countdown label, on screen; it stays empty until the countdown starts.
    L.ent("Blast_Text", parent=main_ui, layer="UI", comps=[
        L.rect((0.5, 1), (0.5, 1), pos=(0, -70), size=(520, 60)), L.label("", 40, (1, 0.25, 0.15, 1), bold=True)])

    # The bomb on the workbench: the charge, with its four parts shown once fitted.
    bomb = L.ent("Bomb", (8.9, 0.92, -7.2), rot=(0, 180, 0), layer="Item", comps=[
        {"type": "CSGO_Escape", "fields": {
            "_Battery_Plug_In": "plug_click", "_Wire_Plug_In": "plug_click", "_Display_Plug_In": "plug_click",
            "_Code_Done": "code_done", "_Timer_Value": BOMB_COUNTDOWN, "_Blast_Partical": {"template": "Blast"}}},
        L.box_collider((0.36, 0.14, 0.22), (0, 0.07, 0)), _rb(kinematic=True, mass=1.5)])
    for i, px in enumerate((-0.12, -0.04, 0.04, 0.12)):
        L.ent(f"Bomb Charge {i + 1}", (px, 0.045, 0), rot=(90, 0, 0), scale=(0.07, 0.2, 0.07), parent=bomb,
              comps=[L.renderer("Cylinder", "rust" if i % 2 else "frame", color=[0.8, 0.2, 0.15])])
    parts = {
        "_Battery": L.ent("Bomb Battery", (-0.1, 0.11, 0.02), scale=(0.12, 0.05, 0.07), parent=bomb,
                          comps=[L.renderer("Box", "item", color=[0.2, 0.35, 0.9])]),
        "_Code_Key_Pad": L.ent("Bomb Keypad", (0.08, 0.105, 0.05), scale=(0.1, 0.02, 0.08), parent=bomb,
                               comps=[L.renderer("Box", "gun")]),
        "_Display": L.ent("Bomb Display", (0.08, 0.12, -0.05), scale=(0.12, 0.04, 0.05), parent=bomb,
                          comps=[{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": "Keypad_Locked"}}]),
        "_Wire": L.ent("Bomb Wire", (0, 0.1, 0), rot=(0, 35, 0), scale=(0.3, 0.012, 0.012), parent=bomb,
                       comps=[L.renderer("Box", "item", color=[0.9, 0.1, 0.1])]),
    }
    for e in L.entities:
        if e["id"] == bomb:
            e["components"][0]["fields"].update({k: L.ref(v) for k, v in parts.items()})
    for e in L.entities:
        if e["id"] == shutter:
            e["components"][0]["fields"]["_Normal_Shutter"] = L.ref(normal)
            e["components"][0]["fields"]["_Broken_Shutter"] = L.ref(broken)
            e["components"][0]["fields"]["_CSGO_Bomb"] = L.ref(bomb)
            e["components"][0]["fields"]["_Box_Collider"] = L.ref(shutter)
    return shutter


def lever_and_hidden_room(L):
    """A closet walled off in the living room's north-east corner; its front panel slides aside
    when the lever by the study door is pulled."""
    wall = "wallpaper"
    L.solid("Closet Side", (1.8, 1.5, 7.05), (0.15, 3.0, 1.7), wall, 0)
    L.solid("Closet Front West", (1.95, 1.5, 6.2), (0.3, 3.0, 0.15), wall, 0)
    L.solid("Closet Front East", (3.2, 1.5, 6.2), (0.2, 3.0, 0.15), wall, 0)
    L.solid("Closet Lintel", (2.6, 2.6, 6.2), (1.1, 0.8, 0.15), wall, 0)
    door = L.ent("Hidden Door", (2.55, 1.1, 6.08), layer="Wall", comps=[
        {"type": "Hidden_Door"}, L.renderer("Box", wall), L.box_collider(), _rb()])
    for e in L.entities:
        if e["id"] == door:
            e["scale"] = [1.15, 2.2, 0.08]
    # Inside: a red bulb, a shelf and a chair, and a spawn point for the shotgun.
    # Low and short-ranged: lights here pass through walls, and the glow must not give the closet away.
    L.ent("Closet Bulb", (2.6, 1.7, 7.3), scale=(0.1, 0.1, 0.1), comps=[
        L.renderer("Sphere", "lamp", emission=[1.0, 0.15, 0.1]),
        {"type": "Light", "fields": {"type": "point", "color": [1.0, 0.2, 0.12], "intensity": 0.6, "range": 1.3,
                                     "shadows": False}}])
    L.solid("Closet Shelf", (2.6, 0.9, 7.75), (1.2, 0.05, 0.3), "wood_dark", 0, nav=None, layer="Default")
    L.solid("Closet Chair", (2.2, 0.25, 7.1), (0.4, 0.5, 0.4), "wood_dark", 0, nav=None, layer="Default")

    mount = L.ent("Lever Mount", (3.27, 1.25, 5.3), rot=(0, -90, 0), layer="Interactable", comps=[
        {"type": "lever_On_Off", "fields": {
            "_Switch_On_Value": [115, 0, 0], "_Open_Hidden_Door": [1.5, 1.1, 6.08],
            "_Switch_On_Sound_Effect": "switch_clunk", "_Hidden_Door_Open_Sound_Effect": "stone_scrape"}},
        L.renderer("Box", "metal"), L.box_collider()])
    for e in L.entities:
        if e["id"] == mount:
            e["scale"] = [0.18, 0.32, 0.05]
    handle = L.ent("Lever Handle", (3.2, 1.25, 5.3), rot=(0, -90, 0))
    L.ent("Lever Handle Grip", (0, 0.16, 0.04), scale=(0.035, 0.32, 0.035), parent=handle,
          comps=[L.renderer("Cylinder", "metal")])
    L.ent("Lever Handle Knob", (0, 0.33, 0.04), scale=(0.07, 0.07, 0.07), parent=handle,
          comps=[L.renderer("Sphere", "rust")])
    sparks = [L.ent(f"Lever Spark {i + 1}", (3.18, 1.25 + dy, 5.3 + dz), rot=(0, -90, 0), comps=[
        {"type": "ParticleSystem", "fields": {"playOnAwake": False, "emitterFile": "spark"}}])
        for i, (dy, dz) in enumerate(((0.1, -0.05), (-0.08, 0.06)))]
    for e in L.entities:
        if e["id"] == mount:
            e["components"][0]["fields"].update({"_Leaber_Object": L.ref(handle), "_Hidden_Door": L.ref(door),
                                                 "_Spark": L.ref(sparks[0]), "_Spark_2": L.ref(sparks[1])})
    return ((2.6, 0.05, 7.35), (0, 0, 0))


def _entity(L, name):
    return next(e for e in L.entities if e["name"] == name)


def _add_spawn_points(L, field, points, label):
    manager = next(c for c in _entity(L, "GameManager")["components"] if c["type"] == "GameManager")
    for i, (pos, rot) in enumerate(points):
        point = L.ent(f"Spawn {label} {i + 1}", pos, rot=rot, comps=[{"type": "SpownPoint"}])
        manager["fields"][field].append(L.ref(point))


def build(L, house):
    """L is the make_level module: its entity helpers and the entities written so far."""
    main_door(L)
    _add_spawn_points(L, "_House_Inside_Object_Spown_Point", box_and_safe(L), "container")
    garage(L, _entity(L, "Main_UI")["id"])
    _add_spawn_points(L, "_Shotgun_Spown_Point", [lever_and_hidden_room(L)], "hidden room")


def _level_tool():
    """house-escape-level: $HX_LEVEL_TOOL, else the newest one built under build/."""
    tool = os.environ.get("HX_LEVEL_TOOL")
    if tool:
        return tool
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    found = sorted(glob.glob(os.path.join(root, "build", "*", "house-escape-level")), key=os.path.getmtime)
    return found[-1] if found else None


def prepare(path):
    """Fills the door's lock references and the chains' work from the written level."""
    tool = _level_tool()
    if not tool:
        sys.exit("escape: house-escape-level not found (build it, or set HX_LEVEL_TOOL); "
                 f"{path} is written but its main door is not prepared")
    subprocess.run([tool, "prepare", path, "--run", "Main_Door_Controller.Get_Chains"], check=True)
    backup = path + ".bak"
    if os.path.exists(backup):
        os.remove(backup)  # the generator's own output, not worth keeping
