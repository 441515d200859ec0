"""The player's hands, for tools/make_level.py.

On the player: the look ray (Read_Ray) and the interaction controller (Call_Methods); under the
camera the hand (Left_Hand) with a visible hand model beside it, and the weapon camera. On the
screen: the interactive icon over the crosshair, the info label under it, the progress bar, the
message label, the keys (action, unlock, drop, fire) and the two shell icons. Shotgun shells in
the house. On every item template (edit_templates): its name, hold pose, marker particles and the
surface it sticks to; the shotgun's firing animation and muzzle flash; the codes written on the
code note and the bomb code.
"""
import json
import os

# What the look ray sees: everything solid but the player, the enemy and the UI.
LOOK_LAYERS = ["Default", "Interactable", "Door", "Item", "Wall", "Ground"]
# What a free item sticks to (not other items, so a pile does not chain).
STICK_LAYERS = ["Default", "Interactable", "Wall", "Ground"]
STICK_RAY = 0.08
DROP_FORCE = 1.2

HAND_AT = (0.19, -0.17, 0.42)  # the hand, in the camera's space: low on the right

# Hold pose of each item in the hand: local position and rotation (Euler degrees, turned into a
# quaternion below). Long things point forward and slightly up; small things sit in the palm.
HOLD = {
    "Saw": ((0.0, 0.0, 0.05), (0, 90, -10)),
    "Crowbar": ((0.0, -0.02, 0.0), (-20, 0, 0)),
    "Shotgun": ((0.02, 0.02, 0.05), (0, 0, 0)),
    "lever": ((0.0, 0.0, 0.0), (-25, 0, 0)),
    "Code": ((0.0, 0.04, 0.02), (-60, 0, 0)),
    "Bomb Code": ((0.0, 0.04, 0.02), (-60, 0, 0)),
    "Bomb": ((-0.04, -0.02, 0.06), (0, 180, 0)),
}
DEFAULT_HOLD = ((0.0, 0.0, 0.0), (-15, 20, 0))

# The codes written on the notes, as seven-segment digits in ink.
CODES = {"Code": "4719", "Bomb Code": "0612"}

SHELLS = [(8.6, 0.92, -7.45), (-9.55, 0.92, 3.2), (0.9, 0.05, -7.5)]


def quat(euler):
    """Euler degrees (applied z, x, y as the engine does) to a quaternion [x, y, z, w]."""
    import math
    x, y, z = (math.radians(a) / 2 for a in euler)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    return [round(v, 6) for v in (cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz,
                                  cy * cx * sz - sy * sx * cz, cy * cx * cz + sy * sx * sz)]


def hold_pose(name):
    pos, rot = HOLD.get(name, DEFAULT_HOLD)
    return {"type": "Hand_Object_Position", "fields": {"_Position_Value": list(pos), "_Rotation_Value": quat(rot)}}


def item_script(name):
    return {"type": "Controll_Object", "fields": {"Object_Name": name, "l_Layer": STICK_LAYERS,
                                                  "Ray_Lenght": STICK_RAY}}


def marker(eid, parent, y):
    return {"id": eid, "name": "Marker", "parent": parent, "position": [0, y, 0],
            "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": False,
                                                                 "emitterFile": "item_marker"}}]}


# Segments of a seven-segment digit: (centre x, centre y, horizontal) in a 1 x 2 cell.
SEGMENTS = {"a": (0, 1, True), "b": (0.5, 0.5, False), "c": (0.5, -0.5, False), "d": (0, -1, True),
            "e": (-0.5, -0.5, False), "f": (-0.5, 0.5, False), "g": (0, 0, True)}
DIGITS = {"0": "abcdef", "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg", "5": "acdfg", "6": "acdefg",
          "7": "abc", "8": "abcdefg", "9": "abcdfg"}


def written_code(doc, root, top, code, width):
    """Ink digits lying on the note's top face (y = top), read from the player's side."""
    ids = [e["id"] for e in doc["entities"]]
    nid = max(ids) + 1
    cell = width / (len(code) * 1.6)  # digit width
    seg_long, seg_thin = cell * 0.9, cell * 0.16
    ink = {"type": "MeshRenderer", "fields": {"mesh": "Box", "material": "Fabric", "color": [0.05, 0.05, 0.12],
                                              "castShadows": False}}
    text = {"id": nid, "name": "Written Code " + code, "parent": root, "position": [0, round(top + 0.002, 4), 0],
            "components": []}
    doc["entities"].append(text)
    nid += 1
    for i, ch in enumerate(code):
        cx = (i - (len(code) - 1) / 2) * cell * 1.6
        for seg in DIGITS[ch]:
            sx, sy, horizontal = SEGMENTS[seg]
            # Digits stand along x, their height along +z: held tipped towards the eye, the far
            # edge is the top of the line.
            size = [seg_long, 0.002, seg_thin] if horizontal else [seg_thin, 0.002, seg_long]
            doc["entities"].append({"id": nid, "name": f"Digit {i + 1} {seg}", "parent": text["id"],
                                    "position": [round(cx + sx * cell, 4), 0, round(sy * cell, 4)],
                                    "scale": [round(v, 4) for v in size], "components": [ink]})
            nid += 1


def centre_on_box(doc, root):
    """Moves the item's origin to the middle of its box: its downward ray then starts inside
    the item, above what it lies on (a ray from the very bottom face would start on, or just
    in, the surface and miss it). Returns the box's height."""
    box = next((c for c in root["components"] if c["type"] == "BoxCollider"), None)
    if box is None:
        return 0.1
    size = box["fields"].get("size", [1, 1, 1])
    centre = box["fields"].get("center", [0, 0, 0])
    lift = centre[1]
    box["fields"]["center"] = [centre[0], 0, centre[2]]
    for e in doc["entities"]:
        if e.get("parent") == root["id"]:
            p = e.get("position", [0, 0, 0])
            e["position"] = [p[0], round(p[1] - lift, 4), p[2]]
    return size[1]


def edit_template(name, doc):
    root = doc["entities"][0]
    comps = root["components"]
    height = centre_on_box(doc, root)
    for c in comps:
        # Placed items stick to where they are put before physics can shift them (a spawn point
        # in a drawer lies inside the cabinet's body); a throw frees them.
        if c["type"] == "Rigidbody":
            c["fields"]["isKinematic"] = True
    if not any(c["type"] == "Controll_Object" for c in comps):
        script = item_script(name)
        # From the middle down to a little below the bottom face.
        script["fields"]["Ray_Lenght"] = round(height / 2 + STICK_RAY, 4)
        comps.append(script)
        comps.append(hold_pose(name))
    nid = max(e["id"] for e in doc["entities"]) + 1
    doc["entities"].append(marker(nid, root["id"], round(height / 2 + 0.05, 4)))
    if name == "Shotgun":
        flash_id = nid + 1
        doc["entities"].append({"id": flash_id, "name": "Muzzle Flash", "parent": root["id"],
                                "position": [0, round(height * 0.2, 4), 0.5],
                                "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": False,
                                                                                     "emitterFile": "shotgun_flash"}}]})
        comps.append({"type": "Animator", "fields": {"controller": "shotgun"}})
        comps.append({"type": "Shotgun_Flash", "fields": {"_Flash_Particle": {"entity": flash_id}}})
    if name in CODES:
        width = 0.14
        for c in comps:
            if c["type"] == "BoxCollider":
                width = c["fields"]["size"][0]
        written_code(doc, root["id"], height / 2, CODES[name], width * 0.8)


def edit_templates(files):
    """Gives every item template its controller scripts; `files` maps paths to JSON texts."""
    for path in sorted(files):
        if os.sep + "templates" + os.sep not in path:
            continue
        name = os.path.basename(path)[:-len(".json")]
        doc = json.loads(files[path])
        root = doc["entities"][0]
        if root.get("tag") != "Pick_Up":
            continue
        edit_template(name, doc)
        files[path] = json.dumps(doc, indent=1) + "\n"


def _find(level, name):
    return next((e for e in level.entities if e["name"] == name), None)


def _with_component(level, type_name):
    for e in level.entities:
        if any(c["type"] == type_name for c in e["components"]):
            return e
    return None


def key(level, parent, name, script, text, pos, size=(120, 120)):
    """An on-screen key in the bottom-right group; hidden until the controller shows it."""
    k = level.ent(name, parent=parent, layer="UI", active=False, comps=[
        level.rect((1, 0), (1, 0), pos=pos, size=size),
        level.image((0.08, 0.08, 0.1, 0.6), "circle", raycast=True), {"type": script}])
    level.ent(name + " Text", parent=k, layer="UI", comps=[
        level.rect((0, 0), (1, 1)), level.label(text, 24, (1, 1, 1, 0.95), bold=True)])
    return k


def build_ui(level, main_ui):
    L = level
    ui = {}
    ui["icon"] = L.ent("Interactive Icon", parent=main_ui, layer="UI", active=False, comps=[
        L.rect((0.5, 0.5), (0.5, 0.5), size=(34, 34)), L.image((1, 1, 1, 0.55), "circle")])
    ui["info"] = L.ent("Info Text", parent=main_ui, layer="UI", comps=[
        L.rect((0.5, 0.5), (0.5, 0.5), pos=(0, -44), size=(600, 34)), L.label("", 24, (1, 0.95, 0.8, 1))])
    ui["bar"] = L.ent("Progress Bar", parent=main_ui, layer="UI", active=False, comps=[
        L.rect((0.5, 0.5), (0.5, 0.5), pos=(0, -84), size=(320, 14)),
        L.image((0.85, 0.15, 0.1, 0.9), fillMethod="horizontal", fillAmount=1)])
    # The keys a thumb reaches on a phone; the computer scheme shows them as reminders.
    existing = {t: _with_component(L, t) for t in ("Hot_Key", "Unlock_Key", "Drop_Key", "Fire_Key")}
    ui["hot"] = existing["Hot_Key"]["id"] if existing["Hot_Key"] else key(
        L, main_ui, "Hot_Key", "Hot_Key", "F", (-110, 200))
    ui["unlock"] = existing["Unlock_Key"]["id"] if existing["Unlock_Key"] else key(
        L, main_ui, "Unlock_Key", "Unlock_Key", "Hold F", (-110, 200))
    ui["drop"] = existing["Drop_Key"]["id"] if existing["Drop_Key"] else key(
        L, main_ui, "Drop_Key", "Drop_Key", "G", (-250, 110), (96, 96))
    ui["fire"] = existing["Fire_Key"]["id"] if existing["Fire_Key"] else key(
        L, main_ui, "Fire_Key", "Fire_Key", "Fire", (-110, 340))
    ui["ammo1"] = L.ent("Shotgun Ammo 1", parent=main_ui, layer="UI", active=False, comps=[
        L.rect((1, 0), (1, 0), pos=(-300, 40), size=(18, 44)), L.image((0.8, 0.15, 0.1, 1), "rounded_panel")])
    ui["ammo2"] = L.ent("Shotgun Ammo 2", parent=main_ui, layer="UI", active=False, comps=[
        L.rect((1, 0), (1, 0), pos=(-272, 40), size=(18, 44)), L.image((0.8, 0.15, 0.1, 1), "rounded_panel")])
    return ui


def player_hands(level, ui):
    L = level
    camera = _find(L, "Main Camera")
    hand = L.ent("Left_Hand", HAND_AT, parent=camera["id"], comps=[
        {"type": "Left_Hand", "fields": {"Drop_Force": DROP_FORCE}}])
    # The hand one sees: a palm and a thumb around where the item sits (not under the hand
    # entity, whose first child is what it holds).
    skin = ("Plaster_Wall", [0.72, 0.55, 0.45])
    model = L.ent("Hand Model", (HAND_AT[0] + 0.03, HAND_AT[1] - 0.05, HAND_AT[2] - 0.04), rot=(-10, -8, 0),
                  parent=camera["id"])
    for name, pos, size in (("Palm", (0, 0, 0), (0.085, 0.035, 0.11)), ("Thumb", (-0.05, 0.02, 0.03), (0.025, 0.025, 0.07)),
                            ("Wrist", (0.01, -0.01, -0.1), (0.07, 0.05, 0.12))):
        L.ent("Hand " + name, pos, scale=size, parent=model,
              comps=[{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": skin[0], "color": skin[1],
                                                         "castShadows": False}}])
    weapon_cam = L.ent("Weapon Camera", parent=camera["id"], active=False, comps=[
        {"type": "Camera", "fields": {"fieldOfView": 65, "nearClip": 0.02, "farClip": 3, "depth": 1,
                                      "clearDepthOnly": True, "cullingMask": ["TransparentFX"]}}])
    player = L.entity(L.player)
    player["components"].append({"type": "Read_Ray", "fields": {"Ray_Range": 2, "mLayer": LOOK_LAYERS}})
    player["components"].append({"type": "Call_Methods", "fields": {
        "c_Progress_Bar": L.ref(ui["bar"]), "c_Interactive_Icon": L.ref(ui["icon"]),
        "ui_HotKey": L.ref(ui["hot"]), "ui_Unlock_Key": L.ref(ui["unlock"]), "ui_Fire_Key": L.ref(ui["fire"]),
        "t_Need_Text_Show": L.ref(ui["message"]), "t_Info_Text": L.ref(ui["info"]), "btn_Drop_Key": L.ref(ui["drop"]),
        "_Shotgun_Fire_Sound": "shotgun_fire", "_Shotgun_Reload_Sound": "shotgun_reload",
        "_Shotgun_Empty": "empty_click", "_Force": 40, "_Weapon_Ray_Cast_Max_Distance": 30,
        "_Secondary_Camera": L.ref(weapon_cam),
        "_Shot_gun_Ammo_UI_1": L.ref(ui["ammo1"]), "_Shot_gun_Ammo_UI_2": L.ref(ui["ammo2"])}})
    return hand


def shells(level):
    for i, pos in enumerate(SHELLS):
        shell = level.ent(f"Shotgun Shell {i + 1}", pos, tag="Shotgun_Ammo", layer="Item", comps=[
            level.box_collider((0.12, 0.06, 0.08), (0, 0.03, 0))])
        for k, dx in enumerate((-0.025, 0.025)):
            level.ent(f"Shotgun Shell {i + 1} Case {k + 1}", (dx, 0.025, 0), rot=(90, 0, 0), scale=(0.04, 0.07, 0.04),
                      parent=shell, comps=[level.renderer("Cylinder", "rust", color=[0.85, 0.15, 0.1])])
        level.ent(f"Shotgun Shell {i + 1} Marker", (0, 0.1, 0), parent=shell, comps=[
            {"type": "ParticleSystem", "fields": {"playOnAwake": True, "emitterFile": "item_marker"}}])


def bomb_as_item(level):
    """The armed bomb is carried like an item named "Bomb"."""
    bomb = _find(level, "Bomb")
    if bomb is None or not any(c["type"] == "CSGO_Escape" for c in bomb["components"]):
        return
    bomb["components"].append(item_script("Bomb"))
    bomb["components"].append(hold_pose("Bomb"))
    level.ent("Bomb Marker", (0, 0.2, 0), parent=bomb["id"], comps=[
        {"type": "ParticleSystem", "fields": {"playOnAwake": False, "emitterFile": "item_marker"}}])


def drawer_bottoms(level):
    """A drawer is only its front; the bottom behind it is what an item in it rests on (and so
    rides out on when the drawer opens)."""
    for e in list(level.entities):
        if any(c["type"] == "Cabinet_Controller" for c in e["components"]):
            level.ent(e["name"] + " Bottom", (0, -0.05, -0.21), parent=e["id"], layer="Interactable",
                      comps=[level.box_collider((0.84, 0.02, 0.4))])


def own_bodies(level):
    """A lock fixed to the main door would be part of the door's body, and the look ray reports
    a body's entity: each lock gets a body of its own (weightless, so it stays put when
    released)."""
    for name in ("Code Lock", "Remote Lock"):
        e = _find(level, name)
        if e is not None and not any(c["type"] == "Rigidbody" for c in e["components"]):
            e["components"].append({"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}})


def add_content(level):
    main_ui = _find(level, "Main_UI")
    _find(level, "Crosshair")["components"].append({"type": "Crosshair"})
    message = _find(level, "Message Text")
    ui = build_ui(level, main_ui["id"])
    ui["message"] = message["id"]
    message["active"] = False  # the controller shows it for each message
    player_hands(level, ui)
    shells(level)
    bomb_as_item(level)
    own_bodies(level)
    drawer_bottoms(level)
