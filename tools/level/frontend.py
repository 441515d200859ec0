"""The level's front-end UI: the play controls (the touch scheme's stick and keys, the settings
key), the pause panel (look sensitivity, graphics quality, home and back), the scene cover the
home button fades in, the internet check with its no-internet screen, and the safe-area fit of
the in-game UI. The settings corner and the stick that build_ui makes are moved in here."""

KEY_BACK = (0.0, 0.0, 0.0, 0.4)
ICON = (1, 1, 1, 0.9)
BONE = (0.92, 0.88, 0.8, 1)


def _set_rect(level, key, anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    comp = level.component(key, "RectTransform")
    comp["fields"] = level.rect(anchor_min, anchor_max, pos, size, pivot)["fields"]


def _press_look(shade=0.65, sprite=None):
    f = {"_Pressed_Shade": shade}
    if sprite:
        f["_Pressed_Sprite"] = sprite
    return {"type": "Button_Press_Look", "fields": f}


def _key(level, name, parent, anchor, pos, size, icon, script):
    """An on-screen key: a dark disc under a white icon that takes the touches."""
    ent, rect, image = level.ent, level.rect, level.image
    back = {"type": "Key_Back", "fields": {}}
    ent(f"{name} Back", parent=parent, layer="UI", comps=[rect(anchor, anchor, pos=pos, size=size),
                                                          image(KEY_BACK, "circle"), back])
    inner = (size[0] * 0.62, size[1] * 0.62)
    key = ent(name, parent=parent, layer="UI", comps=[rect(anchor, anchor, pos=pos, size=inner),
                                                     image(ICON, icon, raycast=True), script, _press_look()])
    back["fields"]["s_Key"] = level.ref(key)
    return key


def _button(level, name, parent, anchor, pos, size, text, color, script):
    ent, rect, image, label = level.ent, level.rect, level.image, level.label
    b = ent(name, parent=parent, layer="UI", comps=[
        rect(anchor, anchor, pos=pos, size=size), image(color, "button_frame", raycast=True, sliced=True), script,
        _press_look(sprite="button_frame_pressed")])
    ent(f"{name} Text", parent=b, layer="UI", comps=[rect((0, 0), (1, 1)), label(text, 26, BONE, bold=True)])
    return b


def add_content(level):
    ent, rect, image, label, ref = level.ent, level.rect, level.image, level.label, level.ref
    effect = {"asset": "UI_Effect"}
    main = level.entity("Main_UI")["id"]
    canvas = level.entity("Canvas")["id"]
    # The in-game controls and texts stay clear of a notch.
    level.entity(main)["components"].append({"type": "UI_Safe_Area"})
    level.entity("Message Text")["components"].append({"type": "UI_INFO_TEXT"})

    # Play controls: hidden by the settings key while paused.
    play = ent("Play Controls", parent=main, layer="UI", comps=[rect((0, 0), (1, 1))])
    level.entity("Crosshair")["parent"] = play
    touch = ent("Touch Controls", parent=play, layer="UI", comps=[rect((0, 0), (1, 1)), {"type": "Touch_Only_UI"}])
    level.entity("Joystick")["parent"] = touch
    _set_rect(level, "Joystick", (0, 0), (0, 0), pos=(170, 170), size=(220, 220))
    br = (1, 0)
    _key(level, "Fire Key", touch, br, (-110, 300), (130, 130), "icon_fire",
         {"type": "Fire_Key", "fields": {"UI_Effect": effect}})
    _key(level, "Action Key", touch, br, (-250, 150), (150, 150), "icon_hand",
         {"type": "Hot_Key", "fields": {"UI_Effect": effect}})
    _key(level, "Unlock Key", touch, br, (-100, 130), (120, 120), "icon_unlock",
         {"type": "Unlock_Key", "fields": {"UI_Effect": effect}})
    _key(level, "Drop Key", touch, br, (-400, 90), (100, 100), "icon_drop", {"type": "Drop_Key"})
    _key(level, "Crouch Key", touch, br, (-270, 320), (100, 100), "icon_stand",
         {"type": "Crouch_Key", "fields": {"_Stand_Image": "icon_stand", "_Crouch_Image": "icon_crouch"}})

    # The pause panel is the settings corner that build_ui makes, moved to the middle.
    panel = level.entity("Settings Panel")
    panel["active"] = False
    _set_rect(level, "Settings Panel", (0.5, 0.5), (0.5, 0.5), size=(580, 430))
    level.component("Settings Panel", "Image")["fields"].update({"color": [0.03, 0.02, 0.03, 0.92], "sliced": True})
    pid = panel["id"]
    ent("Paused Title", parent=pid, layer="UI", comps=[
        rect((0, 1), (1, 1), pos=(0, -42), size=(-40, 50)), label("PAUSED", 40, (0.85, 0.12, 0.08, 1), bold=True)])
    _set_rect(level, "Sensitivity Label", (0, 1), (1, 1), pos=(0, -100), size=(-80, 28))
    level.component("Sensitivity Label", "TextLabel")["fields"].update({"fontSize": 22, "color": list(BONE)})
    _set_rect(level, "Sensitivity Slider", (0, 1), (1, 1), pos=(0, -140), size=(-90, 20))
    ent("Quality Label", parent=pid, layer="UI", comps=[
        rect((0, 1), (1, 1), pos=(0, -190), size=(-80, 28)), label("Graphics quality", 22, BONE, align="MiddleLeft")])
    _set_rect(level, "Quality Dropdown", (0, 1), (1, 1), pos=(0, -232), size=(-80, 42))
    level.component("Quality Dropdown", "Image")["fields"].update({"color": [1, 1, 1, 0.18], "sliced": True})
    level.component("Quality Caption", "TextLabel")["fields"]["fontSize"] = 22
    _set_rect(level, "Quality Caption", (0, 0), (1, 1), size=(-24, 0))

    cover = None  # made below, referred to by the home button
    home = _button(level, "Home Button", pid, (0.5, 0), (-135, 64), (230, 66), "Home", (0.32, 0.32, 0.36, 1),
                   {"type": "BTN_Home", "fields": {"UI_Effect": effect, "s_Load_Scene": {"asset": "Load_Scene"}}})
    _button(level, "Back Button", pid, (0.5, 0), (135, 64), (230, 66), "Back", (0.62, 0.07, 0.05, 1),
            {"type": "Back_Key", "fields": {"UI_All": ref(play), "UI_Setting": ref(pid)}})
    # Top left: the top right is where a full-screen ad puts its close button.
    _key(level, "Settings Key", play, (0, 1), (60, -60), (90, 90), "icon_settings",
         {"type": "Setting_Key", "fields": {"UI_All": ref(play), "UI_Setting": ref(pid)}})

    # No network: the whole screen, over everything, taking every touch.
    screen = ent("No Internet Screen", parent=canvas, layer="UI", active=False, comps=[
        rect((0, 0), (1, 1)), image((0.02, 0.02, 0.03, 0.96), raycast=True)])
    ent("No Internet Title", parent=screen, layer="UI", comps=[
        rect((0.5, 0.5), (0.5, 0.5), pos=(0, 40), size=(900, 70)),
        label("No internet connection", 48, (0.85, 0.12, 0.08, 1), bold=True)])
    waiting = ent("No Internet Waiting", parent=screen, layer="UI", comps=[
        rect((0.5, 0.5), (0.5, 0.5), pos=(0, -30), size=(900, 40)), {"type": "Internet_Check_Animation"}])
    ent("No Internet Waiting Text", parent=waiting, layer="UI", comps=[
        rect((0, 0), (1, 1)), label("Connect to the internet to play. Waiting for a network...", 26, BONE)])
    ent("Internet Check", comps=[{"type": "Check_Internet", "fields": {"_No_Internet_Screen": ref(screen)}}])

    # The extra-life offer's buttons press and click like every other.
    for name, kind in (("Extra Life Button", "BTN_Get_Extra_Life"), ("Give Up Button", "GameOver_BTN")):
        level.component(name, kind).setdefault("fields", {})["UI_Effect"] = effect
        level.entity(name)["components"].append(_press_look())

    cover = ent("Scene Cover", parent=canvas, layer="UI", comps=[rect((0, 0), (1, 1)), image((0, 0, 0, 0))])
    level.component(home, "BTN_Home")["fields"]["TR_Image"] = ref(cover)
