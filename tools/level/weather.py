"""The night outside, for tools/make_level.py: rain with thunder or a quiet night, drawn by the
weather script when the level starts, and the screen's post-processing with its memory switch.

Rain is heard (the rain loop) and seen: water running down every window and drops falling past
it outside, both under one "Rain" entity that the weather switches off on a quiet night; a
full-screen flash image flickers for each thunder, under the in-game controls.

build(level) is called after the house, its cast and the UI exist.
"""

THUNDER_CLIPS = ["thunder_1", "thunder_2", "thunder_3", "thunder_4"]
THUNDER_INTERVAL = (14.0, 38.0)  # seconds between thunders, shortest and longest
FIRST_THUNDER = 9.0  # after the day intro has faded
FLASH_COLOR = [0.62, 0.68, 0.84, 0.0]  # cold and a little dim: at 0.8 alpha it must not wash the screen white
GLASS_INSET = 0.04  # the running water sits just inside the glass
OUTSIDE = 0.3  # the falling drops, between the glass and the sky
DROPS_ABOVE = 0.45  # above the middle of the window


def _find(L, name):
    return next(e for e in L.entities if e["name"] == name)


def _flash_image(L):
    """The flash covers the screen under the controls and the overlays."""
    canvas = _find(L, "Canvas")["id"]
    flash = L.ent("Thunder Flash", parent=canvas, layer="UI", comps=[L.rect((0, 0), (1, 1)), L.image(FLASH_COLOR)])
    # Drawn in file order among its siblings: put it before the in-game UI.
    made = L.entities.pop()
    at = next(i for i, e in enumerate(L.entities) if e["name"] == "Main_UI")
    L.entities.insert(at, made)
    return flash


def _windows(L):
    """Each window's glass: its centre, whether it runs along x, and which way is outside."""
    sky = {e["name"]: e["position"] for e in L.entities if e["name"].endswith(" Sky")}
    for e in list(L.entities):
        if not (e["name"].endswith(" Glass") and " Window " in e["name"]):
            continue
        x, y, z = e["position"]
        along_x = e["scale"][2] < e["scale"][0]
        fixed = z if along_x else x
        name = e["name"][: -len(" Glass")]
        # Outside is where the window's sky is; a window of the floor above may look out over
        # the roof below, towards the middle of the house.
        behind = sky.get(name + " Sky")
        side = (behind[2] if along_x else behind[0]) - fixed if behind else fixed
        yield name, (x, y, z), along_x, (1.0 if side > 0 else -1.0)


def _rain(L):
    rain = L.ent("Rain", comps=[{"type": "Rain_On_Glass"}])
    for name, (x, y, z), along_x, out in _windows(L):
        # The emitters' boxes lie along their local x; a window in a wall along z turns them.
        yaw = 0 if along_x else 90

        def at(offset, up):
            return (x, y + up, z + offset) if along_x else (x + offset, y + up, z)

        L.ent(f"{name} Rain On Glass", at(-out * GLASS_INSET, 0.2), rot=(0, yaw, 0), parent=rain,
              comps=[{"type": "ParticleSystem", "fields": {"emitterFile": "rain_glass"}}])
        L.ent(f"{name} Rain Outside", at(out * OUTSIDE, DROPS_ABOVE), rot=(0, yaw, 0), parent=rain,
              comps=[{"type": "ParticleSystem", "fields": {"emitterFile": "rain_outside"}}])
    return rain


def _post(L):
    # Another part of the level may already bring the post-processing entity.
    if not any(e["name"] == "Post" for e in L.entities):
        L.ent("Post", comps=[{"type": "PostProcess", "fields": {
            "vignette": 0.4, "grain": 0.05, "exposure": 1.1, "contrast": 1.1, "saturation": 0.8,
            "tint": [0.92, 0.97, 1.06, 1]}}])
    L.ent("Post Switch", comps=[{"type": "Controll_Post_Process"}])


def build(L):
    flash = _flash_image(L)
    weather = L.next_id[0]  # the id the next entity gets: its scripts refer to its own sources
    L.ent("Weather", comps=[
        # The ambience, then the thunder (the second source, "index" 1): both on the ambience
        # volume of the settings.
        {"type": "AudioSource", "fields": {"volume": 0.55, "loop": True, "bus": "ambience"}},
        {"type": "AudioSource", "fields": {"volume": 0.95, "bus": "ambience"}},
        {"type": "WeatherSetting", "fields": {
            "_Audio_Player": {"entity": weather}, "_Thunder_Sound_Play": {"entity": weather, "index": 1},
            "_Rain_Ambient_Sound_Effect": "rain_loop", "_Thundar_Sound_Effect": THUNDER_CLIPS,
            "_Thundar_Timer": FIRST_THUNDER, "_Set_Thander_Timer": list(THUNDER_INTERVAL),
            "_Thunder_Effect_Image": L.ref(flash), "_Night_Ambient_Sound_Effect": "night_loop"}},
    ])
    _rain(L)
    _post(L)


def add_content(level):
    import make_level
    build(make_level)
