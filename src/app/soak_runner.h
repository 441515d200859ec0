// SoakRunner: drives a headless run with machine-made play, frame step 1 before the input
// system reads its frame. Two uses:
//   --random-input SEED: random play for the whole run, in the scheme the run was started in; it
//     changes no scene itself (a game over reaches the menu, a random press starts a level).
//   --soak: rounds of a few minutes, each in one mode (Practice, Easy, Hard) and one scheme
//     (keys and mouse, touch) in turn; a round starts from the main menu by pressing that
//     mode's start button and plays segments on the level: random play, then the next of the
//     other segment kinds (input scripts, and any kind added with AddSegmentKind, such as an
//     autoplay), then random play again. The resident memory is printed at the start, every
//     10 minutes of simulated time (36,000 frames) and at the end.
// Either way it counts what happened (scene loads, the game manager's sequences) for Summary().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/play_segment.h"
#include "platform/core/system.h"
#include "platform/input/input_script.h"

namespace Com::Vostrane::Manager {
class GameManager;
}

namespace App {

class SoakRunner final : public Platform::System {
 public:
  static constexpr int kOrder = -200;  // before the input system takes its frame
  static constexpr long long kFramesPerReport = 36000;
  static constexpr long long kDefaultRoundFrames = 18000;
  static constexpr const char* kModes[3] = {"Practice", "Easy", "Hard"};

  using SegmentFactory = std::function<std::unique_ptr<PlaySegment>(uint64_t seed, bool mobile)>;

  explicit SoakRunner(Platform::World& world);
  ~SoakRunner() override;

  void StartRandomInput(uint64_t seed, bool mobile);
  void StartSoak(uint64_t seed, std::string level, long long roundFrames = kDefaultRoundFrames);
  // Input scripts play as segments of their own kind.
  void AddScript(Platform::InputScript script, std::string name);
  void AddSegmentKind(std::string name, SegmentFactory make);

  int Order() const override { return kOrder; }
  void PollInput() override;
  void LateUpdate(float dt) override;
  void BeforeSceneUnload() override;
  void AfterSceneLoad() override;

  // One line: frames, rounds, scene loads and sequences by name, resident memory.
  std::string Summary() const;
  const std::map<std::string, int>& ScenesLoaded() const { return scenes_; }
  const std::map<std::string, int>& SequencesStarted() const { return sequences_; }
  const std::map<std::string, int>& RoundsPlayed() const { return rounds_; }
  const std::map<std::string, int>& SegmentsPlayed() const { return segments_; }
  bool MenuFellBack() const { return fellBack_; }
  // Prints and keeps the resident memory, labelled `when`.
  void ReportMemory(const char* when);
  // Resident memory of this process in kilobytes (0 when /proc is not there).
  static long ResidentKb();
  // Heap blocks the game holds, in kilobytes, as the sanitizer runtime counts them (not its
  // quarantine or caches): what a leak or an ever-growing list would raise. -1 without it.
  static long HeapKb();

 private:
  enum class Phase { Idle, Menu, Playing };
  void NextSegment(Platform::InputFrame& f);
  void MenuFrame(Platform::InputFrame& f);
  void EndSegment(Platform::InputFrame& f);
  void ApplyScheme();

  std::mt19937_64 rng_;
  bool soak_ = false;
  std::string level_;
  Phase phase_ = Phase::Idle;
  long long frame_ = 0;
  long long roundLeft_ = 0;
  long long roundFrames_ = kDefaultRoundFrames;
  int round_ = -1;
  bool mobile_ = false;
  int menuFrames_ = 0;
  bool pressing_ = false;
  std::unique_ptr<PlaySegment> segment_;
  bool lastWasRandom_ = false;
  size_t nextKind_ = 0;
  struct Kind {
    std::string name;
    SegmentFactory make;
  };
  std::vector<Kind> kinds_;
  std::vector<std::unique_ptr<Platform::InputScript>> scripts_;
  Com::Vostrane::Manager::GameManager* manager_ = nullptr;
  std::string lastSequence_;
  std::map<std::string, int> scenes_, sequences_, segments_, rounds_;
  std::vector<long> rssKb_;
  bool fellBack_ = false;
};

}  // namespace App
