/*
 * Checks coroutine sequences that a Script starts and its World resumes as frames are stepped.
 * Sequencer writes marks, some with a frame number, into its steps, while Guard locals count live
 * coroutine frames, so tests see both when a sequence resumed and whether it was destroyed. A
 * Sequence is created unstarted, runs to its first wait inside StartSequence and goes on in later
 * Steps while its owner stays active. Tests step once first, so a resume frame is 1 plus the wait
 * in frames.
 */
#include <gtest/gtest.h>

#include "test_scripts.h"

using namespace Platform;
using namespace CoreTest;

namespace {

// Counts how many of its locals are alive, to see that a stopped sequence's frame is destroyed.
struct Guard {
  // The destructor writes through this pointer, so the counter must outlive the coroutine frame.
  int* alive;
  explicit Guard(int* a) : alive(a) { ++*alive; }
  ~Guard() { --*alive; }
};

class Sequencer : public Script {
 public:
  std::vector<std::string> steps;
  int alive = 0;

  // The mark is taken by value so that it lives in the coroutine frame; a reference to the
  // caller's temporary would dangle after the wait.
  Sequence WaitThenMark(float seconds, std::string mark) {
    Guard g(&alive);
    steps.push_back("begin " + mark);
    co_await Wait(seconds);
    steps.push_back(mark + " @" + std::to_string(GetWorld().GetTime().FrameCount()));
  }
  Sequence Inner() {
    steps.push_back("inner begin");
    co_await Wait(0.5f);
    steps.push_back("inner end @" + std::to_string(GetWorld().GetTime().FrameCount()));
  }
  Sequence Outer() {
    // Inner runs at once up to its own wait, and Outer resumes in the same frame in which Inner
    // ends.
    co_await Inner();
    steps.push_back("outer end @" + std::to_string(GetWorld().GetTime().FrameCount()));
  }
  Sequence SwitchSelfOff() {
    Guard g(&alive);
    // Ends the sequence from within its own running step: the code up to the next co_await still
    // runs, and nothing after it does.
    GetEntity().SetActive(false);
    steps.push_back("after switching off");
    co_await NextFrame();
    steps.push_back("never");
  }
};

class Sequences : public testing::Test {
 protected:
  void SetUp() override { RegisterCoreTestTypes(); }
  World world{FixtureOptions()};
  Sequencer* MakeScript() { return world.GetScene().CreateEntity("seq")->AddComponent<Sequencer>(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
};

TEST_F(Sequences, FirstStepRunsInsideStartAndWaitsCountScaledTime) {
  auto* s = MakeScript();
  Frames(1);  // frame 1
  Sequence seq = s->WaitThenMark(2.0f, "two");
  EXPECT_TRUE(s->steps.empty());  // returned unstarted
  s->StartSequence(std::move(seq));
  ASSERT_EQ(s->steps.size(), 1u);
  EXPECT_EQ(s->steps[0], "begin two");
  // Reaches frame 120, one short of the 120 frames that 2 s take from frame 1.
  Frames(119);
  EXPECT_EQ(s->steps.size(), 1u);
  Frames(1);  // 2 s after frame 1
  ASSERT_EQ(s->steps.size(), 2u);
  EXPECT_EQ(s->steps[1], "two @121");
  EXPECT_EQ(world.Sequences().LiveCount(), 0u);
  EXPECT_EQ(s->alive, 0);
}

TEST_F(Sequences, ZeroWaitAndNextFrameResumeOnTheNextFrame) {
  auto* s = MakeScript();
  Frames(1);
  s->StartSequence(s->WaitThenMark(0.0f, "zero"));
  EXPECT_EQ(s->steps.size(), 1u);
  Frames(1);
  ASSERT_EQ(s->steps.size(), 2u);
  EXPECT_EQ(s->steps[1], "zero @2");
}

TEST_F(Sequences, AWaitStallsWhileTimeIsStoppedAndGoesOnAfter) {
  auto* s = MakeScript();
  Frames(1);
  s->StartSequence(s->WaitThenMark(1.0f, "one"));
  Frames(30);  // half a second
  world.GetTime().SetTimeScale(0);
  Frames(600);
  EXPECT_EQ(s->steps.size(), 1u);
  world.GetTime().SetTimeScale(1);
  Frames(29);
  EXPECT_EQ(s->steps.size(), 1u);
  Frames(1);
  ASSERT_EQ(s->steps.size(), 2u);
  // The frame count goes on while time is stopped: 1 + 30 + 600 + 30 = 661, of which 60 frames
  // count towards the wait.
  EXPECT_EQ(s->steps[1], "one @661");
}

TEST_F(Sequences, DeactivatingOrDestroyingTheOwnerEndsItAndFreesItsLocals) {
  auto* s = MakeScript();
  Frames(1);
  s->StartSequence(s->WaitThenMark(1.0f, "a"));
  s->StartSequence(s->WaitThenMark(1.0f, "b"));
  EXPECT_EQ(s->alive, 2);
  EXPECT_EQ(world.Sequences().LiveCount(), 2u);
  s->GetEntity().SetActive(false);
  // The locals are freed inside SetActive, with no Step in between.
  EXPECT_EQ(s->alive, 0);
  EXPECT_EQ(world.Sequences().LiveCount(), 0u);
  s->GetEntity().SetActive(true);
  // Twice the 1 s wait, so a sequence revived by the reactivation would have resumed by now.
  Frames(120);
  EXPECT_EQ(s->steps.size(), 2u);  // two "begin", never resumed

  // A parent's deactivation ends a child's sequences too; destroy does as well.
  Entity* parent = world.GetScene().CreateEntity("parent");
  s->GetEntity().SetParent(parent);
  s->StartSequence(s->WaitThenMark(1.0f, "c"));
  parent->SetActive(false);
  EXPECT_EQ(s->alive, 0);
  parent->SetActive(true);
  s->StartSequence(s->WaitThenMark(1.0f, "d"));
  world.GetScene().Destroy(parent);
  // Destroy is deferred, so the sequence is checked after a Step.
  Frames(1);
  EXPECT_EQ(world.Sequences().LiveCount(), 0u);
  // An inactive script cannot start one.
}

TEST_F(Sequences, ASequenceThatSwitchesItsOwnerOffEndsSafely) {
  auto* s = MakeScript();
  Frames(1);
  s->StartSequence(s->SwitchSelfOff());
  EXPECT_EQ(s->steps, (std::vector<std::string>{"after switching off"}));
  EXPECT_EQ(s->alive, 0);
  s->GetEntity().SetActive(true);
  Frames(3);
  EXPECT_EQ(s->steps.size(), 1u);
  s->GetEntity().SetActive(false);
  s->StartSequence(s->WaitThenMark(0, "refused"));
  // Had the sequence started, its "begin" mark would have been added before the first wait.
  EXPECT_EQ(s->steps.size(), 1u);
}

TEST_F(Sequences, AwaitingASequenceRunsItInPlace) {
  auto* s = MakeScript();
  Frames(1);
  s->StartSequence(s->Outer());
  EXPECT_EQ(s->steps, (std::vector<std::string>{"inner begin"}));
  Frames(30);
  EXPECT_EQ(s->steps, (std::vector<std::string>{"inner begin", "inner end @31", "outer end @31"}));
}

TEST_F(Sequences, ListingShowsOwnerAndDeadline) {
  auto* s = MakeScript();
  Frames(1);
  s->StartSequence(s->WaitThenMark(2.0f, "listed"));
  auto listing = world.Sequences().Listing();
  ASSERT_EQ(listing.size(), 1u);
  EXPECT_NE(listing[0].owner.find("seq"), std::string::npos);
  // The deadline is an absolute game time, not the seconds remaining.
  EXPECT_NEAR(listing[0].until, world.GetTime().GameTime() + 2.0, 1e-6);
  EXPECT_NE(listing[0].waitsFor.find("wait until game time"), std::string::npos);
}

}  // namespace
