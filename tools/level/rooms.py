"""Rooms and the portals between them, for tools/make_level.py: what the renderer's occlusion by
rooms reads (RoomCell, RoomPortal).

Each room is an entity "Room <name>" with a child "<name> Bounds" whose position and scale are
the room's box; the bounds get a RoomCell. A level without such rooms gets them from its
"<name> Floor" and "<name> Ceiling" pairs (the box runs from the floor's middle to the
ceiling's). The portals are found, not listed: every face of every room box is the face's
rectangle minus what opaque, still boxes cover where they cross it (walls, lintels, floors,
ceilings); each open patch left is a portal to the room on the other side, or to the outside.
A patch that a hinged door (an entity with a Door) covers when closed names that door, so the
portal shuts while the door is closed. Anything that may move or that is not a plain box does
not cover: an opening is never missed, at worst a portal is bigger than needed.

add_rooms(level) runs after every content module, when all the walls exist.
"""
import json
import math
import os

STILL = {"MeshRenderer", "BoxCollider", "NavMeshStatic", "MeshCollider"}
MARGIN = 0.15  # a room owns what sticks out of its box by up to this (its halves of walls and slabs)
TOUCH = 0.03  # boxes this close count as touching; a covering box must reach this near a face
THIN = 0.1  # window bars and posts narrower than this do not split an opening
SLIVER = 0.005  # open patches thinner than this are rounding, not openings
GROW = 0.02  # portals are a little larger than their opening
DOOR_SHARE = 0.5  # a door names a portal when its closed panel covers this much of it
SKY_REACH = 1.5  # a box this near beyond a portal to the outside, covering it, hides the sky there
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


# --- transforms ---------------------------------------------------------------------------

def _quat_euler(d):
    """q = yaw * pitch * roll, degrees (x pitch, y yaw, z roll), as the engine reads Euler angles."""
    def axis(deg, a):
        h = math.radians(deg) / 2
        q = [0.0, 0.0, 0.0, math.cos(h)]
        q[a] = math.sin(h)
        return q
    return _qmul(_qmul(axis(d[1], 1), axis(d[0], 0)), axis(d[2], 2))


def _qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return [aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz]


def _rotation(e):
    r = e.get("rotation")
    if r is None:
        return [0.0, 0.0, 0.0, 1.0]
    return list(r) if len(r) == 4 else _quat_euler(r)


def _matrix(q):
    x, y, z, w = q
    return [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
            [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
            [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]


class _World:
    """World matrices (3x3 linear part and translation) of the level's entities."""

    def __init__(self, entities):
        self.by_id = {e["id"]: e for e in entities}
        self.cache = {}

    def of(self, eid):
        if eid in self.cache:
            return self.cache[eid]
        e = self.by_id[eid]
        rot = _matrix(_rotation(e))
        s = e.get("scale", [1, 1, 1])
        lin = [[rot[i][j] * s[j] for j in range(3)] for i in range(3)]
        pos = list(e.get("position", [0, 0, 0]))
        if e.get("parent"):
            plin, ppos = self.of(e["parent"])
            lin = [[sum(plin[i][k] * lin[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
            pos = [ppos[i] + sum(plin[i][k] * pos[k] for k in range(3)) for i in range(3)]
        self.cache[eid] = (lin, pos)
        return lin, pos

    def box(self, eid, center=(0, 0, 0), size=(1, 1, 1)):
        """The world box of a local box; None unless the entity's axes stay on the world's."""
        lin, pos = self.of(eid)
        for i in range(3):
            if sum(1 for j in range(3) if abs(lin[i][j]) > 1e-4) > 1:
                return None
        c = [pos[i] + sum(lin[i][k] * center[k] for k in range(3)) for i in range(3)]
        h = [sum(abs(lin[i][k]) * size[k] / 2 for k in range(3)) for i in range(3)]
        return [c[i] - h[i] for i in range(3)], [c[i] + h[i] for i in range(3)]

    def ancestors(self, e):
        while e:
            yield e
            e = self.by_id.get(e.get("parent", 0))


# --- what covers ----------------------------------------------------------------------------

def _opaque(fields, materials):
    colour = fields.get("color")
    if colour is not None and len(colour) > 3 and colour[3] < 0.99:
        return False
    name = fields.get("material", "Default")
    if name not in materials:
        try:
            with open(os.path.join(ROOT, "assets", "materials", f"{name}.json")) as f:
                materials[name] = json.load(f)
        except (OSError, ValueError):
            materials[name] = {}
    base = materials[name].get("color", [1, 1, 1])
    return not (len(base) > 3 and base[3] < 0.99) and not materials[name].get("transparent", False)


def _covers(entities, world):
    """World boxes of the still, opaque boxes that are drawn."""
    materials = {}
    out = []
    for e in entities:
        if e.get("active") is False:
            continue
        still = all(c["type"] in STILL for a in world.ancestors(e) for c in a["components"])
        if not still or any(a.get("active") is False for a in world.ancestors(e)):
            continue
        for c in e["components"]:
            f = c.get("fields", {})
            if c["type"] == "MeshRenderer" and f.get("mesh", "Box") in ("Box", "Box Open -X", "Box Open +X", "Box Open -Z", "Box Open +Z") and _opaque(f, materials):
                b = world.box(e["id"])
                if b:
                    out.append(b)
    return out


def _doors(entities, world):
    """(door id, closed world box) for hinged doors that close at their file pose."""
    out = []
    for e in entities:
        types = {c["type"] for c in e["components"]}
        if "Door" not in types or any(abs(v) > 1e-6 for v in _rotation(e)[:3]):
            continue
        for c in e["components"]:
            if c["type"] == "BoxCollider":
                f = c.get("fields", {})
                b = world.box(e["id"], f.get("center", [0, 0, 0]), f.get("size", [1, 1, 1]))
                if b:
                    out.append((e["id"], b))
    return out


# --- rooms --------------------------------------------------------------------------------

def _rooms(level):
    """[(bounds entity id, lo, hi)], making rooms from floors and ceilings when there are none."""
    ents = level.entities
    world = _World(ents)
    by_name = {e["name"]: e for e in ents}
    found = []
    for e in ents:
        if e["name"].startswith("Room "):
            b = by_name.get(e["name"][5:] + " Bounds")
            if b and b.get("parent") == e["id"]:
                lo, hi = world.box(b["id"]) or (None, None)
                if lo:
                    found.append((b, lo, hi))
    if found:
        return found
    for e in list(ents):
        if not e["name"].endswith(" Floor"):
            continue
        name = e["name"][:-6]
        ceiling = by_name.get(name + " Ceiling")
        fb, cb = world.box(e["id"]), ceiling and world.box(ceiling["id"])
        if not fb or not cb:
            continue
        lo = [fb[0][0], (fb[0][1] + fb[1][1]) / 2, fb[0][2]]
        hi = [fb[1][0], (cb[0][1] + cb[1][1]) / 2, fb[1][2]]
        room = level.ent(f"Room {name}", parent=e.get("parent", 0))
        centre = [(a + b) / 2 for a, b in zip(lo, hi)]
        size = [b - a for a, b in zip(lo, hi)]
        bid = level.ent(f"{name} Bounds", centre, scale=size, parent=room)
        found.append((level.entity(bid), lo, hi))
    return found


# --- openings -----------------------------------------------------------------------------

def _open_patches(rect, cuts, covers):
    """The open parts of `rect` (u0, w0, u1, w1) as [(rectangle, owner)]: `covers` are
    rectangles that close, `cuts` [(rectangle, owner)] split the face by what lies beyond."""
    us, ws = [rect[0], rect[2]], [rect[1], rect[3]]
    for r in covers + [c for c, _ in cuts]:
        us += [u for u in (r[0], r[2]) if rect[0] < u < rect[2]]
        ws += [w for w in (r[1], r[3]) if rect[1] < w < rect[3]]
    us, ws = _edges(us), _edges(ws)
    owner = {}
    for i in range(len(us) - 1):
        for j in range(len(ws) - 1):
            cu, cw = (us[i] + us[i + 1]) / 2, (ws[j] + ws[j + 1]) / 2
            if any(r[0] <= cu <= r[2] and r[1] <= cw <= r[3] for r in covers):
                continue
            owner[(i, j)] = next((o for r, o in cuts if r[0] <= cu <= r[2] and r[1] <= cw <= r[3]), None)
    patches = []
    while owner:
        start, who = next(iter(owner.items()))
        todo, cells = [start], []
        del owner[start]
        while todo:
            i, j = todo.pop()
            cells.append((i, j))
            for n in ((i + 1, j), (i - 1, j), (i, j + 1), (i, j - 1)):
                if n in owner and owner[n] == who:
                    del owner[n]
                    todo.append(n)
        r = (us[min(i for i, _ in cells)], ws[min(j for _, j in cells)],
             us[max(i for i, _ in cells) + 1], ws[max(j for _, j in cells) + 1])
        if r[2] - r[0] >= SLIVER and r[3] - r[1] >= SLIVER:
            patches.append((r, who))
    return patches


def _edges(values):
    """Sorted cell edges, with edges closer than a sliver merged (rounding leaves such pairs);
    the face's own ends stay."""
    out = []
    for v in sorted(values):
        if not out or v - out[-1] >= SLIVER:
            out.append(v)
    out[-1] = max(values)
    return out


def _face_rect(box, u, w):
    lo, hi = box
    return (lo[u], lo[w], hi[u], hi[w])


def _clip(a, b):
    r = (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))
    return r if r[2] > r[0] and r[3] > r[1] else None


def _portals(rooms, covers, doors):
    """[(room index, other room index or None, axis, plane, rectangle, door id or None)]."""
    out = []
    for ri, (_, lo, hi) in enumerate(rooms):
        for n in range(3):
            u, w = (n + 1) % 3, (n + 2) % 3
            for side in (0, 1):
                plane = (lo, hi)[side][n]
                rect = _face_rect((lo, hi), u, w)
                # What lies beyond this face: rooms whose opposite face is on the same plane.
                cuts = []
                for oi, (_, olo, ohi) in enumerate(rooms):
                    if oi != ri and abs((olo, ohi)[1 - side][n] - plane) <= TOUCH:
                        c = _clip(rect, _face_rect((olo, ohi), u, w))
                        if c:
                            cuts.append((c, oi))
                shut = []
                for clo, chi in covers:
                    if clo[n] - TOUCH > plane or chi[n] + TOUCH < plane:
                        continue
                    r = _clip(rect, (clo[u], clo[w], chi[u], chi[w]))
                    if r and min(chi[u] - clo[u], chi[w] - clo[w]) >= THIN:
                        shut.append(r)
                for r, other in _open_patches(rect, cuts, shut):
                    # Each opening between two rooms once, from the room that comes first.
                    if other is not None and other < ri:
                        continue
                    out.append((ri, other, n, plane, r, _door_of(doors, n, plane, u, w, r)))
    return out


def _door_of(doors, n, plane, u, w, r):
    area = (r[2] - r[0]) * (r[3] - r[1])
    for did, (dlo, dhi) in doors:
        if dlo[n] - 0.3 > plane or dhi[n] + 0.3 < plane:
            continue
        c = _clip(r, (dlo[u], dlo[w], dhi[u], dhi[w]))
        if c and (c[2] - c[0]) * (c[3] - c[1]) >= DOOR_SHARE * area:
            return did
    return None


def _sky_covered(covers, room, n, plane, u, w, r):
    """Whether a still, opaque box just outside a portal to the outside covers all of it."""
    _, lo, hi = room
    out = -1 if abs(plane - lo[n]) <= abs(plane - hi[n]) else 1
    for clo, chi in covers:
        # How far beyond the portal the box starts (negative: it starts inside).
        beyond = (plane - chi[n]) if out < 0 else (clo[n] - plane)
        if beyond < -TOUCH or beyond > SKY_REACH:
            continue
        if clo[u] <= r[0] + TOUCH and chi[u] >= r[2] - TOUCH and clo[w] <= r[1] + TOUCH and chi[w] >= r[3] - TOUCH:
            return True
    return False


def add_rooms(level):
    rooms = _rooms(level)
    if not rooms:
        return
    world = _World(level.entities)
    covers = _covers(level.entities, world)
    doors = _doors(level.entities, world)
    for bounds, _, _ in rooms:
        bounds["components"].append({"type": "RoomCell", "fields": {"margin": MARGIN}})
    group = level.ent("Room Portals")
    names = {}
    for ri, other, n, plane, r, door in _portals(rooms, covers, doors):
        u, w = (n + 1) % 3, (n + 2) % 3
        centre, size = [0.0] * 3, [0.0] * 3
        centre[n], centre[u], centre[w] = plane, (r[0] + r[2]) / 2, (r[1] + r[3]) / 2
        size[u], size[w] = r[2] - r[0] + 2 * GROW, r[3] - r[1] + 2 * GROW
        a = rooms[ri][0]["name"][:-7]
        b = rooms[other][0]["name"][:-7] if other is not None else "Outside"
        key = f"Portal {a}-{b}"
        names[key] = names.get(key, 0) + 1
        fields = {"roomA": {"entity": rooms[ri][0]["id"]}, "size": [round(v, 4) for v in size]}
        if other is not None:
            fields["roomB"] = {"entity": rooms[other][0]["id"]}
        elif _sky_covered(covers, rooms[ri], n, plane, u, w, r):
            fields["skyCovered"] = True
        if door is not None:
            fields["door"] = {"entity": door}
        level.ent(f"{key} {names[key]}", centre, parent=group, comps=[{"type": "RoomPortal", "fields": fields}])
