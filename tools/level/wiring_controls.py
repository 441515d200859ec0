"""The level's controls page and the controller's way round the menus: a "Controls" button at
the top right of the pause panel opens a panel of the four rebindable controls (action, drop,
crouch, fire), each a button showing its key; the pause on focus loss; the pad's menu focus.
Named to run after frontend.py, which lays out the pause panel this builds on."""

BONE = (0.92, 0.88, 0.8, 1)
GREY = (0.32, 0.32, 0.36, 1)
RED = (0.62, 0.07, 0.05, 1)
KEY_FACE = (0.16, 0.15, 0.18, 1)

# The controls in the order the panel lists them, with what the panel calls them.
CONTROLS = [("Action", "Act, pick up; hold to unlock"), ("Drop", "Drop what you hold"),
            ("Crouch", "Crouch"), ("Fire", "Fire")]


def _press_look():
    return {"type": "Button_Press_Look", "fields": {"_Pressed_Sprite": "button_frame_pressed", "_Pressed_Shade": 0.65}}


def _button(level, name, parent, anchor, pos, size, text, color, script, text_size=24):
    ent, rect, image, label = level.ent, level.rect, level.image, level.label
    b = ent(name, parent=parent, layer="UI", comps=[
        rect(anchor, anchor, pos=pos, size=size), image(color, "button_frame", raycast=True, sliced=True), script,
        _press_look()])
    text = ent(f"{name} Text", parent=b, layer="UI", comps=[rect((0, 0), (1, 1)), label(text, text_size, BONE, bold=True)])
    return b, text


def add_controls_panel(level):
    """The controls panel beside the pause panel and the button on the pause panel that opens it."""
    ent, rect, image, label, ref = level.ent, level.rect, level.image, level.label, level.ref
    effect = {"asset": "UI_Effect"}
    main = level.entity("Main_UI")["id"]
    settings = level.entity("Settings Panel")["id"]

    panel = ent("Controls Panel", parent=main, layer="UI", active=False, comps=[
        rect((0.5, 0.5), (0.5, 0.5), size=(660, 480)),
        image((0.03, 0.02, 0.03, 0.94), "rounded_panel", raycast=True, sliced=True)])
    ent("Controls Title", parent=panel, layer="UI", comps=[
        rect((0, 1), (1, 1), pos=(0, -42), size=(-40, 50)), label("CONTROLS", 40, (0.85, 0.12, 0.08, 1), bold=True)])
    for i, (control, text) in enumerate(CONTROLS):
        y = -108 - 62 * i
        ent(f"{control} Control Label", parent=panel, layer="UI", comps=[
            rect((0, 1), (0, 1), pos=(36, y), size=(310, 44), pivot=(0, 0.5)), label(text, 22, BONE, align="MiddleLeft")])
        key = {"type": "Control_Key_Button", "fields": {"UI_Effect": effect, "_Control": control}}
        b, key_text = _button(level, f"{control} Key Button", panel, (1, 1), (-160, y), (250, 50), "", KEY_FACE, key, 22)
        key["fields"]["_Key_Text"] = ref(key_text)
        del b
    message = ent("Controls Message", parent=panel, layer="UI", comps=[
        rect((0, 0), (1, 0), pos=(0, 140), size=(-60, 56)), label("", 18, (0.95, 0.85, 0.8, 0.85))])
    _button(level, "Controls Defaults Button", panel, (0.5, 0), (-135, 58), (230, 62), "Defaults", GREY,
            {"type": "Controls_Panel_Button", "fields": {"UI_Effect": effect, "_Action": "Defaults"}})
    _button(level, "Controls Back Button", panel, (0.5, 0), (135, 58), (230, 62), "Back", RED,
            {"type": "Controls_Panel_Button", "fields": {"UI_Effect": effect, "_Action": "Back"}})
    level.entity(panel)["components"].append({"type": "Controls_Panel", "fields": {
        "_Settings_Panel": ref(settings), "_Message": ref(message)}})

    # Top right of the pause panel, clear of its title and its rows.
    _button(level, "Controls Button", settings, (1, 1), (-88, -42), (146, 46), "Controls", GREY,
            {"type": "Controls_Panel_Button", "fields": {"UI_Effect": effect, "_Action": "Open",
                                                         "_Settings_Panel": ref(settings),
                                                         "_Controls_Panel": ref(panel)}}, 22)


def add_focus_scripts(level):
    """The pause when the window loses the focus, and the pad's focus in the pause menus."""
    level.ent("Focus Pause", comps=[{"type": "Focus_Pause"}])
    level.ent("Pad Menu Focus", comps=[{"type": "Pad_Menu_Focus"}])


def add_content(level):
    add_controls_panel(level)
    add_focus_scripts(level)
