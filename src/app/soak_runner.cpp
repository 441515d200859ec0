#include "app/soak_runner.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/random_play.h"
#include "app/script_play.h"
#include "game/player/setting_key.h"
#include "game/frontend/start_game.h"
#include "game/game_flow/game_manager.h"
#include "game/player/cross_input.h"
#include "platform/advertising/advertising_system.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

// The sanitizer runtime's count of live heap bytes; null when the runtime is not linked.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace App {

using Platform::InputFrame;
using Platform::Key;
using Platform::TouchEvent;

namespace {

constexpr const char* kMenuScene = "MainMenu";
// The menu lays out on its first frame; a press before that would land on stale rectangles.
constexpr int kMenuSettleFrames = 10;
// No start button came up (a menu without one, or a press that never took).
constexpr int kMenuGiveUpFrames = 600;
constexpr int kPressFinger = 1;

std::string Object(const std::map<std::string, int>& m) {
  std::string out = "{";
  for (const auto& [k, v] : m) out += (out.size() > 1 ? "," : "") + ("\"" + k + "\":") + std::to_string(v);
  return out + "}";
}

}  // namespace

SoakRunner::SoakRunner(Platform::World& world) : System(world) {}
SoakRunner::~SoakRunner() = default;

void SoakRunner::StartRandomInput(uint64_t seed, bool mobile) {
  rng_.seed(seed);
  soak_ = false;
  mobile_ = mobile;
  segment_ = std::make_unique<RandomPlay>(rng_(), -1, mobile);
  segments_["random"]++;
  phase_ = Phase::Playing;
}

void SoakRunner::StartSoak(uint64_t seed, std::string level, long long roundFrames) {
  roundFrames_ = roundFrames;
  rng_.seed(seed);
  soak_ = true;
  level_ = std::move(level);
  phase_ = Phase::Menu;
  round_ = 0;
  roundLeft_ = roundFrames_;
  menuFrames_ = 0;
  mobile_ = false;
  rounds_[std::string(kModes[0]) + "/keys"]++;
}

void SoakRunner::AddScript(Platform::InputScript script, std::string name) {
  scripts_.push_back(std::make_unique<Platform::InputScript>(std::move(script)));
  const Platform::InputScript& s = *scripts_.back();
  AddSegmentKind(name, [&s, name](uint64_t, bool) { return std::make_unique<ScriptPlay>(s, name); });
}

void SoakRunner::AddSegmentKind(std::string name, SegmentFactory make) {
  kinds_.push_back({std::move(name), std::move(make)});
}

long SoakRunner::ResidentKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

long SoakRunner::HeapKb() {
  if (!__sanitizer_get_current_allocated_bytes) return -1;
  return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
}

void SoakRunner::ReportMemory(const char* when) {
  const long kb = ResidentKb();
  rssKb_.push_back(kb);
  const long heap = HeapKb();
  // The glyph atlas doubles when new text sizes need room (up to its cap): a cache, not a leak,
  // so the figure lets the soak tell the two apart.
  auto* ui = world_.GetSystem<Platform::UiSystem>();
  const double atlasMb = ui ? static_cast<double>(ui->Fonts().Atlas().rgba.size()) / (1024.0 * 1024.0) : 0.0;
  std::printf("soak: %s: frame %lld (%.0f min simulated), resident %.1f MB%s, glyph atlas %.1f MB\n", when, frame_,
              static_cast<double>(frame_) / 3600.0, static_cast<double>(kb) / 1024.0,
              heap < 0 ? "" : (", heap in use " + std::to_string(heap / 1024) + "." + std::to_string(heap % 1024 * 10 / 1024) + " MB").c_str(),
              atlasMb);
  std::fflush(stdout);
}

void SoakRunner::EndSegment(InputFrame& f) {
  if (!segment_) return;
  segment_->Release(f);
  segment_.reset();
}

void SoakRunner::NextSegment(InputFrame& f) {
  std::uniform_int_distribution<long long> length(600, 6000);
  if (soak_ && lastWasRandom_ && !kinds_.empty()) {
    Kind& k = kinds_[nextKind_++ % kinds_.size()];
    segment_ = k.make(rng_(), mobile_);
    lastWasRandom_ = false;
  } else {
    segment_ = std::make_unique<RandomPlay>(rng_(), length(rng_), mobile_);
    lastWasRandom_ = true;
  }
  if (!segment_) return;
  segments_[segment_->Name()]++;
  if (!segment_->NextFrame(world_, f)) EndSegment(f);
}

void SoakRunner::ApplyScheme() {
  if (auto* input = world_.GetSystem<Platform::InputSystem>()) input->SetMobile(mobile_);
  for (auto& e : world_.GetScene().Entities())
    for (auto* c : e->GetComponents<Com::Vostrane::InputSystem::Cross_Input>()) c->isMobile = mobile_;
}

void SoakRunner::MenuFrame(InputFrame& f) {
  ++menuFrames_;
  // First let go of whatever the last segment held: the input state outlives the scene.
  if (menuFrames_ == 1) {
    EndSegment(f);
    pressing_ = false;
    // Leaving the level as the home button does: a pause the random play left on is let go
    // (in the level the internet check would then restore the time; the menu has none).
    Com::Vostrane::InputSystem::Setting_Key::isGame_Pause = false;
    if (!Platform::AdvertisingSystem::Of(world_).FullScreenShowing()) world_.GetTime().SetTimeScale(1);
    return;
  }
  if (menuFrames_ == 2) ApplyScheme();
  const std::string mode = kModes[round_ % 3];
  auto release = [&] {
    if (mobile_) f.touches.push_back({kPressFinger, TouchEvent::Kind::Ended, {}, false});
    else f.up.set(static_cast<size_t>(Key::Mouse0));
    pressing_ = false;
  };
  if (pressing_) return release();
  if (menuFrames_ > kMenuGiveUpFrames) {
    if (!fellBack_) std::printf("soak: no start button for %s in the menu; loading %s directly\n", mode.c_str(), level_.c_str());
    fellBack_ = true;
    world_.Settings().SetString("GameMod", mode);
    world_.RequestSceneLoad(level_);
    menuFrames_ = 1;
    return;
  }
  if (world_.GetScene().Name() != kMenuScene) {
    if (world_.PendingSceneLoad().empty() && menuFrames_ == 2) world_.RequestSceneLoad(kMenuScene);
    return;
  }
  if (menuFrames_ < kMenuSettleFrames) return;
  // An advertisement the random play opened may still hold the game's time: close it as a
  // player would (Escape, once its close button is up).
  if (world_.GetTime().TimeScale() == 0.0f) {
    if (menuFrames_ % 2 == 0) f.down.set(static_cast<size_t>(Key::Escape));
    else f.up.set(static_cast<size_t>(Key::Escape));
    return;
  }
  for (auto* b : world_.GetScene().FindAll<Com::Vostrane::UI::StartGame>()) {
    const char* its = b->isPractice ? "Practice" : b->isHard ? "Hard" : "Easy";
    auto* rect = b->GetEntity().GetComponent<Platform::RectTransform>();
    if (mode != its || !rect) continue;
    const Platform::Vec2 at = rect->ScreenRect().Center();
    if (mobile_) {
      f.touches.push_back({kPressFinger, TouchEvent::Kind::Began, at, true});
    } else {
      f.hasMousePosition = true;
      f.mousePosition = at;
      f.down.set(static_cast<size_t>(Key::Mouse0));
    }
    pressing_ = true;
    return;
  }
}

void SoakRunner::PollInput() {
  auto* input = world_.GetSystem<Platform::InputSystem>();
  if (phase_ == Phase::Idle || !input) return;
  if (soak_ && frame_ % kFramesPerReport == 0) ReportMemory(frame_ == 0 ? "start" : "every 10 min");
  InputFrame f;
  if (soak_ && phase_ == Phase::Playing && --roundLeft_ <= 0) {
    // The round is over: the next mode and scheme, from the menu.
    EndSegment(f);
    ++round_;
    roundLeft_ = roundFrames_;
    mobile_ = (round_ / 3) % 2 == 1;
    rounds_[std::string(kModes[round_ % 3]) + (mobile_ ? "/touch" : "/keys")]++;
    world_.RequestSceneLoad(kMenuScene);
    phase_ = Phase::Menu;
    menuFrames_ = 0;
  } else if (phase_ == Phase::Menu) {
    MenuFrame(f);
  } else if (!segment_) {
    NextSegment(f);
  } else if (!segment_->NextFrame(world_, f)) {
    EndSegment(f);
    // The random-input run has one segment; it only ends with the run.
    if (!soak_) phase_ = Phase::Idle;
  }
  input->QueueFrame(f);
  ++frame_;
}

void SoakRunner::LateUpdate(float) {
  if (!manager_) return;
  const std::string seq = manager_->RunningSequence();
  if (seq == lastSequence_) return;
  if (!seq.empty()) sequences_[seq]++;
  lastSequence_ = seq;
}

void SoakRunner::BeforeSceneUnload() { manager_ = nullptr; }

void SoakRunner::AfterSceneLoad() {
  const std::string name = world_.GetScene().Name();
  scenes_[name]++;
  manager_ = world_.GetScene().FindFirst<Com::Vostrane::Manager::GameManager>();
  lastSequence_.clear();
  if (!soak_) return;
  ApplyScheme();
  if (name == level_) {
    phase_ = Phase::Playing;
  } else if (phase_ == Phase::Playing) {
    // A game over (or an escape) left the level: start the round's mode again from the menu.
    phase_ = Phase::Menu;
    menuFrames_ = 0;
  }
}

std::string SoakRunner::Summary() const {
  std::ostringstream s;
  s << (soak_ ? "soak: " : "random-input: ") << "{\"frames\":" << frame_ << ",\"scenes\":" << Object(scenes_)
    << ",\"sequences\":" << Object(sequences_) << ",\"segments\":" << Object(segments_);
  if (soak_) {
    s << ",\"rounds\":" << Object(rounds_);
    long maxKb = 0;
    for (long kb : rssKb_) maxKb = kb > maxKb ? kb : maxKb;
    s << ",\"rssStartKb\":" << (rssKb_.empty() ? 0 : rssKb_.front()) << ",\"rssEndKb\":"
      << (rssKb_.empty() ? 0 : rssKb_.back()) << ",\"rssMaxKb\":" << maxKb << ",\"menuFallback\":"
      << (fellBack_ ? "true" : "false");
  }
  s << "}";
  return s.str();
}

}  // namespace App
