#!/usr/bin/env python3
"""Makes the front end's two scenes: assets/scenes/Splash.json (the company logo, the game logo,
then the fade to the menu) and assets/scenes/MainMenu.json (the night backdrop, the title, the
start panel with the four modes, more games, how to play, contact and exit, and the how-to-play
panel behind a panel switch). Both apply the player's stored comfort settings (volumes and the
rest) from the start; the level's pause panel is where they are changed.

  make_menus.py --write   write both scenes
  make_menus.py --check   compare them with the files on disk; exit 1 if they differ

Everything is laid out on the 1280x720 reference canvas; the panels sit inside a UI_Safe_Area
so a notch never covers a button.
"""
import argparse
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

RED = [0.62, 0.07, 0.05, 1]
GREY = [0.32, 0.32, 0.36, 1]
BONE = [0.92, 0.88, 0.8, 1]


class SceneBuilder:
    def __init__(self, name):
        self.name = name
        self.entities = []

    def ent(self, name, comps, parent=0, active=True, layer="UI", tag=None):
        eid = len(self.entities) + 1
        e = {"id": eid, "name": name}
        if tag:
            e["tag"] = tag
        if layer:
            e["layer"] = layer
        if not active:
            e["active"] = False
        if parent:
            e["parent"] = parent
        e["components"] = comps
        self.entities.append(e)
        return eid

    def text(self):
        return json.dumps({"scene": self.name, "entities": self.entities}, indent=1) + "\n"


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor_min),
                                               "anchorMax": list(anchor_max or anchor_min), "pivot": list(pivot),
                                               "anchoredPosition": list(pos), "sizeDelta": list(size)}}


def full():
    return rect((0, 0), (1, 1))


def image(color, sprite=None, raycast=False, **extra):
    f = {"color": list(color), "raycastTarget": raycast}
    if sprite:
        f["sprite"] = sprite
    f.update(extra)
    return {"type": "Image", "fields": f}


def label(text, size, color=BONE, align="MiddleCenter", bold=False):
    return {"type": "TextLabel", "fields": {"text": text, "fontSize": size, "color": list(color),
                                           "alignment": align, "bold": bold}}


def canvas(s, sort=0):
    return s.ent("Canvas", [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720],
                                                         "matchWidthOrHeight": 0.5, "sortOrder": sort}}, full()])


def camera(s):
    s.ent("Main Camera", [{"type": "Camera", "fields": {"clearColor": [0, 0, 0, 1]}}], layer=None, tag="MainCamera")


def comfort(s):
    """The stored volumes (and the rest of the player's comfort settings) in force from the
    first scene on, before the level's pause panel is ever opened."""
    s.ent("Comfort Settings", [{"type": "Comfort_Settings"}], layer=None)


def asset(name):
    return {"asset": name}


def splash():
    s = SceneBuilder("Splash")
    root = canvas(s)
    s.ent("Background", [full(), image([0, 0, 0, 1])], root)
    company = s.ent("Company Logo", [rect(size=(640, 320)), image([1, 1, 1, 0], "logo_company")], root)
    game = s.ent("Game Logo", [rect(size=(880, 440)), image([1, 1, 1, 0], "logo_game")], root)
    cover = s.ent("Cover", [full(), image([0, 0, 0, 0])], root)
    s.ent("Splash", [{"type": "Start_Scene", "fields": {
        "_Scene_Load": asset("Load_Scene"), "Load_Timer": 0.7, "_Company_Logo": {"entity": company},
        "_Game_Logo": {"entity": game}, "_TR_Image": {"entity": cover}}}], layer=None)
    camera(s)
    comfort(s)
    return s


def button(s, name, parent, pos, size, text, color, script, text_size=30, note=None, anchor=(0.5, 0.5)):
    """A raised button face with its caption (and a small note under it); `script` is its
    button component (type and fields besides the press effect)."""
    kind, fields = script
    f = {"UI_Effect": asset("UI_Effect")}
    f.update(fields)
    b = s.ent(name, [rect(anchor, pos=pos, size=size), image(color, "button_frame", raycast=True, sliced=True),
                     {"type": kind, "fields": f},
                     {"type": "Button_Press_Look", "fields": {"_Pressed_Sprite": "button_frame_pressed",
                                                              "_Pressed_Shade": 0.65}}], parent)
    if note:
        s.ent(f"{name} Text", [rect((0, 0.42), (1, 1)), label(text, text_size, bold=True)], b)
        s.ent(f"{name} Note", [rect((0, 0.06), (1, 0.42)), label(note, 16, [0.95, 0.85, 0.8, 0.8])], b)
    else:
        s.ent(f"{name} Text", [full(), label(text, text_size, bold=True)], b)
    return b


HOW_TO_PLAY = ("<b>Get out of the house before the days run out.</b>\n\n"
               "Keyboard and mouse: W A S D to walk, the mouse to look, F to pick up and use "
               "(hold it to work a lock), G to drop, left Control to crouch, the left button to fire, "
               "Escape to pause.\n\n"
               "Touch: the stick on the left walks, a finger on the right half looks, and the keys on "
               "the right act, drop, crouch and fire.\n\n"
               "He hears what you drop. If he catches you, you lose a day.")


def main_menu():
    s = SceneBuilder("MainMenu")
    root = canvas(s)
    # Wider than any screen's canvas at the reference scale, so it always covers.
    s.ent("Backdrop", [rect(size=(1480, 832)), image([1, 1, 1, 1], "menu_backdrop")], root)
    s.ent("Shade", [full(), image([0, 0, 0, 0.25])], root)
    safe = s.ent("Safe Area", [full(), {"type": "UI_Safe_Area"}], root)
    s.ent("Title", [rect((0.5, 1), pos=(0, -105), size=(960, 180)), image([1, 1, 1, 1], "title_display")], safe)

    start = s.ent("Start Panel", [rect((0, 0), (1, 1), pos=(0, -900))], safe)
    help_panel = s.ent("How To Play Panel", [rect((0, 0), (1, 1), pos=(0, -900))], safe)

    pulse = s.ent("Start Text", [rect(pos=(0, 110), size=(900, 50)), label("Choose how the night goes", 30, BONE)],
                  start)
    cover_ref = {"entity": 0}  # filled in below
    modes = [("Practice", (-390, -10), GREY, ("StartGame", {"isPractice": True, "isHard": False}), "no one else inside"),
             ("Easy", (-130, -10), RED, ("StartGame", {"isPractice": False, "isHard": False}), "he walks the halls"),
             ("Hard", (130, -10), RED, ("StartGame", {"isPractice": False, "isHard": True}), "he hunts you"),
             ("Extreme", (390, -10), [0.38, 0.02, 0.03, 1], ("BTN_Extreme", {"Scene_Name": "01_Level"}),
              "hard, no second look")]
    mode_ids = []
    for text, pos, color, (kind, fields), note in modes:
        fields = dict(fields, s_Load_Scene=asset("Load_Scene"), s_TR_Image=cover_ref)
        mode_ids.append(button(s, f"Start {text}", start, pos, (236, 96), text, color, (kind, fields), 34, note))
    row_y = -190
    button(s, "More Games", start, (-390, row_y), (236, 60), "More games", GREY, ("MoreGame", {}), 24)
    how = button(s, "How To Play", start, (-130, row_y), (236, 60), "How to play", GREY,
                 ("Load_UI", {"Hide_Canvas": {"entity": start}, "Show_Canvas": {"entity": help_panel}}), 24)
    button(s, "Contact", start, (130, row_y), (236, 60), "Contact us", GREY, ("Contact_BTN", {"URL": ""}), 24)
    button(s, "Exit", start, (390, row_y), (236, 60), "Exit", [0.18, 0.18, 0.2, 1], ("Exit", {}), 24)

    box = s.ent("How To Play Box", [rect(pos=(0, -45), size=(900, 330)), image([0.03, 0.02, 0.03, 0.88],
                                                                              "rounded_panel", sliced=True)], help_panel)
    s.ent("How To Play Title", [rect((0, 1), (1, 1), pos=(0, -32), size=(-60, 44)),
                                label("How to play", 32, [0.85, 0.12, 0.08, 1], bold=True)], box)
    s.ent("How To Play Text", [rect((0, 0), (1, 1), pos=(0, -22), size=(-80, -84)),
                               label(HOW_TO_PLAY, 19, BONE, align="UpperLeft")], box)
    button(s, "How To Play Back", help_panel, (0, -262), (236, 60), "Back", GREY,
           ("Load_UI", {"Hide_Canvas": {"entity": help_panel}, "Show_Canvas": {"entity": start}}), 24)

    cover = s.ent("Cover", [full(), image([0, 0, 0, 1])], root)
    cover_ref["entity"] = cover
    s.ent("Main Menu", [{"type": "Main_Menu_Manager", "fields": {
        "UI_Effect": asset("UI_Effect"), "_Start_Text": {"entity": pulse}, "s_Load_Next": asset("Load_Scene"),
        "s_TR_Image": {"entity": cover}, "_All_Hide_UI": [{"entity": start}, {"entity": help_panel}],
        "_Start_Show_Ui": {"entity": start}}}], layer=None)
    camera(s)
    comfort(s)
    pad_menu_focus(s)
    del how, mode_ids
    return s


def pad_menu_focus(s):
    """The controller's way round the menu: the d-pad or stick moves a focus, A clicks, B backs."""
    s.ent("Pad Menu Focus", [{"type": "Pad_Menu_Focus"}], layer=None)


def generate():
    return {os.path.join("assets", "scenes", "Splash.json"): splash().text(),
            os.path.join("assets", "scenes", "MainMenu.json"): main_menu().text()}


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    what = p.add_mutually_exclusive_group(required=True)
    what.add_argument("--write", action="store_true", help="write both scenes")
    what.add_argument("--check", action="store_true", help="exit 1 if the files on disk differ")
    p.add_argument("--root", default=ROOT, help="the tree whose assets/ to write or check")
    args = p.parse_args(argv)
    files = generate()
    same = True
    for rel, text in sorted(files.items()):
        path = os.path.join(args.root, rel)
        if args.check:
            try:
                with open(path) as f:
                    disk = f.read()
            except OSError:
                disk = None
            if disk != text:
                print(f"{rel}: differs from what tools/make_menus.py makes (run it with --write and commit)")
                same = False
        else:
            with open(path, "w") as f:
                f.write(text)
    if args.check:
        return 0 if same else 1
    print(f"wrote {len(files)} scenes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
