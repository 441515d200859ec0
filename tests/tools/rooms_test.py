"""tools/level/rooms.py finds the portals of a small closed house: two rooms side by side, a
doorway between them and a window in the far wall; every other face is shut by its walls,
floor and ceiling."""
import os
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
sys.dont_write_bytecode = True
from level import rooms  # noqa: E402


class Level:
    """The part of make_level's Level that the rooms step uses."""

    def __init__(self):
        self.entities = []

    def ent(self, name, pos=(0, 0, 0), rot=None, scale=None, comps=None, parent=0):
        # Rounded as make_level writes them.
        e = {"id": len(self.entities) + 1, "name": name, "position": [round(v, 4) for v in pos],
             "components": comps or []}
        if rot is not None:
            e["rotation"] = list(rot)
        if scale is not None:
            e["scale"] = [round(v, 4) for v in scale]
        if parent:
            e["parent"] = parent
        self.entities.append(e)
        return e["id"]

    def entity(self, key):
        return next(e for e in self.entities if key in (e["id"], e["name"]))

    def box(self, name, lo, hi, extra=(), colour=None, parent=0):
        fields = {"mesh": "Box"}
        if colour:
            fields["color"] = colour
        centre = [(a + b) / 2 for a, b in zip(lo, hi)]
        size = [b - a for a, b in zip(lo, hi)]
        return self.ent(name, centre, scale=size, parent=parent,
                        comps=[{"type": "MeshRenderer", "fields": fields}] + [{"type": t} for t in extra])


def house(named_rooms=True, door=True, window_fill=None, window_bar=0.0):
    """Rooms A (x 0..4) and B (x 4..8), z 0..4, y -0.1..3.2; doorway at x = 4 (z 1.4..2.6, up to 2.2),
    window at x = 8 (z 1.5..2.5, y 1..2)."""
    L = Level()
    if named_rooms:
        for name, x in (("A", 2), ("B", 6)):
            room = L.ent(f"Room {name}")
            # From the middle of the floor slab to the top of the ceiling's: the faces run
            # along thin strips of the slabs, which must still shut them.
            L.ent(f"{name} Bounds", (x, 1.55, 2), scale=(4, 3.3, 4), parent=room)
    else:
        for name, x0 in (("A", 0), ("B", 4)):
            L.box(f"{name} Floor", (x0, -0.2, 0), (x0 + 4, 0, 4))
            L.box(f"{name} Ceiling", (x0, 3, 0), (x0 + 4, 3.2, 4))
    L.box("Floor", (-0.1, -0.2, -0.1), (8.1, 0, 4.1))
    L.box("Ceiling", (-0.1, 3, -0.1), (8.1, 3.2, 4.1))
    L.box("South", (-0.1, 0, -0.1), (8.1, 3, 0.1))
    L.box("North", (-0.1, 0, 3.9), (8.1, 3, 4.1))
    L.box("West", (-0.1, 0, 0), (0.1, 3, 4))
    L.box("Middle 1", (3.9, 0, 0), (4.1, 3, 1.4))
    L.box("Middle 2", (3.9, 0, 2.6), (4.1, 3, 4))
    L.box("Middle Lintel", (3.9, 2.2, 1.4), (4.1, 3, 2.6))
    L.box("East 1", (7.9, 0, 0), (8.1, 3, 1.5))
    L.box("East 2", (7.9, 0, 2.5), (8.1, 3, 4))
    L.box("East Sill", (7.9, 0, 1.5), (8.1, 1, 2.5))
    L.box("East Lintel", (7.9, 2, 1.5), (8.1, 3, 2.5))
    if window_bar:
        L.box("East Bar", (7.96, 1, 2 - window_bar / 2), (8.04, 2, 2 + window_bar / 2))
    if window_fill is not None:
        L.box("East Fill", (7.95, 1, 1.5), (8.05, 2, 2.5), **window_fill)
    if door:
        frame = L.ent("Door Frame", (4, 0, 1.4), rot=(0, -90, 0))
        L.ent("Door", parent=frame, comps=[
            {"type": "Door"}, {"type": "BoxCollider", "fields": {"size": [1.16, 2.16, 0.06], "center": [0.6, 1.08, 0]}}])
    return L


def portals(L):
    out = []
    for e in L.entities:
        for c in e["components"]:
            if c["type"] == "RoomPortal":
                f = c["fields"]
                name = lambda ref: L.entity(ref["entity"])["name"] if ref else None  # noqa: E731
                out.append((name(f["roomA"]), name(f.get("roomB")), name(f.get("door")), e["position"], f["size"]))
    return sorted(out, key=lambda p: p[:2])


class RoomsTest(unittest.TestCase):
    DOORWAY = ([4, 1.1, 2], [0, 2.24, 1.24])
    WINDOW = ([8, 1.5, 2], [0, 1.04, 1.04])

    def test_portals_of_the_house(self):
        cases = [
            ("a door in the doorway", {}, "Door", [self.WINDOW]),
            ("no door: the doorway stays open", {"door": False}, None, [self.WINDOW]),
            ("a bar thinner than a post does not split the window", {"window_bar": 0.06}, "Door", [self.WINDOW]),
            ("a pane that moves does not shut the window", {"window_fill": {"extra": ["Rigidbody"]}}, "Door",
             [self.WINDOW]),
            ("a see-through pane does not shut it", {"window_fill": {"colour": [1, 1, 1, 0.3]}}, "Door", [self.WINDOW]),
            ("a still, opaque pane shuts it", {"window_fill": {}}, "Door", []),
        ]
        for label, kw, door, windows in cases:
            with self.subTest(label):
                L = house(**kw)
                rooms.add_rooms(L)
                found = portals(L)
                between = [p for p in found if p[1] is not None]
                self.assertEqual([p[:3] for p in between], [("A Bounds", "B Bounds", door)])
                self.assertEqual([(pos, size) for _, _, _, pos, size in between], [self.DOORWAY])
                outside = [(pos, size) for a, b, _, pos, size in found if b is None]
                self.assertEqual(outside, windows)
                self.assertTrue(all(p[0] == "B Bounds" for p in found if p[1] is None))

    def test_rooms_from_floors_and_ceilings(self):
        L = house(named_rooms=False)
        rooms.add_rooms(L)
        cells = {e["name"]: e for e in L.entities if any(c["type"] == "RoomCell" for c in e["components"])}
        self.assertEqual(sorted(cells), ["A Bounds", "B Bounds"])
        self.assertEqual((cells["A Bounds"]["position"], cells["A Bounds"]["scale"]), ([2, 1.5, 2], [4, 3.2, 4]))
        self.assertEqual(L.entity(cells["B Bounds"]["parent"])["name"], "Room B")
        self.assertEqual([p[:3] for p in portals(L)], [("A Bounds", "B Bounds", "Door"), ("B Bounds", None, None)])

    def test_a_level_without_rooms_is_left_alone(self):
        L = Level()
        L.box("Shed", (0, 0, 0), (1, 1, 1))
        rooms.add_rooms(L)
        self.assertEqual([e["name"] for e in L.entities], ["Shed"])


if __name__ == "__main__":
    unittest.main()
