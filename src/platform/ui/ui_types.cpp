/*
 * Makes the UI components available under the type names that scene data uses, and lets scene
 * files have their sprite names checked against the sprite library.
 */
#include "platform/ui/ui_types.h"

#include "platform/core/scene_file.h"
#include "platform/core/type_registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/text_label.h"

namespace Platform {

void RegisterUiTypes(TypeRegistry& registry) {
  registry.RegisterComponent<Canvas>("Canvas");
  registry.RegisterComponent<RectTransform>("RectTransform");
  registry.RegisterComponent<Image>("Image");
  registry.RegisterComponent<TextLabel>("TextLabel");
  registry.RegisterComponent<Slider>("Slider");
  registry.RegisterComponent<Dropdown>("Dropdown");
  registry.RegisterComponent<Joystick>("Joystick");
  // Set on SceneFile itself, not on the registry passed in; the World argument goes unused because
  // SpriteLibrary::Exists needs only the name.
  SceneFile::SetAssetNameChecker(AssetKind::Sprite, [](World&, const std::string& name) { return SpriteLibrary::Exists(name); });
}

}  // namespace Platform
