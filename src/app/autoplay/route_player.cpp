/*
 * Plays a level through input frames: it walks, aims, opens doors and drawers, and takes and uses
 * items. Fetch() makes an item reachable with OpenWhatHolds(), then Act() has Approach() find a
 * place to stand, to which WalkTo() gets by turns of Plan() and Follow(). Input goes out through
 * StepFrame(), which calls the hooks, queues the frame and advances the game. A step can end the
 * level and take the bound objects with it, hence the repeated InLevel() checks. Bind() has to
 * succeed first; failures return false and leave their reason through Fail().
 */
#include "app/autoplay/route_player.h"

#include <algorithm>
#include <cmath>

#include "game/escape/box_locker.h"
#include "game/escape/lever_on_off.h"
#include "game/escape/lockbaseclass.h"
#include "game/escape/safe_lock.h"
#include "game/game_flow/game_manager.h"
#include "game/house/cabinet_controller.h"
#include "game/house/door.h"
#include "game/interaction/call_methods.h"
#include "game/interaction/left_hand.h"
#include "game/interaction/read_ray.h"
#include "game/player/cross_input.h"
#include "game/player/movement.h"
#include "platform/core/entity.h"
#include "platform/core/layer_table.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace App::Autoplay {

using Platform::Entity;
using Platform::Key;
using Platform::Vec3;

namespace {

// The step played when no runner was given. At this rate a wait of 60 frames is one second.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kRad2Deg = 57.2957795f;
// The project's "Mouse X"/"Mouse Y" axes scale a pixel by this (assets/input/axes.json).
constexpr float kMouseAxisScale = 2.0f;
constexpr float kEyeHeight = 1.7f;
// Both eye heights serve for planning: lines of sight are tested from spots where the player does
// not stand yet.
constexpr float kCrouchEyeHeight = 1.0f;
// The body's radius and skin, and a little room to spare.
constexpr float kBodyRadius = 0.4f;
// The body's own radius and skin: a spot that fits it exactly.
constexpr float kTightRadius = 0.35f;

std::string Num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}
float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Nearest approach of two segments on the ground plane.
float SegmentDistance(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  auto toSegment = [](Vec3 p, Vec3 u, Vec3 v) {
    const float dx = v.x - u.x, dz = v.z - u.z, len2 = dx * dx + dz * dz;
    // The nearest point is held to the segment's ends. A segment of no length gives t = 0 and acts
    // as a point, which RoundDoorLeaves() makes use of. For (0, 0) to (4, 0) and a point at (6,
    // 3), t is 1.5 before the limit and 1 after, so the distance is taken to (4, 0).
    const float t = len2 > 0 ? std::fmax(0.0f, std::fmin(1.0f, ((p.x - u.x) * dx + (p.z - u.z) * dz) / len2)) : 0.0f;
    return std::hypot(u.x + dx * t - p.x, u.z + dz * t - p.z);
  };
  auto cross = [](Vec3 o, Vec3 p, Vec3 q) { return (p.x - o.x) * (q.z - o.z) - (p.z - o.z) * (q.x - o.x); };
  const float d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
  // Each segment has its ends on opposite sides of the other, so they cross. In the other cases an
  // end point takes part in the nearest approach, and four point distances are enough.
  if (((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0))) return 0;
  return std::fmin(std::fmin(toSegment(a, c, d), toSegment(b, c, d)), std::fmin(toSegment(c, a, b), toSegment(d, a, b)));
}

}  // namespace

RoutePlayer::RoutePlayer(Platform::World& world, FrameRunner run) : world_(world), run_(std::move(run)) {}

RoutePlayer::~RoutePlayer() = default;

bool RoutePlayer::Bind() {
  player_ = Scene().FindFirst<Com::Vostrane::Player::Movement>();
  input_ = Scene().FindFirst<Com::Vostrane::InputSystem::Cross_Input>();
  manager_ = Scene().FindFirst<Com::Vostrane::Manager::GameManager>();
  hand_ = Scene().FindFirst<Com::Vostrane::Player::Left_Hand>();
  ray_ = Scene().FindFirst<Com::Vostrane::Player::Read_Ray>();
  controller_ = Scene().FindFirst<Com::Vostrane::Player::Call_Methods>();
  // InLevel() compares the scene's name with this one, so a new level needs a new Bind().
  levelName_ = Scene().Name();
  const auto* layers = &world_.Layers();
  // What stops the body. The player itself must not count, nor the floor it stands on, nor items
  // and triggers.
  obstacles_ = Platform::LayerMask::All();
  for (const char* skip : {"Player", "Enemy", "Item", "UI", "Trigger", "Ignore Raycast", "Ground"})
    obstacles_.bits &= ~(1u << layers->NameToLayer(skip));
  return Ready() || Fail("the scene " + levelName_ + " has no player to play");
}

bool RoutePlayer::Ready() const {
  return player_ && input_ && manager_ && hand_ && ray_ && controller_;
}

Platform::Scene& RoutePlayer::Scene() { return world_.GetScene(); }

Entity& RoutePlayer::Body() { return player_->GetEntity(); }

// The level's objects go with it: nothing bound may be touched once the scene changed.
bool RoutePlayer::InLevel() const { return Ready() && world_.GetScene().Name() == levelName_; }

bool RoutePlayer::RecordTo(const std::string& path) {
  record_.reset(std::fopen(path.c_str(), "w"));
  if (record_) std::fprintf(record_.get(), "{\"inputScript\": 1, \"screen\": [1280, 720], \"mobile\": false}\n");
  return record_ != nullptr;
}

void RoutePlayer::Note(const std::string& text) {
  if (record_) std::fprintf(record_.get(), "# frame %d: %s\n", frames_, text.c_str());
}

void RoutePlayer::Step(std::vector<Key> down, std::vector<Key> up, Platform::Vec2 look) {
  // Written before the hooks, so the record holds keys and mouse even where BeforeSend() makes
  // something else of them. Frames handed straight to StepFrame() are not recorded.
  if (record_) Write(down, up, look);
  Platform::InputFrame f;
  for (Key k : down) f.down.set(static_cast<size_t>(k));
  for (Key k : up) f.up.set(static_cast<size_t>(k));
  f.mouseDelta = look;
  StepFrame(f);
}

void RoutePlayer::StepFrame(const Platform::InputFrame& f) {
  // Runs before the frame is queued: a hook that throws leaves nothing in the queue and the count
  // unchanged.
  BeforeFrame();
  // BeforeSend() may rewrite the frame, so it gets a copy and the caller's stays as it was.
  Platform::InputFrame sent = f;
  BeforeSend(sent);
  world_.GetOrAddSystem<Platform::InputSystem>().QueueFrame(sent);
  // A runner takes over the stepping: it has to return only after the queued frame was played, or
  // the next decision would rest on an old world.
  if (run_)
    run_(world_);
  else
    world_.Step(kFrame);
  ++frames_;
}

void RoutePlayer::Idle(int frames) {
  for (int i = 0; i < frames && InLevel(); ++i) Step();
}

void RoutePlayer::Tap(Key k, int after) {
  // Press and release go out in separate frames, so the key is down for one whole frame.
  Step({k});
  Step({}, {k});
  Idle(after);
}

bool RoutePlayer::WaitForIntro(int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (!InLevel()) return Fail("the level is gone");
    // The flags count only after one frame was played, so they are not read from a level that has
    // not run yet.
    if (i > 0 && !manager_->isCutScene && manager_->isGameStart) return true;
    Step();
  }
  return Fail("the intro never ended");
}

Entity& RoutePlayer::Eye() { return Platform::Camera::Main(world_)->GetEntity(); }

Vec3 RoutePlayer::EyeAt() { return Eye().GetTransform().Position(); }

bool RoutePlayer::AimAt(Vec3 p, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (!InLevel()) return Fail("the level is gone");
    float yawErr = 0, pitchErr = 0;
    Errors(p, yawErr, pitchErr);
    // Each further frame takes off half of what is left, within LookDelta()'s cap. From 10 degrees
    // that is 5, 2.5, 1.25 and so on, which is below 0.15 after seven frames if the view answers
    // at once.
    if (std::fabs(yawErr) < 0.15f && std::fabs(pitchErr) < 0.15f) return true;
    // Half the error a frame: the view answers a frame late when the input is read after it.
    Step({}, {}, LookDelta(yawErr * 0.5f, pitchErr * 0.5f));
  }
  return Fail("could not aim");
}

Entity* RoutePlayer::LookedAt() { return ray_->Read_Hited(); }

bool RoutePlayer::AimAtEntity(Entity* target, Vec3 p) {
  if (!AimAt(p)) return false;
  // The look ray belongs to the game and needs frames to catch up with the turned view.
  Idle(2);
  if (!InLevel()) return Fail("the level is gone");
  if (LookedAt() != target) {
    const Vec3 h = ray_->Hited_Object.point;
    return Fail("aimed at " + target->Name() + " (" + Num(p.x) + ", " + Num(p.y) + ", " + Num(p.z) +
                ") but the look ray sees " + (LookedAt() ? LookedAt()->Name() : std::string("nothing")) + " at (" +
                Num(h.x) + ", " + Num(h.y) + ", " + Num(h.z) + ")");
  }
  return true;
}

bool RoutePlayer::WalkTo(Vec3 goal, float within) {
  if (!InLevel()) return Fail("the level is gone");
  SetCrouch(false);
  // W may still be held from a replan when the walk ends.
  auto letGo = [this] {
    if (walking_ && InLevel()) Step({}, {Key::W});
    walking_ = false;
  };
  // A replan asked for (the points to avoid moved) costs no attempt; two minutes bound them.
  const int start = frames_;
  // Each round plans anew from where the player stands. Follow() also reports Failed after it
  // opened a door, so a closed door on the way uses up one of the four attempts.
  for (int attempt = 0; attempt < 4 && frames_ - start < 60 * 120;) {
    if (!InLevel()) return letGo(), Fail("the level is gone");
    std::vector<Vec3> path;
    if (!Plan(Feet(), goal, path))
      return letGo(), Fail("no path to (" + Num(goal.x) + ", " + Num(goal.y) + ", " + Num(goal.z) + ")");
    const Walk walk = Follow(path, within);
    if (walk == Walk::Arrived) return true;
    if (walk == Walk::Failed) ++attempt;
  }
  letGo();
  return Fail("did not reach (" + Num(goal.x) + ", " + Num(goal.z) + "), stands at (" + Num(Feet().x) + ", " +
              Num(Feet().z) + ")");
}

bool RoutePlayer::WalkInto(Vec3 centre, Vec3 half, const std::function<bool()>& inside) {
  std::vector<Vec3> spots;
  // Five by five points over the inner 60 percent of the zone: a half width of 2 gives offsets of
  // -1.2, -0.6, 0, 0.6 and 1.2. The bound of 0.61 keeps the last one despite rounding in the sums.
  for (float fx = -0.6f; fx <= 0.61f; fx += 0.3f)
    for (float fz = -0.6f; fz <= 0.61f; fz += 0.3f) {
      Vec3 s;
      if (Spot({centre.x + fx * half.x, centre.y + half.y, centre.z + fz * half.z}, s) && Standable(s, kBodyRadius))
        spots.push_back(s);
    }
  const Vec3 at = Feet();
  std::stable_sort(spots.begin(), spots.end(), [&](Vec3 a, Vec3 b) { return Flat(a, at) < Flat(b, at); });
  for (const Vec3& s : spots) {
    // Leaving the level (the escape's end) counts as having been inside.
    if (!InLevel() || inside()) return true;
    // The result is not looked at: a walk that falls short may still have entered the zone, so
    // inside() decides.
    WalkTo(s, 0.25f);
    Idle(5);
  }
  return !InLevel() || inside() || Fail("never got into the zone at (" + Num(centre.x) + ", " + Num(centre.z) + ")");
}

bool RoutePlayer::Approach(Entity* target, Vec3 p) {
  if (!InLevel()) return Fail("the level is gone");
  size_t tried = 0, standable = 0;
  // Standing with room to spare, then crouching, then squeezed in (a closet).
  const std::pair<bool, float> ways[] = {{false, kBodyRadius}, {true, kBodyRadius}, {false, kTightRadius},
                                         {true, kTightRadius}};
  // A less comfortable way is tried only after the nearest spots of the one before have failed.
  for (auto [crouch, radius] : ways) {
    const float eyeHeight = crouch ? kCrouchEyeHeight : kEyeHeight;
    std::vector<Vec3> spots;
    for (float dx = -1.3f; dx <= 1.31f; dx += 0.15f)
      for (float dz = -1.3f; dz <= 1.31f; dz += 0.15f) {
        const float r = std::hypot(dx, dz);
        if (r < 0.45f || r > 1.35f) continue;
        Vec3 s;
        if (!Spot({p.x + dx, p.y, p.z + dz}, s) || !Standable(s, radius)) continue;
        ++standable;
        const Vec3 eye{s.x, s.y + eyeHeight, s.z};
        // The eye has to be within 1.85 of the point. For something on the floor 1.0 away, a
        // standing eye is 1.97 off and fails, while a crouched one is 1.41 off and passes. That is
        // why low things are often reached by the second way.
        if (Platform::Distance(eye, p) > 1.85f) continue;
        if (!Sees(eye, p, target)) continue;
        spots.push_back(s);
      }
    // Nearest to where the player stands first.
    const Vec3 at = Feet();
    std::stable_sort(spots.begin(), spots.end(), [&](Vec3 a, Vec3 b) { return Flat(a, at) < Flat(b, at); });
    // Each try is a whole walk, so only the six nearest spots are used for each way.
    for (size_t i = 0; i < spots.size() && i < 6; ++i, ++tried) {
      if (!WalkTo(spots[i], 0.2f)) continue;
      // Only now, since WalkTo() stands the player up before it sets off.
      if (crouch) SetCrouch(true);
      Idle(20);  // let the walk (and the crouch) settle
      // If the first aim meets something else, the player presses forward towards the point and
      // aims once more.
      if (AimAtEntity(target, p) || (LeanIn(p) && AimAtEntity(target, p))) return true;
    }
  }
  // The target went with the level.
  if (!InLevel()) return Fail("the level is gone");
  return Fail("no spot to reach " + target->Name() + " (" + std::to_string(standable) + " free, " +
              std::to_string(tried) + " tried)");
}

void RoutePlayer::SetCrouch(bool crouch) {
  // The key flips the state, so it is pressed only when the state differs; asking for the same one
  // twice sends no frame.
  if (input_->isCrouch != crouch) Tap(Key::LeftControl, 2);
}

bool RoutePlayer::Act(Entity* target, Vec3 p, const std::function<bool()>& done, int wait) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!Approach(target, p)) return false;
    Tap(Key::F);
    // InLevel() is asked before done(), because the callers' conditions read objects of the level.
    // The first press comes without asking done(), so a caller checks beforehand that the action
    // is still needed: F on an open door would shut it.
    for (int i = 0; i < wait && InLevel() && !done(); ++i) Step();
    if (!InLevel()) return Fail("the level is gone");
    if (done()) return true;
  }
  return Fail("acting on " + target->Name() + " did nothing");
}

bool RoutePlayer::Use(Entity* target, Vec3 p, const std::function<bool()>& done, int maxFrames) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!Approach(target, p)) return false;
    // Unlike Act(), the key stays down until done() holds or the frames run out, and only then is
    // let go. The result is read after the release.
    Step({Key::F});
    for (int i = 0; i < maxFrames && InLevel() && !done(); ++i) Step();
    if (!InLevel()) return Fail("the level is gone");
    Step({}, {Key::F});
    if (!InLevel()) return Fail("the level is gone");
    if (done()) return true;
  }
  return Fail("using the held item on " + target->Name() + " did not finish");
}

Entity* RoutePlayer::Find(const std::string& name) {
  // The name with the suffix is tried first, so a copy wins over an object with the plain name.
  if (Entity* e = Scene().FindByName(name + "(Clone)")) return e;
  return Scene().FindByName(name);
}

bool RoutePlayer::Fetch(const std::string& name) {
  if (!InLevel()) return Fail("the level is gone");
  Entity* item = Find(name);
  if (!item) return Fail("no " + name + " in the level");
  // The hand has to be empty before the holder is opened, as that may need it for a tool.
  if (!hand_->isHand_Empty) Drop();
  // A catch may end the game on any frame, and the level's entities go with it.
  if (!InLevel()) return Fail("the level is gone");
  // This can come back into Fetch() for the tool that opens the holder, such as the screwdriver
  // for a box.
  if (!OpenWhatHolds(item)) return false;
  if (!InLevel()) return Fail("the level is gone");
  const auto held = [&] { return hand_->Hand_Object_Name == name; };
  if (!Act(item, Centre(item), held, 10)) return false;
  Note("holding " + name);
  return true;
}

Vec3 RoutePlayer::Feet() { return InLevel() ? Body().GetTransform().Position() : Vec3{}; }

Vec3 RoutePlayer::Centre(Entity* e) {
  // The collider's centre is preferred to the entity's own position, which for a door lies at the
  // hinge and would be a poor point to aim at.
  if (auto* c = e->GetComponentInChildren<Platform::Collider>()) return c->GetTransform().TransformPoint(c->Center());
  return e->GetTransform().Position();
}

bool RoutePlayer::Fail(const std::string& why) {
  // The last few reasons, newest last: a failure high up names what failed below it.
  why_ = why_.size() > 600 ? why_.substr(why_.size() - 600) : why_;
  // The old text was cut before this, so the newest reason stays whole and may carry the text past
  // 600 characters.
  why_ += (why_.empty() ? "" : "; ") + why;
  return false;
}

void RoutePlayer::Write(const std::vector<Key>& down, const std::vector<Key>& up, Platform::Vec2 look) {
  auto keys = [](const std::vector<Key>& ks) {
    std::string out = "[";
    for (size_t i = 0; i < ks.size(); ++i) out += (i ? ", \"" : "\"") + std::string(Platform::KeyName(ks[i])) + "\"";
    return out + "]";
  };
  // Empty parts are left out, so an idle frame is written with its number alone.
  std::string line = "{\"frame\": " + std::to_string(frames_);
  if (!down.empty()) line += ", \"down\": " + keys(down);
  if (!up.empty()) line += ", \"up\": " + keys(up);
  if (look.x != 0 || look.y != 0) {
    char b[96];
    std::snprintf(b, sizeof b, ", \"mouseDelta\": [%.6g, %.6g]", look.x, look.y);
    line += b;
  }
  std::fprintf(record_.get(), "%s}\n", line.c_str());
}

void RoutePlayer::Errors(Vec3 p, float& yawErr, float& pitchErr) {
  const Vec3 fwd = Eye().GetTransform().Forward();
  const Vec3 d = p - EyeAt();
  // Headings count from +z towards +x: from an eye at the origin facing +z, a point at (1, 0, 1)
  // is 45 degrees off. The loops then bring the difference to the short way round.
  float yaw = (std::atan2(d.x, d.z) - std::atan2(fwd.x, fwd.z)) * kRad2Deg;
  while (yaw > 180) yaw -= 360;
  while (yaw < -180) yaw += 360;
  yawErr = yaw;
  // Positive tilt looks down.
  const float want = std::atan2(-d.y, std::hypot(d.x, d.z)) * kRad2Deg;
  const float have = std::atan2(-fwd.y, std::hypot(fwd.x, fwd.z)) * kRad2Deg;
  pitchErr = want - have;
}

Platform::Vec2 RoutePlayer::LookDelta(float yawErr, float pitchErr) {
  // The degrees one pixel turns the view. A sensitivity of 2 and a fixed step of 0.02 give 0.08,
  // so an error of 4 degrees becomes 50 pixels, and one of 20 is cut to 8 degrees, or 100 pixels.
  const float perPixel = kMouseAxisScale * input_->_MouseSensitivity * world_.GetTime().FixedDeltaTime();
  // No turn at all rather than a division by zero.
  if (perPixel <= 0) return {};
  auto clamp = [](float v) { return std::fmax(-8.0f, std::fmin(8.0f, v)); };
  // Mouse up tilts the view up: a positive (downward) error wants negative y.
  return {clamp(yawErr) / perPixel, -clamp(pitchErr) / perPixel};
}

RoutePlayer::Walk RoutePlayer::Follow(const std::vector<Vec3>& path, float within) {
  bool& walking = walking_;
  auto stop = [&] {
    if (walking && InLevel()) Step({}, {Key::W});
    walking = false;
  };
  // Cleared on entry, since the path given was planned with the current points to avoid. The path
  // must not be empty, which Plan() sees to by failing instead.
  replan_ = false;
  for (size_t i = 0; i < path.size(); ++i) {
    const bool last = i + 1 == path.size();
    float best = Flat(Feet(), path[i]);
    int stalled = 0;
    // Twenty seconds for a corner. Running out is no failure in itself: the walk goes on to the
    // next corner, and the test at the end decides.
    for (int f = 0; f < 60 * 20; ++f) {
      if (!InLevel()) {
        walking = false;
        return Walk::Failed;
      }
      // Still walking: the new plan carries on from here.
      if (replan_) return Walk::Replan;
      const Vec3 at = Feet();
      const float dist = Flat(at, path[i]);
      // A corner counts on its own floor only: the stairs pass under the landing.
      if (dist < (last ? within : 0.45f) && std::fabs(at.y - path[i].y) < 1.0f) break;
      // Only a gain of more than 0.01 on the best distance counts as progress, so jitter against a
      // wall does not reset the count. After 91 frames without a gain the walk is stuck.
      if (dist < best - 0.01f) {
        best = dist;
        stalled = 0;
      } else if (++stalled > 90) {
        // Pressed against something a hand's breadth short of the end: near enough.
        if (last && dist < within + 0.25f) break;
        stop();
        return Walk::Failed;
      }
      // The walk ends here after the door was opened because its leaf now stands somewhere else,
      // and a new plan can go round it.
      if (Entity* door = ClosedDoorAhead(at, path[i])) {
        stop();
        Idle(20);
        OpenDoor(door);
        return Walk::Failed;  // replan from here
      }
      float yawErr = 0, pitchErr = 0;
      // Level with the eye but 0.2 lower, above the corner rather than at it, so the view does not
      // drop to the floor as the corner comes near.
      const Vec3 aim{path[i].x, path[i].y + kEyeHeight - 0.2f, path[i].z};
      Errors(aim, yawErr, pitchErr);
      // Further off than 20 degrees, the player turns on the spot instead of walking a wide curve
      // into furniture. W goes into a frame only when walking starts or stops.
      const bool facing = std::fabs(yawErr) < 20;
      // Ease off near the end so the stop lands within reach.
      const bool go = facing && !(last && dist < 0.35f);
      std::vector<Key> down, up;
      if (go && !walking) down.push_back(Key::W);
      if (!go && walking) up.push_back(Key::W);
      walking = go;
      Step(down, up, LookDelta(yawErr, pitchErr * 0.2f));
    }
  }
  stop();
  Idle(15);
  const Vec3 at = Feet();
  // Judged after the player came to rest, with 0.3 of slack: a walk asked to end within 0.2 passes
  // at up to 0.5, on the same floor.
  return Flat(at, path.back()) < within + 0.3f && std::fabs(at.y - path.back().y) < 1.0f ? Walk::Arrived
                                                                                          : Walk::Failed;
}

Entity* RoutePlayer::ClosedDoorAhead(Vec3 at, Vec3 to) {
  Vec3 d{to.x - at.x, 0, to.z - at.z};
  const float len = std::hypot(d.x, d.z);
  if (len < 1e-3f) return nullptr;
  d = d * (1.0f / len);
  Platform::RaycastHit hit;
  const Platform::LayerMask doors(1u << world_.Layers().NameToLayer("Door"));
  // Looks no further than the next corner, so a door beyond a turn is left alone until the walk
  // really heads for it. With the corner 0.9 away the ray is 0.9 long, with one at 5 it is 1.6.
  if (!Platform::Physics::Raycast(world_, {{at.x, at.y + 1.0f, at.z}, d}, std::min(len, 1.6f), doors, hit, false))
    return nullptr;
  Entity* e = hit.rigidbodyEntity.Get();
  auto* door = e ? e->GetComponentInParent<Com::Vostrane::Environmet::Door>() : nullptr;
  // A door that was told to open counts as open while it still swings, so it is not pressed again.
  if (!door || door->isDoor_Open_Called) return nullptr;
  return &door->GetEntity();
}

bool RoutePlayer::OpenDoor(Entity* door) {
  auto* script = door->GetComponent<Com::Vostrane::Environmet::Door>();
  const Vec3 p = Centre(door);
  const Vec3 aim{p.x, p.y + 0.1f, p.z};
  // Aims from where the walk stopped. Approach() would be wrong here, because it would start
  // another WalkTo() inside the one that is running.
  if (!AimAt(aim)) return false;
  Idle(2);
  if (LookedAt() != door) {
    // Too close or off to the side: step back a little and look again.
    Step({Key::S});
    Idle(12);
    Step({}, {Key::S});
    Idle(10);
    if (!AimAt(aim)) return false;
    Idle(2);
  }
  Tap(Key::F);
  // The door may answer the press some frames late; a second is allowed for it.
  for (int i = 0; i < 60 && !script->isDoor_Open_Called; ++i) Step();
  Idle(50);  // the swing
  return script->isDoor_Open_Called;
}

const Platform::NavMesh* RoutePlayer::Mesh() {
  return world_.GetOrAddSystem<Platform::NavigationSystem>().EnsureMesh();
}

bool RoutePlayer::Spot(Vec3 near, Vec3& out) {
  // A `near` at height 1 searches from -2.0 to 1.3. The sideways limit of 0.2 then refuses a point
  // that belongs to the floor next to it, as on the far side of a thin wall.
  const Platform::NavMesh* nav = Mesh();
  // The floor from three metres under `near` up to a little over it: the floor an item lies
  // on or a stand under a shelf, not the floor above or below.
  return nav && nav->FindNearestPoint({near.x, near.y - 1.35f, near.z}, {0.25f, 1.65f, 0.25f}, out) &&
         Flat(out, near) < 0.2f;
}

bool RoutePlayer::Standable(Vec3 s, float radius) {
  // At a radius of 0.4 the two spheres cover the heights from 0.05 to 1.6 without a gap, enough
  // for a standing body. Crouched ways are held to the same test.
  for (float y : {0.45f, 1.2f})
    if (Platform::Physics::CheckSphere(world_, {s.x, s.y + y, s.z}, radius, obstacles_, false)) return false;
  return true;
}

bool RoutePlayer::Sees(Vec3 eye, Vec3 p, Entity* target) {
  Platform::RaycastHit hit;
  const Vec3 d = p - eye;
  const float len = d.Length();
  // Cast with the look ray's own layers, so it foretells what LookedAt() will give from that eye.
  // The extra 0.3 lets the ray meet a surface when the point lies a little behind it.
  if (!Platform::Physics::Raycast(world_, {eye, d * (1.0f / len)}, len + 0.3f, ray_->mLayer, hit)) return false;
  return hit.rigidbodyEntity.Get() == target;
}

Entity* RoutePlayer::Blocker(Vec3 a, Vec3 b) {
  Vec3 d{b.x - a.x, 0, b.z - a.z};
  const float len = std::hypot(d.x, d.z);
  if (len < 1e-3f) return nullptr;
  d = d * (1.0f / len);
  // Level and at right angles to the walk, for three lines across the body's width.
  const Vec3 side{d.z, 0, -d.x};
  for (float off : {-0.3f, 0.0f, 0.3f})
    for (float y : {0.4f, 1.2f}) {
      const Vec3 o{a.x + side.x * off, a.y + y, a.z + side.z * off};
      Platform::RaycastHit hit;
      if (!Platform::Physics::Raycast(world_, {o, d}, len, obstacles_, hit, false)) continue;
      Entity* e = hit.rigidbodyEntity.Get();
      auto* door = e ? e->GetComponentInParent<Com::Vostrane::Environmet::Door>() : nullptr;
      // A closed door is no obstacle, as Follow() opens those it meets.
      if (door && !door->isDoor_Open_Called) continue;
      bool passes = false;
      // The hit may be a part of the wall to be ignored, so its parents are looked through as
      // well.
      for (Entity* p = e; p && passThrough_; p = p->Parent()) passes = passes || p == passThrough_;
      if (passes) continue;
      // A hit without a rigid body has no entity to give, so Body() is returned to keep the answer
      // from being null. Callers should ask only whether there is a blocker.
      return e ? e : &Body();
    }
  return nullptr;
}

void RoutePlayer::SetAvoid(std::vector<Platform::NavAvoid> avoid) {
  bool moved = avoid.size() != avoid_.size();
  // Points that moved by 0.25 or less are stored but do not disturb the walk under way.
  for (size_t i = 0; i < avoid.size() && !moved; ++i)
    moved = Platform::Distance(avoid[i].point, avoid_[i].point) > 0.25f || avoid[i].radius != avoid_[i].radius ||
            avoid[i].cost != avoid_[i].cost;
  avoid_ = std::move(avoid);
  // A request already waiting is kept; Follow() clears it when it starts on a new path.
  replan_ = replan_ || moved;
}

bool RoutePlayer::Plan(Vec3 from, Vec3 goal, std::vector<Vec3>& path) { return Plan(from, goal, path, avoid_); }

bool RoutePlayer::Plan(Vec3 from, Vec3 goal, std::vector<Vec3>& path, const std::vector<Platform::NavAvoid>& avoid) {
  path.clear();
  const Platform::NavMesh* nav = Mesh();
  if (!nav) return false;
  Platform::NavPathOptions o;
  o.halfExtents = {0.6f, 1.2f, 0.6f};
  o.avoid = avoid;
  o.allowPartial = true;
  Platform::NavPath walk;
  // With partial paths allowed, this also succeeds when the way ends short of the goal;
  // walk.complete then tells whether bridges are needed.
  if (!nav->FindPath(from, goal, walk, o)) return false;
  std::vector<Vec3> corners = walk.corners;
  if (walk.complete) {
    // The goal itself where it lies on the mesh's margin.
    if (Flat(corners.back(), goal) < 0.3f && std::fabs(corners.back().y - goal.y) < 0.5f)
      corners.back() = {goal.x, corners.back().y, goal.z};
  } else {
    // The mesh keeps its margin from the walls, so a gap barely wider than the body (a
    // closet's opening) may have no mesh through it: walk straight out to the mesh or in from
    // it where that is short and clear, nearest first.
    o.allowPartial = false;
    // The first list leads from the player out to the mesh, the second from the mesh in to the
    // goal. Both are sorted nearest first, and the first pair with a whole path between them is
    // taken, so the result has short bridges but need not be the shortest way.
    const std::vector<Vec3> outs = Bridges(from, from, true), ins = Bridges(goal, goal, false);
    bool bridged = false;
    for (size_t a = 0; a < outs.size() && !bridged; ++a)
      for (size_t b = 0; b < ins.size() && !bridged; ++b) {
        if (!nav->FindPath(outs[a], ins[b], walk, o)) continue;
        // The start goes in front so that this path has the same form as the others, whose first
        // corner is dropped below.
        corners.assign(1, from);
        corners.insert(corners.end(), walk.corners.begin(), walk.corners.end());
        corners.push_back(goal);
        bridged = true;
      }
    if (!bridged) return false;
  }
  RoundDoorLeaves(corners);
  // The first corner is where the walk begins. If nothing else is left, there is nowhere to walk
  // to and the plan fails.
  path.assign(corners.begin() + 1, corners.end());
  return !path.empty();
}

std::vector<Vec3> RoutePlayer::Bridges(Vec3 at, Vec3 end, bool leaving) {
  constexpr size_t kMost = 40;
  std::vector<Vec3> near;
  for (float dx = -2.0f; dx <= 2.01f; dx += 0.2f)
    for (float dz = -2.0f; dz <= 2.01f; dz += 0.2f) {
      Vec3 c;
      // Spot() looks up to 0.3 above the height it is given, so the raised input reaches floor 0.6
      // above `at`; the last test then narrows that to less than 0.5 up or down.
      if (std::hypot(dx, dz) <= 2.0f && Spot({at.x + dx, at.y + 0.3f, at.z + dz}, c) && std::fabs(c.y - at.y) < 0.5f)
        near.push_back(c);
    }
  std::stable_sort(near.begin(), near.end(), [&](Vec3 a, Vec3 b) { return Flat(a, at) < Flat(b, at); });
  std::vector<Vec3> out;
  for (const Vec3& c : near) {
    if (out.size() == kMost) break;
    // Tested in the direction of the walk, because Blocker() takes the height of its rays from the
    // first point.
    if (!(leaving ? Blocker(end, c) : Blocker(c, end))) out.push_back(c);
  }
  return out;
}

// An open door's leaf stands out from the wall and the mesh does not know it: the walk goes
// round its free end, and corners hard by it (the doorway's jambs) are dropped.
void RoutePlayer::RoundDoorLeaves(std::vector<Vec3>& corners) {
  constexpr float kClear = 0.5f;
  for (auto* door : Scene().FindAll<Com::Vostrane::Environmet::Door>()) {
    if (!door->isDoor_Open_Called || corners.size() < 2) continue;
    Vec3 hinge = door->GetTransform().Position();
    Vec3 mid = Centre(&door->GetEntity());
    mid.y = hinge.y;
    // The collider's centre is taken as the middle of the leaf: with the hinge at 0 and the centre
    // at 0.45, the free end is at 0.9.
    const Vec3 tip = hinge + (mid - hinge) * 2.0f;
    const float length = Flat(tip, hinge);
    if (length < 0.1f) continue;
    const Vec3 dir = (tip - hinge) * (1.0f / length);
    const Vec3 normal{dir.z, 0, -dir.x};
    auto near = [&](Vec3 q) { return SegmentDistance(q, q, hinge, tip) < kClear; };
    // The first and the last corner are left out, as they are the start and the goal. The index
    // stays put after an erase, because the next corner has moved into its place.
    for (size_t i = 1; i + 1 < corners.size();)
      if (near(corners[i]) && std::fabs(corners[i].y - hinge.y) < 1.0f) corners.erase(corners.begin() + static_cast<long>(i));
      else ++i;
    auto side = [&](Vec3 q) { return Platform::Dot(q - hinge, normal) >= 0 ? 1.0f : -1.0f; };
    auto round = [&](float s) {
      // A point 0.5 past the free end and 0.5 to one side. For a leaf from (0, 0) to (0.9, 0) the
      // normal is (0, -1), so s = 1 gives (1.4, -0.5) and s = -1 gives (1.4, 0.5). It is moved
      // onto the mesh where there is some close by.
      Vec3 q = tip + dir * kClear + normal * (kClear * s);
      Vec3 on;
      if (Spot(q + Vec3{0, 0.3f, 0}, on)) q = on;
      return q;
    };
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
      const Vec3 u = corners[i], v = corners[i + 1];
      // The line between the two points round the end passes it at exactly kClear; the 0.05 keeps
      // such a leg from counting as too close. A leg starting on another floor is left alone.
      if (std::fabs(u.y - hinge.y) > 1.0f || SegmentDistance(u, v, hinge, tip) >= kClear - 0.05f) continue;
      const float su = side(u), sv = side(v);
      std::vector<Vec3> add{round(su)};
      // A leg that changes sides needs a point on each, so it goes round the end; one that stays
      // on its side needs only the first.
      if (sv != su) add.push_back(round(sv));
      corners.insert(corners.begin() + static_cast<long>(i) + 1, add.begin(), add.end());
      // Goes on from the old end of the leg, so the legs just made are not tested against this
      // leaf again and the loop comes to an end.
      i += add.size();
    }
  }
}

bool RoutePlayer::WalkMeets(Entity* item, Entity* wall) {
  const Platform::NavMesh* nav = Mesh();
  if (!wall || !nav) return false;
  const Vec3 at = Centre(item);
  Vec3 goal;
  // The item may lie where nobody can stand, so the goal is the nearest floor up to 1.0 to the
  // side of it.
  if (!nav->FindNearestPoint({at.x, at.y - 1.0f, at.z}, {1.0f, 1.3f, 1.0f}, goal)) return false;
  std::vector<Vec3> path;
  // If a way exists as things are, the wall does not matter. Only a way that opens up once the
  // wall is ignored shows that the item is behind it. Both are plans alone; no frame is played.
  if (Plan(Feet(), goal, path)) return false;
  passThrough_ = wall;
  const bool behind = Plan(Feet(), goal, path);
  // Reset before returning, or later plans would lead through the wall.
  passThrough_ = nullptr;
  return behind;
}

Com::Vostrane::Environmet::Cabinet_Controller* RoutePlayer::DrawerOf(Entity* item) {
  using Com::Vostrane::Environmet::Cabinet_Controller;
  if (auto* drawer = item->GetComponentInParent<Cabinet_Controller>()) return drawer;
  // Not carried by a drawer but lying in one's tray: behind its front, within its width and
  // its height, which the front's collider gives.
  const Vec3 at = item->GetTransform().Position();
  for (auto* drawer : Scene().FindAll<Cabinet_Controller>()) {
    auto* front = drawer->GetEntity().GetComponent<Platform::BoxCollider>();
    if (!front) continue;
    // In the drawer's own space the test holds however the furniture is turned. With a front 0.6
    // wide, an item at x = -0.2 is inside and one at 0.35 is not; z may run from just before the
    // front to 1.0 behind it.
    const Vec3 local = drawer->GetTransform().InverseTransformPoint(at);
    const Vec3 size = front->Size();
    if (std::fabs(local.x) < size.x / 2 && local.y > -0.05f && local.y < size.y + 0.05f && local.z < 0.05f &&
        local.z > -1.0f)
      return drawer;
  }
  return nullptr;
}

bool RoutePlayer::LeanIn(Vec3 p) {
  if (!InLevel()) return false;
  // Up against what holds it (an open drawer's front), the eye looks down over it.
  const Vec3 level{p.x, EyeAt().y, p.z};
  // The turn is to the point's heading at eye height, so the player moves towards it; Approach()
  // looks down afterwards.
  if (!AimAt(level)) return false;
  Step({Key::W});
  Idle(20);
  Step({}, {Key::W});
  Idle(15);
  // Says only that the level is still there. Whether leaning helped shows when the caller aims
  // again.
  return InLevel();
}

Entity* RoutePlayer::InTheWay(Entity* target) {
  using namespace Com::Vostrane::Environmet;
  const Vec3 p = Centre(target);
  auto* own = target->GetComponent<Cabinet_Controller>();
  // The drawer that holds the target is exempt, since shutting it would hide the item again.
  if (!own) own = DrawerOf(target);
  Entity* found = nullptr;
  for (float dx = -1.3f; dx <= 1.31f; dx += 0.3f)
    for (float dz = -1.3f; dz <= 1.31f; dz += 0.3f) {
      Vec3 s;
      if (!Spot({p.x + dx, p.y, p.z + dz}, s) || !Standable(s, kTightRadius)) continue;
      for (float eyeHeight : {kEyeHeight, kCrouchEyeHeight}) {
        const Vec3 eye{s.x, s.y + eyeHeight, s.z};
        const Vec3 d = p - eye;
        const float len = d.Length();
        if (len > 1.85f || len < 1e-3f) continue;
        Platform::RaycastHit hit;
        if (!Platform::Physics::Raycast(world_, {eye, d * (1.0f / len)}, len + 0.3f, ray_->mLayer, hit)) continue;
        Entity* e = hit.rigidbodyEntity.Get();
        // One clear line from any spot is enough, so this answer overrides a blocker found
        // earlier.
        if (e == target) return nullptr;
        // The first blocker is remembered, but the search goes on for a clear line.
        if (found || !e) continue;
        if (auto* door = e->GetComponentInParent<Door>(); door && !door->isDoor_Open_Called) found = &door->GetEntity();
        if (auto* drawer = e->GetComponentInParent<Cabinet_Controller>(); drawer && drawer != own && drawer->isOpenDone)
          found = &drawer->GetEntity();
      }
    }
  // Null here means that no door or drawer was found to move, not that the view is clear.
  return found;
}

bool RoutePlayer::ClearView(Entity* target) {
  using namespace Com::Vostrane::Environmet;
  // Each round moves one thing and looks again, as there may be another behind it. After three it
  // returns true without a further look, and Approach() finds out whether the target can be
  // reached.
  for (int moved = 0; moved < 3; ++moved) {
    Entity* e = InTheWay(target);
    if (!e) return true;
    if (auto* door = e->GetComponent<Door>()) {
      if (!Act(e, Centre(e), [door] { return door->isDoor_Open_Called; })) return false;
      Idle(50);  // the swing
    } else if (auto* drawer = e->GetComponent<Cabinet_Controller>()) {
      // A drawer in the way is open, so the same key press shuts it.
      if (!Act(e, Centre(e), [drawer] { return !drawer->isOpenDone; })) return false;
      Idle(20);
    }
    if (!InLevel()) return Fail("the level is gone");
  }
  return true;
}

bool RoutePlayer::OpenWhatHolds(Entity* item) {
  using namespace Com::Vostrane;
  // The drawer comes before the locks and the panel, and its own view is cleared first, because
  // another drawer or a door may cover its front.
  if (auto* drawer = DrawerOf(item); drawer && !drawer->isOpenDone) {
    Entity* d = &drawer->GetEntity();
    if (!ClearView(d)) return false;
    if (!Act(d, Centre(d), [drawer] { return drawer->isOpenDone; })) return false;
    Idle(20);
    if (!InLevel()) return Fail("the level is gone");
  }
  for (auto* lock : Scene().FindAll<Player::LOCKBASECLASS>()) {
    auto* box = dynamic_cast<Player::Box_Locker*>(lock);
    auto* safe = dynamic_cast<Player::Safe_Lock*>(lock);
    if (!box && !safe) continue;
    Entity* holder = lock->GetEntity().Parent();
    // The lock's parent stands for the box or safe. An item within 0.6 on the ground plane and 1.0
    // in height is taken to be inside it.
    if (!holder || Flat(holder->GetTransform().Position(), item->GetTransform().Position()) > 0.6f) continue;
    if (std::fabs(holder->GetTransform().Position().y - item->GetTransform().Position().y) > 1.0f) continue;
    Entity* lid = &lock->GetEntity();
    // Already set if an earlier try got this far; then no tool is fetched and only the lid is left
    // to open.
    if (!lock->isPickUp) {
      if (!Fetch(box ? "Screwdriver" : "Safe Lock Key")) return false;
      if (!Use(lid, Centre(lid), [lock] { return lock->isPickUp; })) return false;
      // The tool would keep the hand full when the item itself is to be taken.
      Drop();
      if (!InLevel()) return Fail("the level is gone");
    }
    const bool open = box ? box->isOpen : safe->isOpen;
    if (!open && !Act(lid, Centre(lid), [box, safe] { return box ? box->isOpen : safe->isOpen; })) return false;
    Idle(60);
    if (!InLevel()) return Fail("the level is gone");
  }
  if (auto* mount = Scene().FindFirst<Player::lever_On_Off>(); mount && !mount->isOn) {
    // Behind the panel the lever slides away.
    if (WalkMeets(item, mount->_Hidden_Door.Get())) {
      Entity* m = &mount->GetEntity();
      // A lever already in place needs only the pull.
      if (!mount->islever) {
        if (!Fetch("lever")) return false;
        if (!Use(m, Centre(m), [mount] { return mount->islever; })) return false;
        Idle(10);
        if (!InLevel()) return Fail("the level is gone");
      }
      if (!Act(m, Centre(m), [mount] { return mount->isOn; })) return false;
      // Nine seconds at 60 frames each, so that the panel is out of the way before the next walk
      // is planned.
      Idle(60 * 9);
    }
  }
  // A wardrobe's door, or another drawer pulled out over this one.
  return ClearView(item);
}

}  // namespace App::Autoplay
