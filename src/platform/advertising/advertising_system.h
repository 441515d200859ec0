// AdvertisingSystem: the advertising service the game talks to. It initialises (the completion
// callback gets the provider's adapter status map), times loads on the unscaled clock, and
// raises every placement event at frame step 1 of a later frame: on the game thread, between
// frames, never from inside the call that caused it (an event raised while events are being
// delivered waits for the next frame). The house provider's placements are drawn on a canvas
// of their own above the game's UI: a full-screen rewarded panel with a countdown and a close
// button after it, an interstitial card with a close button, a banner strip at the top of the
// safe area. While a full-screen ad is up the time scale is held at 0 and only the ad reads
// input (its screen covers the game's UI; the game reads no input at time scale 0); closing it
// (the close button, or Escape) puts the time scale and the cursor back as they were.
// Depends on core, ui (Canvas, Image, TextLabel, UiSystem), input and device (Screen).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/advertising/ad_placement.h"
#include "platform/advertising/ad_provider.h"
#include "platform/core/ref.h"
#include "platform/core/system.h"
#include "platform/core/world.h"

namespace Platform {

class Entity;
class Image;
class TextLabel;
class RectTransform;

class AdvertisingSystem final : public System {
 public:
  // After input (the close button reads this frame's clicks), before any script.
  static constexpr int kOrder = -50;
  static constexpr float kDefaultRewardSeconds = 5.0f;

  explicit AdvertisingSystem(World& world);
  ~AdvertisingSystem() override;

  static AdvertisingSystem& Of(World& world) { return world.GetOrAddSystem<AdvertisingSystem>(); }

  int Order() const override { return kOrder; }
  void PollInput() override;
  void LateUpdate(float dt) override;
  void BeforeSceneUnload() override;
  const char* DebugListingKey() const override { return "ads"; }
  void AppendDebugListing(std::vector<std::string>& lines) const override;

  void SetProvider(AdProvider provider) { provider_ = provider; }
  const AdProvider& Provider() const { return provider_; }
  AdProvider& Provider() { return provider_; }
  void SetRewardSeconds(float s) { rewardSeconds_ = s < 0 ? 0 : s; }

  // The callback runs once, between frames, with the adapter status map. Every call is its
  // own initialisation with its own callback.
  void Initialize(std::function<void(const InitializationStatus&)> onComplete);

  // A full-screen ad is on screen.
  bool FullScreenShowing() const { return showing_ != 0; }
  AdFormat FullScreenFormat() const { return showingFormat_; }
  // Seconds of the rewarded countdown left (0 once earned or for an interstitial).
  float CountdownLeft() const;
  // The close button is up.
  bool Closable() const;
  // What the close button does; false when there is nothing to close yet.
  bool Close();
  // Banners on screen (loaded, shown, not destroyed).
  int BannersOnScreen() const;
  // Events waiting for the next frame.
  size_t PendingEvents() const { return queue_.size(); }

  // The overlay's parts, for tests and screenshots; null while nothing was shown this scene.
  Entity* CloseButton() const;
  Entity* BannerStrip() const;

 private:
  friend class AdPlacement;
  friend class RewardedAd;
  friend class InterstitialAd;
  struct Pending {
    int placement = 0;  // 0: an initialisation callback
    AdEventKind kind = AdEventKind::Loaded;
    AdError error;
    AdReward reward;
    std::function<void(const InitializationStatus&)> init;
  };
  struct Overlay {
    Ref<Entity> root, screen, card, banner, close;
    Ref<TextLabel> title, body, countdown, bannerText;
    Ref<RectTransform> safe;
  };

  int Register(AdPlacement* p);
  void Unregister(AdPlacement* p);
  void StartLoad(AdPlacement* p);
  bool ShowFullScreen(AdPlacement* p);
  bool IsShowing(const AdPlacement* p) const { return p && showing_ == p->id_; }
  void Post(int placement, AdEventKind kind, AdError error = {}, AdReward reward = {});
  AdPlacement* Find(int id) const;
  void CompleteLoads();
  void Deliver();
  void EndFullScreen(bool raiseClosed);
  void HandleCloseInput();
  void SyncOverlay();
  void BuildOverlay();

  AdProvider provider_;
  std::vector<AdPlacement*> placements_;
  std::vector<Pending> queue_;
  int nextId_ = 1;
  float rewardSeconds_ = kDefaultRewardSeconds;
  int showing_ = 0;
  AdFormat showingFormat_ = AdFormat::Rewarded;
  double shownAt_ = 0;
  bool rewardRaised_ = false;
  float savedTimeScale_ = 1;
  bool savedCursorLocked_ = false;
  bool savedCursorVisible_ = true;
  Overlay overlay_;
};

}  // namespace Platform
