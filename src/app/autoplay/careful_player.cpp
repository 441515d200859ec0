/*
 * Adds a watch over the enemy to the route player's frame step. BeforeFrame() samples the sound's
 * volume and, while Watched() runs an operation, either sends the route's plans round the enemy or
 * throws Danger, which unwinds the operation back to Watched(). Evade() then plays its own frames
 * with the watch held off by inside_. BeforeSend() records the held keys and the frame as sent,
 * and ReleaseAll() and LetGo() let go from that record. The enemy and the sound belong to the
 * level, hence the InLevel() checks between steps.
 */
#include "app/autoplay/careful_player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/enemy/ai_base_class.h"
#include "game/enemy/ai_value.h"
#include "game/enemy/enemy_case_effect.h"
#include "game/game_flow/game_manager.h"
#include "game/house/door.h"
#include "game/interaction/call_methods.h"
#include "game/interaction/left_hand.h"
#include "game/player/cross_input.h"
#include "game/player/movement.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/layer_table.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics.h"

namespace App::Autoplay {

using Com::Vostrane::EnemySetup::AI_BASE_CLASS;
using Platform::Entity;
using Platform::Key;
using Platform::Vec3;

namespace {

constexpr float kRad2Deg = 57.2957795f;
constexpr float kMouseAxisScale = 2.0f;  // assets/input/axes.json: a pixel of "Mouse X"/"Mouse Y"
constexpr float kEyeHeight = 1.7f;
// The enemy's head, where its sight starts (a little above its ray offset, to be safe).
constexpr float kEnemyEye = 1.6f;
// Give up an evasion after this long: the route has to go on some time.
constexpr int kEvadeFrames = 60 * 40;
// Quiet for this long after the sound faded: the enemy has gone its way.
constexpr int kQuietFrames = 90;
// How far off the enemy may be for a shot to be tried; the aiming ray in Shoot() reaches 5
// further.
constexpr float kShotRange = 25.0f;

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

CarefulPlayer::CarefulPlayer(Platform::World& world, FrameRunner run) : RoutePlayer(world, std::move(run)) {}

CarefulPlayer::~CarefulPlayer() = default;

void CarefulPlayer::UseTouch(bool touch) {
  // A scheme already in use is kept, so asking for touch twice does not lose its state.
  if (touch && !touch_) touch_ = std::make_unique<TouchScheme>();
  if (!touch) touch_.reset();
}

bool CarefulPlayer::BindEnemy() {
  enemy_ = Scene().FindFirst<AI_BASE_CLASS>();
  ears_ = Scene().FindFirst<Com::Vostrane::Player::Enemy_Case_Effect>();
  // Both samples start at zero, so the last level's volume cannot look like a swell or a fade in
  // this one.
  lastVolume_ = volume_ = 0;
  return enemy_ != nullptr;
}

bool CarefulPlayer::EnemyActive() const {
  // InLevel() has to come first: once the scene changed, enemy_ points at an object that went with
  // it. _Value is required because EnemySees() takes its range and its blocking layers from there.
  return InLevel() && enemy_ && enemy_->GetEntity().ActiveInHierarchy() && enemy_->_Value;
}

bool CarefulPlayer::EnemyOut() const { return EnemyActive() && enemy_->isDead; }

void CarefulPlayer::TrackHeld(const Platform::InputFrame& f) {
  for (size_t k = 0; k < held_.size(); ++k) {
    // A key that goes down and up within one frame leaves the record as it was.
    const bool d = f.down[k], u = f.up[k];
    if (d && !u) held_.set(k);
    else if (u && !d) held_.reset(k);
  }
}

void CarefulPlayer::BeforeSend(Platform::InputFrame& f) {
  // Tracked before the translation, so held_ stays a record of keys even when the game is given
  // touches.
  TrackHeld(f);
  if (touch_) touch_->Translate(World(), f);
  lastSent_ = f;
}

void CarefulPlayer::ReleaseAll() {
  std::vector<Key> up;
  for (size_t k = 0; k < held_.size(); ++k)
    if (held_[k]) up.push_back(static_cast<Key>(k));
  walking_ = false;
  // With no key held, a frame still goes out if the touch scheme holds a finger, so that it has a
  // frame to let go in.
  if (up.empty() && !(touch_ && touch_->Holding())) return;
  Step({}, up);
}

void CarefulPlayer::LetGo(Platform::InputFrame& f) {
  for (size_t k = 0; k < held_.size(); ++k)
    if (held_[k]) f.up.set(k);
  // This frame does not pass through BeforeSend(), so the record is cleared by hand.
  held_.reset();
  walking_ = false;
  if (touch_) {
    // The keys just let go would be fingers: lift them all instead.
    f.down.reset();
    f.up.reset();
    touch_->LiftAll(f);
  }
}

void CarefulPlayer::BeforeFrame() {
  // Checked before anything else, so no further frame is queued once a stop was asked for.
  if (stop_) throw Stopped{};
  if (ears_ && InLevel() && ears_->c_Audio_Source) {
    // Sampled on each frame in the level, watching or not, so that Listen() compares two
    // neighbouring frames.
    lastVolume_ = volume_;
    volume_ = ears_->c_Audio_Source->Volume();
  }
  if (!careful_ || !watch_ || inside_) return;
  // A watch with its own breakWhen_ gets neither detours nor the danger test: ArmAndHunt() walks
  // up to the enemy and must not be led round it.
  if (!breakWhen_) KeepAway();
  if (breakWhen_ ? breakWhen_() : DangerNow()) {
    watch_ = false;
    throw Danger{};
  }
}

// Heard but not yet in danger: the route goes round where the enemy is, as far as a way round
// is not much longer; once the sound has faded it takes the shortest way again.
void CarefulPlayer::KeepAway() {
  const bool near = EnemyActive() && !enemy_->isDead && Listen().audible;
  // The avoided point follows the enemy in jumps of more than 1.0, which keeps the walk from
  // replanning on each frame. An enemy that moved 0.8 leaves the detour alone; at 1.2 the point is
  // set anew and counts as another detour.
  if (near && (!avoiding_ || Platform::Distance(avoidAt_, EnemyAt()) > 1.0f)) {
    avoidAt_ = EnemyAt();
    avoiding_ = true;
    ++detours_;
    SetAvoid({{avoidAt_, 4.0f, 6.0f}});
  } else if (!near && avoiding_) {
    avoiding_ = false;
    // Emptying the list makes SetAvoid() ask for a replan, so a walk under way turns back to the
    // short way.
    SetAvoid({});
  }
}

bool CarefulPlayer::Watched(const std::function<void()>& op, std::function<bool()> breakWhen) {
  // Without an active enemy the operation runs unwatched and counts as finished; breakWhen is then
  // never asked. Calls must not be nested, since the inner one would clear the outer one's watch
  // and condition on its way out.
  if (!careful_ || !EnemyActive()) {
    op();
    return true;
  }
  watch_ = true;
  breakWhen_ = std::move(breakWhen);
  bool finished = true;
  try {
    op();
  } catch (const Danger&) {
    finished = false;
  }
  watch_ = false;
  breakWhen_ = nullptr;
  // The detour belongs to this watch, so it is taken back whether the operation finished or was
  // broken off.
  if (avoiding_ && InLevel()) SetAvoid({});
  avoiding_ = false;
  return finished;
}

CarefulPlayer::Heard CarefulPlayer::Listen() const {
  Heard h;
  if (!ears_ || !ears_->c_Audio_Source || !InLevel()) return h;
  h.audible = volume_ > 0.001f;
  // The chase is told by which clip is set, not by loudness. Nearing needs a louder sample than
  // the frame before, so a steady heartbeat is audible but not nearing.
  h.chase = h.audible && ears_->c_Audio_Source->Clip() == ears_->s_Chaese_Effect;
  h.nearing = h.audible && volume_ > lastVolume_;
  return h;
}

bool CarefulPlayer::Playable() {
  if (!InLevel()) return false;
  auto& gm = Manager();
  // An empty name counts as no running sequence, the same as null.
  const char* seq = gm.RunningSequence();
  auto* body = Body().GetComponent<Com::Vostrane::Player::Movement>();
  return gm.isGameStart && !gm.isCutScene && !(seq && *seq) && body && body->isMove;
}

Vec3 CarefulPlayer::EnemyAt() const { return enemy_->GetTransform().Position(); }

Vec3 CarefulPlayer::EnemyEye() const { return EnemyAt() + Vec3{0, kEnemyEye, 0}; }

bool CarefulPlayer::EnemySees(Vec3 feet) {
  if (!EnemyActive() || enemy_->isDead) return false;
  // The ray ends just above the floor at the feet, and where the enemy faces plays no part. With a
  // Green_Area_Lenght of 10, a spot 10.4 from its eye can be seen and one 10.6 away cannot,
  // whatever lies between.
  const Vec3 target{feet.x, feet.y + 0.05f, feet.z};
  const Vec3 from = EnemyEye();
  const Vec3 d = target - from;
  const float len = d.Length();
  if (len > enemy_->_Value->Green_Area_Lenght + 0.5f) return false;
  if (len < 1e-3f) return true;
  return !Platform::Physics::Raycast(World(), {from, d * (1.0f / len)}, len, enemy_->_Value->l_Obstricals, false);
}

bool CarefulPlayer::InView(float range) {
  if (!EnemyActive() || enemy_->isDead) return false;
  const Vec3 eye = EyeAt();
  const Vec3 chest = EnemyAt() + Vec3{0, 1.2f, 0};
  const Vec3 d = chest - eye;
  const float len = d.Length();
  if (len > range || len < 1e-3f) return false;
  const Vec3 fwd = Eye().GetTransform().Forward();
  // Half the cone that counts as in view: something further than 50 degrees from the view's centre
  // is not noticed even with a clear line.
  if (Platform::AngleBetween(fwd, d) > 50.0f) return false;
  Platform::RaycastHit hit;
  // The ray runs 0.5 past the chest point so that it still meets the enemy's collider when that
  // point lies inside or just before it. The first hit must be the enemy, so a wall or a door in
  // between gives false.
  if (!Platform::Physics::Raycast(World(), {eye, d * (1.0f / len)}, len + 0.5f, Platform::LayerTable::DefaultRaycastLayers(),
                                  hit, false))
    return false;
  Entity* e = hit.entity.Get();
  return e && (e->Tag() == "Enemy" || e->GetComponentInParent<AI_BASE_CLASS>() == enemy_);
}

bool CarefulPlayer::DangerNow() {
  // An attack already begun is no longer a reason to break off, as Evade() would end on isAttack
  // at once.
  if (!EnemyActive() || enemy_->isDead || enemy_->isAttack || !Playable()) return false;
  const Heard h = Listen();
  if (!h.audible) return false;
  // The chase sound: it is coming. The heartbeat: it is near; worry once it has a line to us.
  return h.chase || EnemySees(Feet());
}

bool CarefulPlayer::ShotgunReady() {
  if (!InLevel()) return false;
  return Hand().Hand_Object_Name == "Shotgun" && Controller()._Shotgun_Ammo > 0;
}

Platform::Vec2 CarefulPlayer::Turn(Vec3 p) {
  const Vec3 fwd = Eye().GetTransform().Forward();
  const Vec3 d = p - EyeAt();
  // The difference of two headings can pass half a turn: 170 minus -170 gives 340, which the loops
  // bring to -20, the short way round.
  float yaw = (std::atan2(d.x, d.z) - std::atan2(fwd.x, fwd.z)) * kRad2Deg;
  while (yaw > 180) yaw -= 360;
  while (yaw < -180) yaw += 360;
  const float want = std::atan2(-d.y, std::hypot(d.x, d.z)) * kRad2Deg;
  const float have = std::atan2(-fwd.y, std::hypot(fwd.x, fwd.z)) * kRad2Deg;
  auto* input = Scene().FindFirst<Com::Vostrane::InputSystem::Cross_Input>();
  const float perPixel = kMouseAxisScale * (input ? input->_MouseSensitivity : 1.0f) * World().GetTime().FixedDeltaTime();
  if (perPixel <= 0) return {};
  // A part of the error per frame, capped at 8 degrees, then turned into pixels. A yaw error of 10
  // asks for 5 degrees and one of 40 for 8 instead of 20, so the view settles over several frames
  // without swinging past.
  auto clamp = [](float v) { return std::fmax(-8.0f, std::fmin(8.0f, v)); };
  return {clamp(yaw * 0.5f) / perPixel, -clamp((want - have) * 0.3f) / perPixel};
}

// Forward when the spot lies ahead, backwards (still facing the other way, the enemy's) when
// it lies behind: a player backs away from what comes at it rather than turning its back.
bool CarefulPlayer::SteerTo(Vec3 to) {
  const Vec3 at = Feet();
  const float dist = Flat(at, to);
  const Vec3 fwd = Eye().GetTransform().Forward();
  float off = (std::atan2(to.x - at.x, to.z - at.z) - std::atan2(fwd.x, fwd.z)) * kRad2Deg;
  while (off > 180) off -= 360;
  while (off < -180) off += 360;
  // Past 120 degrees the spot is mirrored through the player and that point is faced instead.
  // Standing at (0, 0) and facing +z with the spot at (0, -3), the view stays on (0, 3) and S does
  // the walking.
  const bool backwards = std::fabs(off) > 120.0f;
  // Turn so the spot is straight ahead, or straight behind.
  const Vec3 ahead = backwards ? Vec3{2 * at.x - to.x, 0, 2 * at.z - to.z} : to;
  const Platform::Vec2 look = Turn({ahead.x, at.y + kEyeHeight - 0.2f, ahead.z});
  // Measured from the line actually walked: 170 degrees off going backwards is an error of 10, so
  // it walks; 100 degrees off is an error of 100, so it turns on the spot first.
  const float err = backwards ? 180.0f - std::fabs(off) : std::fabs(off);
  const bool go = err < 25.0f && dist > 0.3f;
  const Key want = backwards ? Key::S : Key::W;
  std::vector<Key> down, up;
  // Both keys are gone through each time, so a change of direction lets go of one in the same
  // frame that presses the other.
  for (Key k : {Key::W, Key::S}) {
    const bool on = go && k == want;
    if (on && !held_[static_cast<size_t>(k)]) down.push_back(k);
    if (!on && held_[static_cast<size_t>(k)]) up.push_back(k);
  }
  walking_ = go;
  Step(down, up, look);
  // Judged from where the player stood before this frame. On arrival the frame has already let go
  // of the walking key.
  return dist <= 0.3f;
}

void CarefulPlayer::StandStill() {
  std::vector<Key> up;
  for (Key k : {Key::W, Key::S})
    if (held_[static_cast<size_t>(k)]) up.push_back(k);
  walking_ = false;
  // Costs a frame only if W or S was down; other keys stay held.
  if (!up.empty()) Step({}, up);
}

bool CarefulPlayer::Free(Vec3 s, float y) {
  auto& w = World();
  const Platform::NavMesh* nav = w.GetOrAddSystem<Platform::NavigationSystem>().EnsureMesh();
  Vec3 out;
  // The mesh may put the nearest point a little aside; more than 0.2 off means the spot itself is
  // not floor.
  if (!nav || !nav->FindNearestPoint(s, {0.25f, 1.0f, 0.25f}, out) || Flat(out, s) > 0.2f) return false;
  Platform::LayerMask solid = Platform::LayerMask::All();
  for (const char* skip : {"Player", "Enemy", "Item", "UI", "Trigger", "Ignore Raycast", "Ground"})
    solid.bits &= ~(1u << w.Layers().NameToLayer(skip));
  // Two spheres stand for the body, one at the height `y` and one near the feet. PickHide() passes
  // 1.2 for a standing body and 0.7 for a crouched one.
  return !Platform::Physics::CheckSphere(w, {s.x, s.y + y, s.z}, 0.4f, solid, false) &&
         !Platform::Physics::CheckSphere(w, {s.x, s.y + 0.45f, s.z}, 0.4f, solid, false);
}

bool CarefulPlayer::ClearWalk(Vec3 a, Vec3 b, bool low) {
  auto& w = World();
  Vec3 d{b.x - a.x, 0, b.z - a.z};
  const float len = std::hypot(d.x, d.z);
  if (len < 1e-3f) return true;
  d = d * (1.0f / len);
  // Level and at right angles to the walk; the three offsets along it stand for the body's width.
  // The rays keep to the height of `a`, so `b` has to be on the same floor.
  const Vec3 side{d.z, 0, -d.x};
  Platform::LayerMask solid = Platform::LayerMask::All();
  for (const char* skip : {"Player", "Enemy", "Item", "UI", "Trigger", "Ignore Raycast", "Ground"})
    solid.bits &= ~(1u << w.Layers().NameToLayer(skip));
  for (float off : {-0.3f, 0.0f, 0.3f})
    for (float y : {0.4f, 1.2f}) {
      if (y > 1 && low) continue;
      if (Platform::Physics::Raycast(w, {{a.x + side.x * off, a.y + y, a.z + side.z * off}, d}, len, solid, false))
        return false;
    }
  return true;
}

// A spot out of the enemy's sight, walkable in a straight line from here, away from it; a
// spot under something low (a high bed) counts when crouched.
bool CarefulPlayer::PickHide(Vec3& spot, bool& crouch) {
  const Vec3 at = Feet();
  const Vec3 enemy = EnemyAt();
  const float enemyDist = Flat(at, enemy);
  float best = std::numeric_limits<float>::infinity();
  // No frame passes during the search, so all spots are judged against one and the same enemy
  // position.
  for (float dx = -7.0f; dx <= 7.01f; dx += 0.5f)
    for (float dz = -7.0f; dz <= 7.01f; dz += 0.5f) {
      // On the floor the player stands on.
      const Vec3 s{at.x + dx, at.y, at.z + dz};
      const float walk = std::hypot(dx, dz);
      if (walk < 0.6f || walk > 7.0f) continue;
      bool low = false;
      if (!Free(s, 1.2f)) {
        if (!Free(s, 0.7f)) continue;
        low = true;  // only a crouched body fits
      }
      if (EnemySees(s)) continue;
      // Not towards the enemy: the walk must not pass near it.
      const Vec3 d{s.x - at.x, 0, s.z - at.z};
      const Vec3 e{enemy.x - at.x, 0, enemy.z - at.z};
      // The cosine of the angle between the walk and the line to the enemy: 1 is straight at it, 0
      // sideways, -1 away. Above 0.5, which is within 60 degrees, the spot is refused while the
      // enemy is nearer than 6.
      const float along = (d.x * e.x + d.z * e.z) / (walk * std::max(enemyDist, 1e-3f));
      if (along > 0.5f && enemyDist < 6.0f) continue;
      const float away = Flat(s, enemy);
      if (away < 2.5f) continue;
      if (!ClearWalk(at, s, low)) continue;
      // Short walks far from the enemy; a walk into its direction costs.
      const float score = walk - 0.6f * std::min(away, 8.0f) + 3.0f * std::max(along, 0.0f) + (low ? 0.5f : 0.0f);
      // The lowest score wins. A sideways walk of 3 that ends 8 from the enemy scores 3 - 4.8 =
      // -1.8 and beats a walk of 2 that ends 4 away, at 2 - 2.4 = -0.4. Distance beyond 8 earns
      // nothing more.
      if (score < best) {
        best = score;
        spot = s;
        crouch = low;
      }
    }
  return best < std::numeric_limits<float>::infinity();
}

// An open door just passed, between the player and the enemy: shut it.
bool CarefulPlayer::CloseDoorBehind() {
  const Vec3 at = Feet();
  const Vec3 enemy = EnemyAt();
  for (auto* door : Scene().FindAll<Com::Vostrane::Environmet::Door>()) {
    if (!door->isDoor_Open || !door->isDoor_Open_Called) continue;
    Entity* e = &door->GetEntity();
    const Vec3 c = Centre(e);
    const float dist = Flat(at, c);
    // Near enough to reach, but not so near that the player stands in the doorway, and closer to
    // the enemy than the player is. With the player at 0, the door at 1.5 and the enemy at 5 in a
    // line, 3.5 against 5 passes; a door on the far side, at -1.5, does not.
    if (dist < 0.7f || dist > 2.2f || std::fabs(c.y - at.y) > 2.0f || Flat(c, enemy) > Flat(at, enemy)) continue;
    const Vec3 aim{c.x, at.y + 1.2f, c.z};
    for (int i = 0; i < 40 && InLevel(); ++i) {
      if (LookedAt() == e) break;
      StandStill();
      Step({}, {}, Turn(aim));
    }
    // The loop also ends when its tries run out, so what the player looks at is asked once more
    // before F is pressed.
    if (!InLevel() || LookedAt() != e) continue;
    Tap(Key::F, 2);
    if (!door->isDoor_Open) {
      ++doorsShut_;
      return true;
    }
  }
  return false;
}

bool CarefulPlayer::Shoot() {
  const Vec3 chest = EnemyAt() + Vec3{0, 1.2f, 0};
  for (int i = 0; i < 45 && InLevel() && !enemy_->isDead && !enemy_->isAttack; ++i) {
    const Vec3 fwd = Eye().GetTransform().Forward();
    const Vec3 d = chest - EyeAt();
    if (Platform::AngleBetween(fwd, d) < 2.5f) {
      Platform::RaycastHit hit;
      // Cast along the view as it is, not towards the chest, because that is where the shot would
      // go.
      const bool onIt = Platform::Physics::Raycast(World(), {EyeAt(), fwd}, kShotRange + 5,
                                                   Platform::LayerTable::DefaultRaycastLayers(), hit, false) &&
                        hit.entity.Get() && hit.entity.Get()->Tag() == "Enemy";
      if (onIt) {
        ++shots_;
        Fire();
        if (enemy_->isDead) ++knockOuts_;
        // One shot a call, whatever came of it; the callers come back for the next after looking
        // at the situation again.
        return enemy_->isDead;
      }
    }
    StandStill();
    Step({}, {}, Turn(EnemyAt() + Vec3{0, 1.2f, 0}));
  }
  return InLevel() && enemy_->isDead;
}

bool CarefulPlayer::Evade() {
  if (!InLevel()) return false;
  ++evasions_;
  inside_ = true;
  // Kept before the first step moves the player, since GoBack() returns to this point.
  evadedFrom_ = Feet();
  evaded_ = true;
  SetDoing(std::string("evading: ") + (Listen().chase ? "the chase sound" : "a heartbeat, and it has a line to me"));
  ReleaseAll();
  Vec3 spot{};
  bool crouch = false, haveSpot = false, crouched = false, hid = false;
  int quiet = 0, since = 0;
  // Each pass takes one decision: shoot, else move while seen or chased, else lie low. The limit
  // counts passes, and one that shoots or shuts a door can take many frames.
  for (int f = 0; f < kEvadeFrames; ++f) {
    if (!InLevel() || enemy_->isAttack) break;
    if (!Playable()) {
      Step();
      continue;
    }
    if (enemy_->isDead) break;
    const Heard h = Listen();
    if (ShotgunReady() && InView(kShotRange)) {
      Shoot();
      continue;
    }
    const bool seen = EnemySees(Feet());
    // Grows while the sound is gone, or neither swells nor is the chase, and the enemy has no line
    // to the player. One pass that breaks this starts it at zero again, so the evasion ends after
    // 91 quiet passes in a row.
    quiet = (!h.audible || (!h.nearing && !h.chase)) && !seen ? quiet + 1 : 0;
    if (quiet > kQuietFrames) break;
    if (seen || h.chase) {
      if (crouched) {
        SetCrouch(false);
        crouched = false;
      }
      // A spot is kept until the enemy has a line to it or 30 passes are used up, because the
      // search covers a wide grid and a new choice each pass would keep the player turning about.
      if (!haveSpot || ++since > 30 || EnemySees(spot)) {
        since = 0;
        haveSpot = PickHide(spot, crouch);
        // Counted once an evasion: the spot is picked again as the enemy moves.
        if (haveSpot && !hid) {
          ++hides_;
          hid = true;
        }
      }
      if (CloseDoorBehind()) continue;
      if (haveSpot) {
        if (SteerTo(spot) && crouch && !crouched) {
          SetCrouch(true);
          crouched = true;
        }
        continue;
      }
      // Nowhere to hide: straight away from it.
      const Vec3 at = Feet(), e = EnemyAt();
      // The enemy's place mirrored through the player: at (2, 0) with the enemy at (0, 0), the
      // walk heads for (4, 0).
      const Vec3 away{at.x + (at.x - e.x), 0, at.z + (at.z - e.z)};
      SteerTo(away);
      continue;
    }
    // Out of its sight: keep still, low, and face the way it would come.
    if (walking_) {
      StandStill();
      continue;
    }
    if (!crouched) {
      SetCrouch(true);
      crouched = true;
      continue;
    }
    // Turn() already damps the move; the extra 0.3 limits it to 2.4 degrees a frame.
    Step({}, {}, Turn(EnemyAt() + Vec3{0, 1.2f, 0}) * 0.3f);
  }
  inside_ = false;
  if (!InLevel()) return false;
  ReleaseAll();
  if (crouched) SetCrouch(false);
  // Also true when the passes ran out with the enemy still about.
  return !enemy_->isAttack;
}

CarefulPlayer::Armed CarefulPlayer::ArmAndHunt() {
  if (!EnemyActive() || enemy_->isDead || !Find("Shotgun")) return Armed::Failed;
  bool done = false;
  // Danger leaves `done` false just as a failed Arm() does, so Watched()'s own result has to tell
  // the two apart.
  if (!Watched([&] { done = Arm(); })) return Armed::Broken;
  if (!done) return Armed::Failed;
  if (!InLevel() || Controller()._Shotgun_Ammo <= 0) return Armed::Failed;
  // Go where the enemy is until it is in view, then shoot.
  SetDoing("hunting the enemy with the shotgun");
  for (int tries = 0; tries < 10 && InLevel() && !enemy_->isDead && !enemy_->isAttack; ++tries) {
    if (!Playable()) {
      Idle(30);
      continue;
    }
    if (InView(kShotRange)) {
      inside_ = true;
      Shoot();
      inside_ = false;
      continue;
    }
    const Vec3 target = EnemyAt();
    // The walk breaks off as soon as the enemy shows (or every few seconds, to follow it).
    int frames = 0;
    Watched([&] { WalkTo(target, 1.5f); },
            [&] { return ++frames > 60 * 6 || enemy_->isAttack || InView(kShotRange); });
    // The walk may have been unwound with W still down.
    ReleaseAll();
  }
  ReleaseAll();
  return InLevel() && enemy_->isDead ? Armed::Done : Armed::Failed;
}

bool CarefulPlayer::Arm() {
  SetDoing("taking the shotgun");
  if (Hand().Hand_Object_Name != "Shotgun" && !Fetch("Shotgun")) return false;
  // Shells, nearest first, as many as the gun takes.
  std::vector<std::string> tried;
  for (int n = 0; n < 3 && InLevel() && Controller()._Shotgun_Ammo < 2; ++n) {
    Entity* shell = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (Entity* e : Scene().FindAllWithTag("Shotgun_Ammo"))
      if (e->ActiveInHierarchy() && std::find(tried.begin(), tried.end(), e->Name()) == tried.end() &&
          Flat(e->GetTransform().Position(), Feet()) < best) {
        best = Flat(e->GetTransform().Position(), Feet());
        shell = e;
      }
    if (!shell) break;
    SetDoing("loading the shotgun");
    // Marked before the try, so a shell that stays in the scene is not chosen a second time.
    tried.push_back(shell->Name());
    const int had = Controller()._Shotgun_Ammo;
    if (!Act(shell, Centre(shell), [&] { return Controller()._Shotgun_Ammo > had; }, 10)) break;
  }
  return InLevel() && Controller()._Shotgun_Ammo > 0;
}

bool CarefulPlayer::GoBack() {
  if (!evaded_ || !InLevel() || !Playable()) return false;
  // One walk back for each evasion, even if it falls short.
  evaded_ = false;
  SetDoing("back to where it hid from");
  inside_ = true;
  // SteerTo() plays the frames from within the condition, in a straight line and without a plan,
  // for at most 300 of them.
  for (int f = 0; f < 60 * 5 && InLevel() && Playable() && !SteerTo(evadedFrom_); ++f) {
  }
  inside_ = false;
  ReleaseAll();
  return InLevel();
}

std::string CarefulPlayer::Tally() const {
  return "evasions=" + std::to_string(evasions_) + " detours=" + std::to_string(detours_) + " hides=" + std::to_string(hides_) +
         " doors_shut=" + std::to_string(doorsShut_) + " shots=" + std::to_string(shots_) +
         " knockouts=" + std::to_string(knockOuts_);
}

}  // namespace App::Autoplay
