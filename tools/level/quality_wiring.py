"""The settings corner's quality dropdown sets the graphics quality through the game manager."""


def wire_quality_dropdown(entities):
    """Adds GameManager.GraphicQuality to the dropdown's onValueChanged targets."""
    by_name = {e["name"]: e for e in entities}
    manager = by_name["GameManager"]
    dropdown = by_name["Quality Dropdown"]
    for comp in dropdown["components"]:
        if comp["type"] == "Dropdown":
            comp["fields"]["onValueChanged"] = [
                {"target": {"entity": manager["id"]}, "operation": "GameManager.GraphicQuality"}]
            return
    raise SystemExit("make_level: the Quality Dropdown has no Dropdown component")


def add_content(level):
    wire_quality_dropdown(level.entities)
