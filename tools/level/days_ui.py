"""The in-game UI of lost days: the blood overlay, the game-over panel and the extra-life offer
with its two buttons. Everything sits in the middle of the screen, well inside any phone's
safe area, and is sized for the 1280x720 reference canvas so it reads at 2400x1080 too."""

RED = (0.85, 0.1, 0.08, 1)


def build(level, canvas, ui):
    """Adds the parts to `ui` ("blood", "game_over", "game_over_text", "extra_life"); `level`
    is the generator module (ent, rect, image, label, ref, entities)."""
    ent, rect, image, label, ref = level.ent, level.rect, level.image, level.label, level.ref

    # Blood over the game, under the day intro (moved before the intro below).
    ui["blood"] = ent("Blood_Spot", parent=canvas, layer="UI", comps=[
        rect((0, 0), (1, 1)), image((1, 1, 1, 0), "blood_overlay")])
    intro = next(e for e in level.entities if e["id"] == ui["intro_bg"])
    blood = level.entities.pop()
    level.entities.insert(level.entities.index(intro), blood)

    # The offer: why, what it costs, and the two ways out.
    offer = ent("Extra Life UI", parent=canvas, layer="UI", comps=[
        rect((0.5, 0.5), (0.5, 0.5), size=(660, 400)), image((0.07, 0.02, 0.02, 0.94), "rounded_panel")])
    ui["extra_life"] = offer
    ent("Extra Life Title", parent=offer, layer="UI", comps=[
        rect((0, 1), (1, 1), pos=(0, -50), size=(-40, 60)), label("YOU WERE CAUGHT", 44, RED, bold=True)])
    message = ent("Extra Life Text", parent=offer, layer="UI", comps=[
        rect((0, 1), (1, 1), pos=(0, -120), size=(-40, 50)), label("Sorry, Currently No Ads Available", 30,
                                                                    (1, 0, 0, 1))])
    extra = ent("Extra Life Button", parent=offer, layer="UI", comps=[
        rect((0.5, 0), (0.5, 0), pos=(0, 160), size=(520, 76)),
        image((0.55, 0.08, 0.06, 1), "rounded_panel", raycast=True), {"type": "BTN_Get_Extra_Life"}])
    ent("Extra Life Button Text", parent=extra, layer="UI", comps=[
        rect((0, 0), (1, 1)), label("Watch an ad: one more day", 28, bold=True)])
    give_up = ent("Give Up Button", parent=offer, layer="UI", comps=[
        rect((0.5, 0), (0.5, 0), pos=(0, 64), size=(300, 64)),
        image((0.25, 0.25, 0.27, 1), "rounded_panel", raycast=True), {"type": "GameOver_BTN"}])
    ent("Give Up Button Text", parent=give_up, layer="UI", comps=[
        rect((0, 0), (1, 1)), label("Give up", 28, (0.9, 0.9, 0.9, 1), bold=True)])
    # Game over, over the offer (whose give-up button runs it): a black screen fading in, then
    # the label. The screen takes the taps, so the buttons under it cannot be pressed again.
    ui["game_over"] = ent("Game Over", parent=canvas, layer="UI", active=False, comps=[
        rect((0, 0), (1, 1)), image((0, 0, 0, 0), raycast=True)])
    ui["game_over_text"] = ent("Game Over Text", parent=ui["game_over"], layer="UI", comps=[
        rect((0.5, 0.5), (0.5, 0.5), pos=(0, 30), size=(900, 130)), label("GAME OVER", 96, RED, bold=True)])
    ent("Game Over Subtitle", parent=ui["game_over_text"], layer="UI", comps=[
        rect((0.5, 0), (0.5, 0), pos=(0, -40), size=(900, 50)),
        label("The house keeps you.", 32, (0.8, 0.78, 0.75, 1))])
    for e in level.entities:
        if e["id"] == offer:
            e["components"].append({"type": "Setup_Extra_Life_UI", "fields": {
                "_Text": ref(message), "_Get_Extra_Life_BTN": ref(extra)}})
    return ui
