/*
 * Runs the ad placements from a queue of events. Starting a load or a show records state and, for
 * a show, posts an event under the placement's id; PollInput then reads the close input, settles
 * due loads, grants the reward and delivers the queue, and LateUpdate brings the overlay in line
 * with that state. At most one full-screen ad is up, held in showing_; the time scale and cursor
 * are saved when it starts and put back when it ends. Placements are held as raw pointers, so each
 * has to unregister before it dies.
 */
#include "platform/advertising/advertising_system.h"

#include <algorithm>
#include <cmath>

#include "platform/advertising/banner_view.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_system.h"

namespace Platform {

namespace {

// Above every canvas a scene is likely to hold.
constexpr int kOverlaySortOrder = 30000;
// A load due within this much of now counts as due (float steps of 1/60 s).
constexpr double kDueSlack = 1e-6;

const char* kRewardedTitle = "TRY THE OTHER MODES";
const char* kRewardedBody =
    "Three ways through the night.\nPractice: the house is empty, learn every lock.\n"
    "Easy: he walks.  Hard: every noise makes him run.";
const char* kInterstitialTitle = "TONIGHT: HARD MODE";
const char* kInterstitialBody = "Think you know the house?\nTry it when every creak brings him running.";
const char* kBannerText = "HOUSE ESCAPE  -  try Hard mode tonight";

RectTransform* AddRect(Entity* e, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos = {}, Vec2 size = {},
                       Vec2 pivot = {0.5f, 0.5f}) {
  auto* r = e->AddComponent<RectTransform>();
  r->SetAnchorMin(anchorMin);
  r->SetAnchorMax(anchorMax);
  r->SetPivot(pivot);
  r->SetAnchoredPosition(pos);
  r->SetSizeDelta(size);
  return r;
}

TextLabel* AddLabel(Entity* e, const char* text, int size, Color color, bool bold,
                    TextAlignment align = TextAlignment::MiddleCenter) {
  auto* l = e->AddComponent<TextLabel>();
  l->SetText(text);
  l->SetFontSize(size);
  l->SetColor(color);
  l->SetBold(bold);
  l->SetAlignment(align);
  return l;
}

Image* AddImage(Entity* e, Color color, const char* sprite, bool raycast) {
  auto* i = e->AddComponent<Image>();
  i->SetColor(color);
  if (sprite) i->SetSprite(std::string(sprite));
  i->SetRaycastTarget(raycast);
  return i;
}

}  // namespace

AdvertisingSystem::AdvertisingSystem(World& world) : System(world) {}

AdvertisingSystem::~AdvertisingSystem() {
  // Placements that outlive the service go quiet instead of calling into freed memory.
  for (AdPlacement* p : placements_) {
    // With system_ null, the placement's own Destroy later skips Unregister.
    p->system_ = nullptr;
    p->loaded_ = false;
  }
}

void AdvertisingSystem::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  Pending e;
  // A missing callback becomes a no-op. The entry keeps placement 0, which Deliver takes as an
  // initialisation.
  e.init = onComplete ? std::move(onComplete) : [](const InitializationStatus&) {};
  queue_.push_back(std::move(e));
}

int AdvertisingSystem::Register(AdPlacement* p) {
  placements_.push_back(p);
  // Ids start at 1 and are not reused, so 0 can mean "no placement" in showing_ and Pending, and
  // an old event cannot reach a newer placement.
  return nextId_++;
}

void AdvertisingSystem::Unregister(AdPlacement* p) {
  // The placement is going away, so no Closed event is posted for it, but the time scale and
  // cursor still have to be put back.
  if (IsShowing(p)) EndFullScreen(false);
  placements_.erase(std::remove(placements_.begin(), placements_.end(), p), placements_.end());
  // Its queued events go with it.
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [&](const Pending& e) { return e.placement == p->id_; }),
               queue_.end());
}

// Events carry ids rather than pointers, so one whose placement is gone finds null here instead of
// a dangling pointer.
AdPlacement* AdvertisingSystem::Find(int id) const {
  for (AdPlacement* p : placements_)
    if (p->id_ == id) return p;
  return nullptr;
}

void AdvertisingSystem::StartLoad(AdPlacement* p) {
  // A new load replaces one still running; a loaded ad stays loaded until this one decides.
  p->loadPending_ = true;
  // The outcome is fixed when the load starts, not when it falls due, and each start uses up a
  // turn of the provider's count. With a new flaky provider, two quick starts draw a fail and then
  // a fill, and only the fill is reported.
  p->loadFills_ = provider_.NextLoadFills();
  // Unscaled time, so loads keep running while a full-screen ad holds the time scale at 0.
  p->loadDue_ = world_.GetTime().UnscaledTime() + provider_.LoadSeconds();
}

void AdvertisingSystem::Post(int placement, AdEventKind kind, AdError error, AdReward reward) {
  Pending e;
  e.placement = placement;
  e.kind = kind;
  e.error = std::move(error);
  e.reward = std::move(reward);
  queue_.push_back(std::move(e));
}

// Refuses, changing nothing, while another full-screen ad is up. It does not look at p->loaded_;
// that check is left to the caller.
bool AdvertisingSystem::ShowFullScreen(AdPlacement* p) {
  if (showing_ != 0) return false;
  showing_ = p->id_;
  showingFormat_ = p->Format();
  shownAt_ = world_.GetTime().UnscaledTime();
  rewardRaised_ = false;
  // A shown ad is used up; the next show needs a new load.
  p->loaded_ = false;
  // Must be read before the scale is set to 0. The guard at the top keeps a second show from
  // saving the first ad's 0 as the scale to return to.
  savedTimeScale_ = world_.GetTime().TimeScale();
  world_.GetTime().SetTimeScale(0);
  // A locked, hidden cursor could never reach the close button.
  if (InputSystem* in = world_.GetSystem<InputSystem>()) {
    savedCursorLocked_ = in->CursorLocked();
    savedCursorVisible_ = in->CursorVisible();
    in->SetCursorLocked(false);
    in->SetCursorVisible(true);
  }
  Post(p->id_, AdEventKind::Opening);
  return true;
}

// With 5 s to wait and an ad shown at 12.0, this gives 2.5 at 14.5 and 0 from 17.0 on.
float AdvertisingSystem::CountdownLeft() const {
  if (showing_ == 0 || showingFormat_ != AdFormat::Rewarded) return 0;
  double left = rewardSeconds_ - (world_.GetTime().UnscaledTime() - shownAt_);
  return left > 0 ? static_cast<float>(left) : 0.0f;
}

// Tests rewardRaised_ rather than the countdown, so EarnedReward is always queued before a
// rewarded ad's Closed.
bool AdvertisingSystem::Closable() const {
  if (showing_ == 0) return false;
  return showingFormat_ != AdFormat::Rewarded || rewardRaised_;
}

bool AdvertisingSystem::Close() {
  if (!Closable()) return false;
  EndFullScreen(true);
  return true;
}

void AdvertisingSystem::EndFullScreen(bool raiseClosed) {
  if (showing_ == 0) return;
  // Posted before showing_ is cleared, because the event needs the id.
  if (raiseClosed) Post(showing_, AdEventKind::Closed);
  showing_ = 0;
  world_.GetTime().SetTimeScale(savedTimeScale_);
  if (InputSystem* in = world_.GetSystem<InputSystem>()) {
    in->SetCursorLocked(savedCursorLocked_);
    in->SetCursorVisible(savedCursorVisible_);
  }
}

int AdvertisingSystem::BannersOnScreen() const {
  int n = 0;
  // The cast to BannerView relies on the Banner format being used by that class alone.
  for (AdPlacement* p : placements_)
    if (p->Format() == AdFormat::Banner && static_cast<BannerView*>(p)->OnScreen()) ++n;
  return n;
}

Entity* AdvertisingSystem::CloseButton() const { return overlay_.close.Get(); }
Entity* AdvertisingSystem::BannerStrip() const { return overlay_.banner.Get(); }

// The order matters. Close input comes first, so a press in the very frame the countdown ends does
// not close the ad; closing becomes possible from the next frame. Delivery comes last, so a load,
// reward or close settled here reaches its handlers in this same call.
void AdvertisingSystem::PollInput() {
  HandleCloseInput();
  CompleteLoads();
  if (showing_ != 0) {
    // Nothing else may start the game again under the ad.
    world_.GetTime().SetTimeScale(0);
    // rewardRaised_ limits the reward to one per show; ShowFullScreen resets it.
    if (showingFormat_ == AdFormat::Rewarded && !rewardRaised_ && CountdownLeft() <= 0) {
      rewardRaised_ = true;
      Post(showing_, AdEventKind::EarnedReward, {}, AdReward{"Extra_Day", 1});
    }
  }
  Deliver();
}

void AdvertisingSystem::CompleteLoads() {
  const double now = world_.GetTime().UnscaledTime();
  for (AdPlacement* p : placements_) {
    // The slack absorbs rounding: a load due at 1.0 completes when the clock reads 0.9999998
    // instead of waiting one more frame.
    if (!p->loadPending_ || p->loadDue_ > now + kDueSlack) continue;
    p->loadPending_ = false;
    if (p->loadFills_) {
      p->loaded_ = true;
      Post(p->id_, AdEventKind::Loaded);
    } else {
      Post(p->id_, AdEventKind::FailedToLoad, AdError{"no fill"});
    }
  }
}

void AdvertisingSystem::Deliver() {
  // Taken out first: whatever a handler starts lands in the queue for the next frame.
  std::vector<Pending> now;
  // A handler may destroy a placement, which erases entries from queue_; walking a separate batch
  // keeps this loop's iterators valid.
  now.swap(queue_);
  for (Pending& e : now) {
    if (e.placement == 0) {
      // The status is read at delivery, so a provider set after Initialize was called is the one
      // reported.
      if (e.init) e.init(provider_.AdapterStatus());
      continue;
    }
    // Destroyed meanwhile (possibly by an earlier handler of this very batch).
    if (AdPlacement* p = Find(e.placement)) p->Deliver(e.kind, e.error, e.reward);
  }
}

void AdvertisingSystem::HandleCloseInput() {
  if (!Closable()) return;
  bool close = Input::GetKeyDown(world_, Key::Escape);
  // Escape works even without an overlay; a pointer needs the button to exist and to be what the
  // UI raycast returns at its position.
  if (!close && overlay_.close) {
    UiSystem* ui = world_.GetSystem<UiSystem>();
    auto on = [&](Vec2 at) { return ui && ui->Raycast(at) == overlay_.close.Get(); };
    // While the mouse counts as touch, its button is ignored here and the touch loop decides.
    if (Input::GetMouseButtonDown(world_, 0) && !Input::MouseAsTouch(world_) && on(Input::MousePosition(world_))) close = true;
    for (int i = 0; !close && i < Input::TouchCount(world_); ++i) {
      Touch t = Input::GetTouch(world_, i);
      // Only a touch that begins now counts, so a finger already resting where the button appears
      // does not close the ad.
      if (t.phase == TouchPhase::Began && on(t.position)) close = true;
    }
  }
  if (close) Close();
}

void AdvertisingSystem::LateUpdate(float) { SyncOverlay(); }

void AdvertisingSystem::AppendDebugListing(std::vector<std::string>& lines) const {
  // Indexed by the AdFormat value, so the order must match that enum.
  static const char* kFormats[] = {"rewarded", "interstitial", "banner"};
  const double now = world_.GetTime().UnscaledTime();
  for (const AdPlacement* p : placements_) {
    std::string line = std::string(kFormats[static_cast<int>(p->Format())]) + " " + p->AdUnitId() + ":";
    if (IsShowing(p)) line += " on screen";
    if (p->loaded_) line += " loaded";
    // Four characters of the number are kept: 0.75 shows as "0.75" and 10 as "10.0". A load
    // already due shows 0 rather than a negative time.
    if (p->loadPending_)
      line += std::string(" loading (") + (p->loadFills_ ? "fills" : "fails") + " in " +
              std::to_string(std::max(0.0, p->loadDue_ - now)).substr(0, 4) + " s)";
    if (p->Format() == AdFormat::Banner && static_cast<const BannerView*>(p)->OnScreen()) line += " shown";
    lines.push_back(line);
  }
  if (showing_ != 0 && !Closable())
    lines.push_back("reward in " + std::to_string(CountdownLeft()).substr(0, 4) + " s");
}

// showing_ and the saved time scale and cursor are left alone, so an ad still up across a scene
// change is drawn again by the next SyncOverlay.
void AdvertisingSystem::BeforeSceneUnload() {
  // The overlay is made of the old scene's entities; the next scene gets a new one.
  overlay_ = Overlay{};
}

// Builds the parts for both full-screen ads and the banner at once; SyncOverlay then switches them
// on and off and sets the texts that differ.
void AdvertisingSystem::BuildOverlay() {
  Scene& scene = world_.GetScene();
  Overlay o;
  Entity* root = scene.CreateEntity("Advertising");
  auto* canvas = root->AddComponent<Canvas>();
  canvas->SetSortOrder(kOverlaySortOrder);
  AddRect(root, {0, 0}, {1, 1});
  o.root = root;

  // The full-screen placement: a dark screen that takes every pointer, the card inside the
  // safe area.
  Entity* screen = scene.CreateEntity("Advertising Screen", root);
  AddRect(screen, {0, 0}, {1, 1});
  AddImage(screen, Color(0.02f, 0.02f, 0.03f, 0.97f), nullptr, true);
  o.screen = screen;
  Entity* safe = scene.CreateEntity("Advertising Safe Area", root);
  o.safe = AddRect(safe, {0, 0}, {1, 1});
  Entity* card = scene.CreateEntity("Advertising Card", safe);
  AddRect(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -10}, {900, 470});
  AddImage(card, Color(0.16f, 0.04f, 0.04f, 1), "rounded_panel", false);
  o.card = card;
  Entity* logo = scene.CreateEntity("Advertising Logo", card);
  AddRect(logo, {0.5f, 1}, {0.5f, 1}, {0, -90}, {300, 150});
  AddImage(logo, Color::White(), "logo_game", false);
  Entity* title = scene.CreateEntity("Advertising Title", card);
  // The anchors stretch across the card, so the width is an inset: 900 - 40 = 860 wide, 56 high.
  AddRect(title, {0, 1}, {1, 1}, {0, -190}, {-40, 56});
  o.title = AddLabel(title, kRewardedTitle, 40, Color(0.95f, 0.85f, 0.8f, 1), true);
  Entity* body = scene.CreateEntity("Advertising Body", card);
  AddRect(body, {0, 0}, {1, 0}, {0, 150}, {-60, 130});
  o.body = AddLabel(body, kRewardedBody, 26, Color(0.9f, 0.9f, 0.9f, 1), false);
  Entity* countdown = scene.CreateEntity("Advertising Countdown", card);
  AddRect(countdown, {0, 0}, {1, 0}, {0, 45}, {-40, 44});
  o.countdown = AddLabel(countdown, "", 28, Color(1, 0.8f, 0.3f, 1), true);
  Entity* close = scene.CreateEntity("Advertising Close", safe);
  // The pivot is the top right corner, so that corner sits 24 units in from the safe area's.
  AddRect(close, {1, 1}, {1, 1}, {-24, -24}, {84, 84}, {1, 1});
  // Has to be a raycast target, or HandleCloseInput could not find the button under the pointer.
  AddImage(close, Color(0.92f, 0.92f, 0.92f, 1), "circle", true);
  Entity* closeText = scene.CreateEntity("Advertising Close Text", close);
  AddRect(closeText, {0, 0}, {1, 1});
  AddLabel(closeText, "X", 40, Color(0.1f, 0.1f, 0.1f, 1), true);
  o.close = close;

  // The banner: a strip at the top of the safe area; it takes no input from the game.
  Entity* banner = scene.CreateEntity("Advertising Banner", safe);
  AddRect(banner, {0.5f, 1}, {0.5f, 1}, {0, 0}, {640, 80}, {0.5f, 1});
  AddImage(banner, Color(0.45f, 0.05f, 0.04f, 0.95f), "rounded_panel", false);
  Entity* bannerText = scene.CreateEntity("Advertising Banner Text", banner);
  AddRect(bannerText, {0, 0}, {1, 1});
  o.bannerText = AddLabel(bannerText, kBannerText, 26, Color::White(), true);
  o.banner = banner;
  overlay_ = o;
}

void AdvertisingSystem::SyncOverlay() {
  const bool full = showing_ != 0;
  const bool banner = BannersOnScreen() > 0;
  // Built on first need, so a scene that shows no ads gets no extra entities.
  if (!overlay_.root) {
    if (!full && !banner) return;
    BuildOverlay();
  }
  if (overlay_.safe) {
    const Device& device = world_.GetDevice();
    ScreenRect s = device.SafeArea();
    // The safe area is turned into anchor fractions on every call, so a change of screen size is
    // followed. On a screen 2000 wide, an area from x 100 with width 1800 gives anchors 0.05 and
    // 0.95. The minimum of 1 avoids dividing by zero.
    float w = static_cast<float>(std::max(1, device.ScreenWidth())), h = static_cast<float>(std::max(1, device.ScreenHeight()));
    overlay_.safe->SetAnchorMin({s.x / w, s.y / h});
    overlay_.safe->SetAnchorMax({(s.x + s.width) / w, (s.y + s.height) / h});
  }
  if (overlay_.screen) overlay_.screen->SetActive(full);
  if (overlay_.card) overlay_.card->SetActive(full);
  if (overlay_.close) overlay_.close->SetActive(full && Closable());
  // A banner is only hidden under a full-screen ad. It still counts in BannersOnScreen, so the
  // strip comes back by itself afterwards.
  if (overlay_.banner) overlay_.banner->SetActive(banner && !full);
  if (!full) return;
  const bool rewarded = showingFormat_ == AdFormat::Rewarded;
  if (overlay_.title) overlay_.title->SetText(rewarded ? kRewardedTitle : kInterstitialTitle);
  if (overlay_.body) overlay_.body->SetText(rewarded ? kRewardedBody : kInterstitialBody);
  if (overlay_.countdown) {
    if (!rewarded) {
      overlay_.countdown->SetText("");
    } else if (Closable()) {
      overlay_.countdown->SetText("Reward granted - close to go on");
    } else {
      // Rounded up, so 4.2 s left reads 5 and 0.3 s reads 1; the text does not reach 0 while there
      // is still time to wait.
      overlay_.countdown->SetText("Reward in " + std::to_string(static_cast<int>(std::ceil(CountdownLeft()))));
    }
  }
}

}  // namespace Platform
