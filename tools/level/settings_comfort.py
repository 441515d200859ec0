"""The pause panel's comfort rows and the captions.

The panel that frontend.py lays out grows to two columns: look (sensitivity, invert, field of
view, brightness, graphics quality) on the left, sound and captions (master, effects and
ambience volumes, captions on or off, caption size) on the right, read and applied by one
Comfort_Settings script (weather.py puts the rain, night and thunder on the ambience bus). The
captions are a Sound_Captions script writing into a label over the lower
middle of the screen, above the message text, with the words for every sound that warns of
the enemy or tells of progress."""

BONE = (0.92, 0.88, 0.8, 1)
PANEL = (1100, 620)
# Raised so the rows fit above Home and Back, which stay where they were on the screen.
PANEL_Y = 40
OLD_PANEL_H = 430
TOP = -95  # first row's label, from the panel's top
ROW = 72
COLUMNS = ((0, 0.5), (0.5, 1))

# What the captions say for each clip (or family of clips before an underscore). The enemy
# warns by the heartbeat and the chase; the player's own noises (what falls, the piano, the
# gun) call him; doors, locks, the lever, the bomb and the exits tell of progress.
CAPTIONS = [
    ("footsteps", "footsteps", True),
    ("heartbeat", "heartbeat", False),
    ("chase", "chase music: he is after you", False),
    ("scream", "a scream", False),
    ("axe", "an axe strikes", False),
    ("door_creak", "a door creaks", False),
    ("cabinet_slide", "a drawer slides", False),
    ("piano", "piano", False),
    ("thunder", "thunder", False),
    ("glass_clink", "glass breaks", False),
    ("bottle_clink", "a bottle clinks", False),
    ("ceramic_clack", "china clatters", False),
    ("plate_clatter", "a plate clatters", False),
    ("metal_clang", "metal clangs", False),
    ("tin_rattle", "a tin rattles", False),
    ("wood_knock", "wood knocks", False),
    ("paper_thud", "a book thuds", False),
    ("beep", "a lock beeps open", False),
    ("switch_clunk", "a switch clunks", False),
    ("stone_scrape", "stone scrapes: a hidden door opens", False),
    ("plug_click", "a part clicks into place", False),
    ("code_done", "a chime: the code is accepted", False),
    ("countdown_blast", "an explosion", False),
    ("shotgun_fire", "a gunshot", False),
    ("shotgun_reload", "the shotgun is loaded", False),
    ("empty_click", "click: no shells", False),
    ("day_boom", "a deep boom: a new day", False),
    ("getting_up", "you get up", False),
]


def _rect(level, key, anchor_min, anchor_max, pos, size):
    comp = level.component(key, "RectTransform")
    comp["fields"] = level.rect(anchor_min, anchor_max, pos, size)["fields"]


def _label(level, name, parent, column, y, text):
    a0, a1 = COLUMNS[column]
    return level.ent(name, parent=parent, layer="UI", comps=[
        level.rect((a0, 1), (a1, 1), pos=(0, y), size=(-80, 28)), level.label(text, 22, BONE, align="MiddleLeft")])


def _slider(level, name, parent, column, y, lo, hi, value, whole=False):
    """A slider with its fill and handle, as build_ui makes the sensitivity slider, and the
    number that Comfort_Settings writes at its right end."""
    ent, rect, image, ref = level.ent, level.rect, level.image, level.ref
    a0, a1 = COLUMNS[column]
    slider = ent(name, parent=parent, layer="UI", comps=[
        rect((a0, 1), (a1, 1), pos=(-30, y), size=(-150, 20)), image((1, 1, 1, 0.25), raycast=True)])
    fill = ent(f"{name} Fill", parent=slider, layer="UI", comps=[rect((0, 0), (0.5, 1)), image((0.75, 0.1, 0.1, 0.9))])
    handle = ent(f"{name} Handle", parent=slider, layer="UI", comps=[
        rect((0.5, 0.5), (0.5, 0.5), size=(18, 28)), image((0.9, 0.9, 0.9, 1), "circle")])
    level.entity(slider)["components"].append(
        {"type": "Slider", "fields": {"minValue": lo, "maxValue": hi, "value": value, "wholeNumbers": whole,
                                      "fillRect": ref(fill), "handleRect": ref(handle)}})
    value_text = ent(f"{name} Value", parent=parent, layer="UI", comps=[
        rect((a1, 1), (a1, 1), pos=(-70, y), size=(80, 28)), level.label("", 20, BONE, align="MiddleRight")])
    return slider, value_text


def _switch(level, name, parent, column, y):
    """An Off / On choice, a dropdown like the quality one."""
    ent, rect, image, ref = level.ent, level.rect, level.image, level.ref
    a0, a1 = COLUMNS[column]
    box = ent(name, parent=parent, layer="UI", comps=[
        rect((a0, 1), (a1, 1), pos=(0, y), size=(-80, 36)), image((1, 1, 1, 0.18), "rounded_panel", raycast=True,
                                                                   sliced=True)])
    caption = ent(f"{name} Caption", parent=box, layer="UI", comps=[rect((0, 0), (1, 1), size=(-24, 0)),
                                                                    level.label("Off", 22, BONE)])
    level.entity(box)["components"].append(
        {"type": "Dropdown", "fields": {"options": ["Off", "On"], "value": 0, "captionText": ref(caption),
                                        "itemFontSize": 22}})
    return box


def _row_y(i):
    return TOP - i * ROW


def _panel_rows(level):
    ref = level.ref
    panel = level.entity("Settings Panel")["id"]
    _rect(level, "Settings Panel", (0.5, 0.5), (0.5, 0.5), (0, PANEL_Y), PANEL)
    for button in ("Home Button", "Back Button"):
        f = level.component(button, "RectTransform")["fields"]
        x, y = f["anchoredPosition"]
        f["anchoredPosition"] = [x, y + (PANEL[1] - OLD_PANEL_H) / 2 - PANEL_Y]
    # The look column: the two rows frontend.py made, with three new ones between them.
    _rect(level, "Sensitivity Label", (0, 1), (0.5, 1), (0, _row_y(0)), (-80, 28))
    _rect(level, "Sensitivity Slider", (0, 1), (0.5, 1), (-30, _row_y(0) - 36), (-150, 20))
    _label(level, "Invert Look Label", panel, 0, _row_y(1), "Invert look")
    invert = _switch(level, "Invert Look Dropdown", panel, 0, _row_y(1) - 36)
    _label(level, "Field Of View Label", panel, 0, _row_y(2), "Field of view")
    fov, fov_text = _slider(level, "Field Of View Slider", panel, 0, _row_y(2) - 36, 40, 110, 65, whole=True)
    _label(level, "Brightness Label", panel, 0, _row_y(3), "Brightness")
    bright, bright_text = _slider(level, "Brightness Slider", panel, 0, _row_y(3) - 36, 0.5, 2, 1)
    _rect(level, "Quality Label", (0, 1), (0.5, 1), (0, _row_y(4)), (-80, 28))
    _rect(level, "Quality Dropdown", (0, 1), (0.5, 1), (0, _row_y(4) - 38), (-80, 40))

    # The sound and caption column.
    sliders = {}
    for i, (key, text) in enumerate((("Master", "Master volume"), ("Effects", "Effects volume"),
                                     ("Ambience", "Ambience volume"))):
        _label(level, f"{key} Volume Label", panel, 1, _row_y(i), text)
        sliders[key] = _slider(level, f"{key} Volume Slider", panel, 1, _row_y(i) - 36, 0, 1, 1)
    _label(level, "Captions Label", panel, 1, _row_y(3), "Captions")
    captions = _switch(level, "Captions Dropdown", panel, 1, _row_y(3) - 36)
    _label(level, "Caption Size Label", panel, 1, _row_y(4), "Caption size")
    size, size_text = _slider(level, "Caption Size Slider", panel, 1, _row_y(4) - 36, 16, 48, 24, whole=True)
    return {"c_Invert_Look": ref(invert), "c_Field_Of_View": ref(fov), "t_Field_Of_View": ref(fov_text),
            "c_Brightness": ref(bright), "t_Brightness": ref(bright_text),
            "c_Master_Volume": ref(sliders["Master"][0]), "t_Master_Volume": ref(sliders["Master"][1]),
            "c_Effects_Volume": ref(sliders["Effects"][0]), "t_Effects_Volume": ref(sliders["Effects"][1]),
            "c_Ambience_Volume": ref(sliders["Ambience"][0]), "t_Ambience_Volume": ref(sliders["Ambience"][1]),
            "c_Captions": ref(captions), "c_Caption_Size": ref(size), "t_Caption_Size": ref(size_text)}


def _captions(level):
    ent, rect, image, label, ref = level.ent, level.rect, level.image, level.label, level.ref
    # On the canvas itself, over the in-game UI and the day intro's black screen (the in-game UI
    # is hidden while the intro plays); over the lower middle, clear of the message text, and
    # growing upwards with its lines.
    canvas = level.entity("Canvas")["id"]
    back = ent("Captions Back", parent=canvas, layer="UI", comps=[
        rect((0.5, 0), (0.5, 0), pos=(0, 170), size=(860, 0), pivot=(0.5, 0)),
        image((0, 0, 0, 0), "rounded_panel", sliced=True)])
    text = ent("Captions Text", parent=back, layer="UI", comps=[
        rect((0, 0), (1, 1), size=(-24, -12)), label("", 24, (1, 1, 1, 1), align="LowerCenter")])
    return ent("Captions", comps=[{"type": "Sound_Captions", "fields": {
        "_Captions": [{"clip": c, "text": t, "placedOnly": p} for c, t, p in CAPTIONS],
        "_Caption_Text": ref(text), "_Caption_Back": ref(back), "_Show_Seconds": 3, "_Fade_Seconds": 1,
        "_Max_Lines": 4, "_Font_Size": 24}}])


def add_content(level):
    fields = _panel_rows(level)
    captions = _captions(level)
    fields["s_Captions"] = level.ref(captions)
    fields["s_Input"] = level.ref(level.entity("Controls")["id"])
    level.ent("Comfort Settings", comps=[{"type": "Comfort_Settings", "fields": fields}])
