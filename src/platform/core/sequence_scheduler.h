// SequenceScheduler: owns every running timed sequence of the world and resumes it when its
// wait is over (frame step 5). A sequence belongs to the script that started it.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace Platform {

class Script;
class Time;

enum class WaitKind { None, Seconds, UnscaledSeconds, NextFrame, Condition };

struct SequenceEntry {
  std::shared_ptr<LivenessToken> owner;  // the script that started it
  std::string ownerLabel;                 // "Entity/ScriptType", for the listing
  Sequence root;
  std::coroutine_handle<> leaf;           // innermost suspended frame to resume
  WaitKind kind = WaitKind::None;
  double deadline = 0;                    // on the scaled or unscaled clock
  long long suspendedFrame = 0;
  std::function<bool()> condition;
  bool running = false;
  bool cancelled = false;
  bool finished = false;
};

// One line of the debug listing of live sequences.
struct SequenceListing {
  std::string owner;
  std::string waitsFor;  // "2 s", "next frame", "condition"
  double until = 0;      // deadline on the game clock (seconds), 0 when not a timed wait
};

class SequenceScheduler {
 public:
  explicit SequenceScheduler(const Time& time) : time_(time) {}
  ~SequenceScheduler();

  void Start(Script& owner, Sequence sequence);
  void StopAllOf(const Script& owner);
  void StopAll();
  // Frame step 5: resumes each sequence whose wait is over.
  void ResumeDue();

  size_t LiveCount() const;
  std::vector<SequenceListing> Listing() const;

  // The entry whose steps are running right now (for the awaiters).
  static SequenceEntry* Current();
  static void SuspendOn(std::coroutine_handle<> h, WaitKind kind, double seconds,
                        std::function<bool()> condition = nullptr);

 private:
  void Run(SequenceEntry& e, std::coroutine_handle<> h);
  void Collect();

  const Time& time_;
  std::vector<std::unique_ptr<SequenceEntry>> entries_;
  bool resuming_ = false;
};

}  // namespace Platform
