// Pad_Menu_Focus: menus played with a controller. While the cursor is free (a menu, the pause
// panel), the d-pad or the left stick moves a focus between the buttons that can be clicked
// right now (shown and not covered), A clicks the focused one and B clicks the one captioned
// "Back". The focused button is drawn brighter; when it goes (its panel closed), the focus
// moves to the top-left button of what is shown now. Nothing shows until the pad is used, and
// moving the mouse takes the focus away, so mouse and touch players see the menus as they were.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class Image;
}

namespace Com::Vostrane::UI {

class Pad_Menu_Focus : public Platform::Script {
 public:
  void Update() override;
  void OnDisable() override;

  Platform::Entity* Focused() const;

 private:
  struct Candidate {
    Platform::Entity* entity;
    Platform::Vec2 centre;
  };
  std::vector<Candidate> Candidates() const;
  void Focus(Platform::Entity* e);
  void Move(const std::vector<Candidate>& all, Platform::Vec2 direction);
  static void Click(Platform::Entity* e, Platform::Vec2 at);
  // The direction the d-pad or stick asks for this frame (zero when none), with repeats while held.
  Platform::Vec2 Steer();

  Platform::Ref<Platform::Entity> focused_;
  Platform::Ref<Platform::Image> tinted_;
  Platform::Color restColor_;
  Platform::Vec2 held_;
  float repeatIn_ = 0;
  // The pad moved the focus or pressed since the mouse last moved: a new panel gets a focus.
  bool padInUse_ = false;
};

}  // namespace Com::Vostrane::UI
