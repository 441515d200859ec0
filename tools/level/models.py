"""Scene entities from the glTF models in assets/models/ (made by tools/models/*.py).

A model's node tree becomes an entity tree: one entity per node, named as the node, at the
node's position, with a MeshRenderer on every node that has a mesh ("models/<file>.glb#<node>",
that node's mesh in its own space). Animators then move the entities as they moved the old
primitive parts. glTF mirrors our X axis: a node at glTF x sits at our -x.
"""
import json
import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MODELS = os.path.join(ROOT, "assets", "models")

# The enemy's look in the dark: the mask and eyes glow faintly so the face reads before the body.
ENEMY_LOOKS = {
    "Mask": {"emission": [0.08, 0.077, 0.068, 1]},
    "Eyes": {"emission": [0.55, 0.08, 0.03, 1], "castShadows": False},
    # Inside the mask's outline: their shadow would add nothing.
    "Mask Holes": {"castShadows": False},
}

# Item templates whose model file is named after them.
ITEM_MODELS = {
    "Saw": "saw", "Crowbar": "crowbar", "Code": "code_note", "PadLockKey": "padlock_key",
    "Remote": "remote", "Screwdriver": "screwdriver", "Safe Lock Key": "safe_key", "lever": "lever",
    "Battery": "battery", "Display": "display", "Keypad": "keypad", "Wire": "wire",
    "Bomb Code": "bomb_code", "Shotgun": "shotgun",
}


def read_glb(path):
    """The JSON part of a .glb file."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 20 or data[:4] != b"glTF":
        raise SystemExit(f"{path}: not a glTF binary")
    length, kind = struct.unpack("<II", data[12:20])
    if kind != 0x4E4F534A:
        raise SystemExit(f"{path}: first chunk is not JSON")
    return json.loads(data[20:20 + length])


def has_model(name):
    return os.path.isfile(os.path.join(MODELS, name + ".glb"))


def node_entities(ent, name, parent, looks=None, material="Default"):
    """Entities for every node of assets/models/<name>.glb under `parent`; returns {node: id}."""
    rel = f"models/{name}.glb"
    doc = read_glb(os.path.join(MODELS, name + ".glb"))
    nodes = doc.get("nodes", [])
    scene = doc.get("scenes", [{}])[doc.get("scene", 0)]
    ids = {}
    looks = looks or {}

    def make(i, parent_id):
        n = nodes[i]
        node_name = n.get("name") or f"node{i}"
        rot = n.get("rotation", [0, 0, 0, 1])
        scale = n.get("scale", [1, 1, 1])
        if any(abs(a - b) > 1e-4 for a, b in zip(rot, [0, 0, 0, 1])) or any(abs(s - 1) > 1e-4 for s in scale):
            raise SystemExit(f"{rel}: node \"{node_name}\" is turned or scaled; apply its transform in the model script")
        t = n.get("translation", [0, 0, 0])
        comps = []
        if "mesh" in n:
            fields = {"mesh": f"{rel}#{node_name}", "material": material}
            fields.update(looks.get(node_name, {}))
            comps.append({"type": "MeshRenderer", "fields": fields})
        eid = ent(node_name, (-t[0], t[1], t[2]), parent=parent_id, comps=comps)
        ids[node_name] = eid
        for c in n.get("children", []):
            make(c, eid)

    for i in scene.get("nodes", []):
        make(i, parent)
    return ids


def enemy_model(ent, enemy):
    """The modelled enemy under the Enemy entity; its pivots are the animator's paths."""
    return node_entities(ent, "enemy", enemy, ENEMY_LOOKS)


def item_model(name):
    """The template entity that draws item `name`, or None when it has no model yet."""
    model = ITEM_MODELS.get(name)
    if not model or not has_model(model):
        return None
    return {"id": 2, "name": "Model", "parent": 1, "position": [0, 0, 0],
            # Hand-sized things cast no shadow worth its draw.
            "components": [{"type": "MeshRenderer", "fields": {"mesh": f"models/{model}.glb", "material": "Default",
                                                               "castShadows": name == "Shotgun"}}]}
