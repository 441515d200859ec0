/*
 * Drives coroutine sequences from the frame loop, keeping one heap entry per started sequence that
 * says what it is waiting for. Start runs the first step at once: Run publishes the entry in a
 * thread-local, and whichever awaiter the step reaches records its handle and wait there through
 * SuspendOn. ResumeDue later resumes that recorded handle when the wait is over. Stopping or
 * finishing only sets a flag; Collect destroys flagged entries, and Start and StopAllOf leave that
 * to ResumeDue while it is walking the list.
 */
#include "platform/core/sequence_scheduler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/script.h"
#include "platform/core/time.h"

namespace Platform {

namespace {
// The entry whose steps run right now; awaiters record their wait on it.
thread_local SequenceEntry* g_current = nullptr;
// Clock of the scheduler whose Run is active. Set and restored together with g_current, so both
// are null outside a step.
thread_local const Time* g_time = nullptr;
}  // namespace

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  // A nested sequence hands control back to the one awaiting it.
  if (auto c = h.promise().continuation) return c;
  // Reached only without a continuation, which is the root's case. The no-op handle ends the chain
  // of transfers, so control returns to h.resume() in Run.
  if (SequenceEntry* e = h.promise().entry) e->finished = true;
  return std::noop_coroutine();
}

// Nested sequences share this promise type, so a throw at any depth ends here instead of
// travelling up to the awaiting sequence.
void Sequence::promise_type::unhandled_exception() {
  Log::Error("a timed sequence threw an exception; exceptions must not cross the frame loop");
  std::abort();
}

// Returning the child's handle starts it within the same Run call. Its waits record the child as
// the leaf, so a later resume enters the child directly, and the parent goes on only through the
// continuation set here.
std::coroutine_handle<> Sequence::await_suspend(std::coroutine_handle<> parent) noexcept {
  handle_.promise().continuation = parent;
  handle_.promise().entry = g_current;
  return handle_;
}

void Wait::await_suspend(std::coroutine_handle<> h) const noexcept {
  if (seconds <= 0)
    SequenceScheduler::SuspendOn(h, WaitKind::NextFrame, 0);
  else
    SequenceScheduler::SuspendOn(h, WaitKind::Seconds, seconds);
}

// Zero or less needs no special case: the deadline has already passed, but ResumeDue still holds
// the sequence until the next frame.
void WaitUnscaled::await_suspend(std::coroutine_handle<> h) const noexcept {
  SequenceScheduler::SuspendOn(h, WaitKind::UnscaledSeconds, seconds);
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const noexcept {
  SequenceScheduler::SuspendOn(h, WaitKind::NextFrame, 0);
}

// Reached only after await_ready found the condition false or empty. It is moved to the entry,
// where ResumeDue polls it; an empty one comes due on the next frame.
void WaitUntil::await_suspend(std::coroutine_handle<> h) noexcept {
  SequenceScheduler::SuspendOn(h, WaitKind::Condition, 0, std::move(condition));
}

SequenceEntry* SequenceScheduler::Current() { return g_current; }

void SequenceScheduler::SuspendOn(std::coroutine_handle<> h, WaitKind kind, double seconds,
                                  std::function<bool()> condition) {
  SequenceEntry* e = g_current;
  if (!e || !g_time) {
    // Awaited outside a started sequence: a programming error.
    Log::Error("a wait was awaited outside a running sequence");
    std::abort();
  }
  e->leaf = h;
  e->kind = kind;
  e->suspendedFrame = g_time->FrameCount();
  e->condition = std::move(condition);
  // Deadlines are absolute: Wait(0.5f) at game time 10 stores 10.5. Other kinds leave the old
  // deadline in place, so read it only for the two timed kinds.
  if (kind == WaitKind::Seconds) e->deadline = g_time->GameTime() + seconds;
  if (kind == WaitKind::UnscaledSeconds) e->deadline = g_time->UnscaledTime() + seconds;
}

SequenceScheduler::~SequenceScheduler() { StopAll(); }

void SequenceScheduler::Start(Script& owner, Sequence sequence) {
  auto entry = std::make_unique<SequenceEntry>();
  entry->owner = owner.Token();
  entry->ownerLabel = owner.GetEntity().Name() + "/" + owner.TypeName();
  entry->root = std::move(sequence);
  // The entry lives on the heap, so this reference survives entries_ growing when the first step
  // starts further sequences.
  SequenceEntry& e = *entry;
  entries_.push_back(std::move(entry));
  // The root handle is resumed through the entry; Release would lose ownership, so peek.
  auto h = e.root.Release();
  // Must be set before the first resume, so that the root's final suspend can mark its entry
  // finished.
  h.promise().entry = &e;
  e.root = Sequence(h);
  Run(e, h);
  if (!resuming_) Collect();
}

void SequenceScheduler::Run(SequenceEntry& e, std::coroutine_handle<> h) {
  // Runs nest when a step starts another sequence. Restoring the previous pair lets the outer step
  // record its next wait on its own entry.
  SequenceEntry* prevEntry = g_current;
  const Time* prevTime = g_time;
  g_current = &e;
  g_time = &time_;
  e.running = true;
  e.kind = WaitKind::None;
  h.resume();
  e.running = false;
  g_current = prevEntry;
  g_time = prevTime;
  if (e.root.Done()) e.finished = true;
}

void SequenceScheduler::StopAllOf(const Script& owner) {
  const auto& token = owner.Token();
  for (auto& e : entries_) {
    // Only flagged, because a script may stop the very sequence that is executing. That one runs
    // on to its next wait or its end and is never resumed after it.
    if (e->owner == token && !e->finished) e->cancelled = true;
  }
  if (!resuming_) Collect();
}

void SequenceScheduler::StopAll() {
  for (auto& e : entries_) e->cancelled = true;
  Collect();
}

void SequenceScheduler::ResumeDue() {
  resuming_ = true;
  long long frame = time_.FrameCount();
  // Index loop: sequences started meanwhile are appended and wait for the next frame.
  size_t count = entries_.size();
  // The second bound matters because StopAll collects even during this walk and can shrink the
  // list below count.
  for (size_t i = 0; i < count && i < entries_.size(); ++i) {
    SequenceEntry& e = *entries_[i];
    if (e.cancelled || e.finished || e.running || !e.leaf) continue;
    // The coroutine may use its owner, so an entry whose token has lost its target is cancelled
    // before anything resumes it.
    if (!e.owner || !e.owner->target) {
      e.cancelled = true;
      continue;
    }
    bool due = false;
    switch (e.kind) {
      case WaitKind::NextFrame: due = e.suspendedFrame < frame; break;
      // The 1e-9 slack absorbs rounding in the clock: a deadline of 10.5 is met at 10.4999999995.
      // The frame test keeps a wait begun in this frame from ending in it.
      case WaitKind::Seconds: due = time_.GameTime() >= e.deadline - 1e-9 && e.suspendedFrame < frame; break;
      case WaitKind::UnscaledSeconds: due = time_.UnscaledTime() >= e.deadline - 1e-9 && e.suspendedFrame < frame; break;
      // The frame test comes first, so the condition is not called again in the frame where
      // await_ready already checked it.
      case WaitKind::Condition: due = e.suspendedFrame < frame && (!e.condition || e.condition()); break;
      case WaitKind::None: due = false; break;
    }
    if (due) Run(e, e.leaf);
  }
  resuming_ = false;
  Collect();
}

void SequenceScheduler::Collect() {
  // Destroying a frame runs its locals' destructors, which may stop other sequences; take the
  // dead ones out first so the vector is never changed while we walk it.
  std::vector<std::unique_ptr<SequenceEntry>> dead;
  for (auto& e : entries_) {
    // A running entry is left for a later Collect, since destroying a coroutine that is not
    // suspended is undefined behaviour. Moved-out slots become null, which the erase below
    // removes.
    if ((e->cancelled || e->finished) && !e->running) dead.push_back(std::move(e));
  }
  entries_.erase(std::remove(entries_.begin(), entries_.end(), nullptr), entries_.end());
  dead.clear();
}

size_t SequenceScheduler::LiveCount() const {
  size_t n = 0;
  for (auto& e : entries_)
    if (!e->cancelled && !e->finished) ++n;
  return n;
}

std::vector<SequenceListing> SequenceScheduler::Listing() const {
  std::vector<SequenceListing> out;
  for (auto& e : entries_) {
    if (e->cancelled || e->finished) continue;
    SequenceListing l;
    l.owner = e->ownerLabel;
    switch (e->kind) {
      case WaitKind::Seconds: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "wait until game time %.3f s", e->deadline);
        l.waitsFor = buf;
        // An absolute clock reading, not the time left.
        l.until = e->deadline;
        break;
      }
      case WaitKind::UnscaledSeconds: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "wait until real time %.3f s", e->deadline);
        l.waitsFor = buf;
        l.until = e->deadline;
        break;
      }
      case WaitKind::NextFrame: l.waitsFor = "next frame"; break;
      case WaitKind::Condition: l.waitsFor = "condition"; break;
      case WaitKind::None: l.waitsFor = "running"; break;
    }
    out.push_back(std::move(l));
  }
  return out;
}

}  // namespace Platform
