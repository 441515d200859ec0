/*
 * Runs the wait for a new key as a small state machine on capturing_, which holds the control's
 * number or -1. BeginCapture starts it, Update hands the following frames to Capture, and
 * EndCapture, Back, Defaults or a change of the panel's visibility clears it. Frame numbers stored
 * along the way keep one press from being used twice. The static shown_ lets other scripts reach
 * the panel without a search.
 */
#include "game/controls/controls_panel.h"

#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/text_label.h"

namespace Com::Vostrane::UI {

using namespace Platform;
using InputSystem::Control_Bindings;

namespace {
const char* kHint = "Click a control, then press its new key or mouse button.";
}

void Controls_Panel::Fields(FieldVisitor& v) {
  v("_Settings_Panel", _Settings_Panel);
  v("_Message", _Message);
}

// shown_ is a raw static pointer, so it must not outlive the panel; the comparison leaves another
// panel's entry alone.
Controls_Panel::~Controls_Panel() {
  if (shown_ == this) shown_ = nullptr;
}

Controls_Panel* Controls_Panel::Shown(const World& world) {
  // One pointer serves all worlds, so a panel shown in a different world counts as none here.
  return shown_ && &shown_->GetWorld() == &world ? shown_ : nullptr;
}

void Controls_Panel::OnEnable() {
  shown_ = this;
  shownFrame_ = GetWorld().GetTime().FrameCount();
  capturing_ = -1;
  Control_Bindings::Install(GetWorld());
  const std::string& problems = Control_Bindings::LastProblems();
  Say(problems.empty() ? kHint : problems);
}

void Controls_Panel::OnDisable() {
  capturing_ = -1;
  if (shown_ == this) shown_ = nullptr;
}

bool Controls_Panel::TakesThisFramesInput() const {
  // The end frame counts too: the B that cancels a wait is then not also taken as a menu press,
  // whichever script updates first.
  return Capturing() || captureEndFrame_ == GetWorld().GetTime().FrameCount();
}

void Controls_Panel::EndCapture() {
  capturing_ = -1;
  captureEndFrame_ = GetWorld().GetTime().FrameCount();
}

void Controls_Panel::Say(const std::string& text) {
  message_ = text;
  if (_Message) _Message->SetText(text);
}

void Controls_Panel::BeginCapture(Control_Bindings::Control c) {
  capturing_ = static_cast<int>(c);
  // The click (or pad press) that started the wait is not its answer.
  captureFrame_ = GetWorld().GetTime().FrameCount();
  Say(std::string("Press a key or mouse button for ") + Control_Bindings::Of(c).name + ". Escape cancels.");
}

void Controls_Panel::Back() {
  capturing_ = -1;
  if (_Settings_Panel) _Settings_Panel->SetActive(true);
  GetEntity().SetActive(false);
}

void Controls_Panel::Defaults() {
  capturing_ = -1;
  Control_Bindings::ResetToDefaults(GetWorld());
  Say("Every control is back on its first key.");
}

void Controls_Panel::Update() {
  const long long frame = GetWorld().GetTime().FrameCount();
  if (Capturing()) {
    if (frame != captureFrame_) Capture();
    return;
  }
  // The Escape that showed the panel is not also the one that leaves it.
  if (frame != shownFrame_ && Input::GetKeyDown(GetWorld(), Key::Escape)) Back();
}

void Controls_Panel::Capture() {
  const Control_Bindings::Control c = CapturedControl();
  // Tested before the key loop, so Escape cancels and never reaches Rebind.
  if (Input::GetKeyDown(GetWorld(), Key::Escape) || Input::GetPadButtonDown(GetWorld(), PadButton::B)) {
    EndCapture();
    Say(std::string("Cancelled: ") + Control_Bindings::Of(c).name + " stays on " +
        KeyLabel(Control_Bindings::KeyFor(GetWorld(), c)) + ".");
    return;
  }
  // A controller button arrives as a key too; the pad's buttons are not rebound here.
  for (int b = 0; b < kPadButtonCount; ++b)
    if (Input::GetPadButtonDown(GetWorld(), static_cast<PadButton>(b))) return;
  // Starts at 1, so key number 0 is never offered. If several keys go down in one frame, the
  // lowest number is the one tried.
  for (int k = 1; k < kKeyCount; ++k) {
    const Key key = static_cast<Key>(k);
    if (!Input::GetKeyDown(GetWorld(), key)) continue;
    std::string note;
    const KeyBindings::Result r = Control_Bindings::Rebind(GetWorld(), c, key, note);
    // A refused key leaves the wait open for another.
    if (r == KeyBindings::Result::Refused) {
      Say(note + ". Press another key, or Escape to cancel.");
      return;
    }
    EndCapture();
    Say(note + ".");
    return;
  }
}

}  // namespace Com::Vostrane::UI
