#include "app/autoplay/route_player.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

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
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace App::Autoplay {

using Platform::Entity;
using Platform::Key;
using Platform::Vec3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kRad2Deg = 57.2957795f;
// The project's "Mouse X"/"Mouse Y" axes scale a pixel by this (assets/input/axes.json).
constexpr float kMouseAxisScale = 2.0f;
constexpr float kEyeHeight = 1.7f;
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
  levelName_ = Scene().Name();
  const auto* layers = &world_.Layers();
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
  if (record_) Write(down, up, look);
  Platform::InputFrame f;
  for (Key k : down) f.down.set(static_cast<size_t>(k));
  for (Key k : up) f.up.set(static_cast<size_t>(k));
  f.mouseDelta = look;
  StepFrame(f);
}

void RoutePlayer::StepFrame(const Platform::InputFrame& f) {
  BeforeFrame();
  Platform::InputFrame sent = f;
  BeforeSend(sent);
  world_.GetOrAddSystem<Platform::InputSystem>().QueueFrame(sent);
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
  Step({k});
  Step({}, {k});
  Idle(after);
}

bool RoutePlayer::WaitForIntro(int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (!InLevel()) return Fail("the level is gone");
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
    if (std::fabs(yawErr) < 0.15f && std::fabs(pitchErr) < 0.15f) return true;
    // Half the error a frame: the view answers a frame late when the input is read after it.
    Step({}, {}, LookDelta(yawErr * 0.5f, pitchErr * 0.5f));
  }
  return Fail("could not aim");
}

Entity* RoutePlayer::LookedAt() { return ray_->Read_Hited(); }

bool RoutePlayer::AimAtEntity(Entity* target, Vec3 p) {
  if (!AimAt(p)) return false;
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
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (!InLevel()) return Fail("the level is gone");
    std::vector<Vec3> path;
    if (!Plan(Feet(), goal, path)) return Fail("no path to (" + Num(goal.x) + ", " + Num(goal.z) + ")");
    if (Follow(path, within)) return true;
  }
  return Fail("did not reach (" + Num(goal.x) + ", " + Num(goal.z) + "), stands at (" + Num(Feet().x) + ", " +
              Num(Feet().z) + ")");
}

bool RoutePlayer::WalkInto(Vec3 centre, Vec3 half, const std::function<bool()>& inside) {
  std::vector<Vec3> spots;
  for (float fx = -0.6f; fx <= 0.61f; fx += 0.3f)
    for (float fz = -0.6f; fz <= 0.61f; fz += 0.3f) {
      const Vec3 s{centre.x + fx * half.x, 0, centre.z + fz * half.z};
      if (Standable(s, kBodyRadius)) spots.push_back(s);
    }
  const Vec3 at = Feet();
  std::stable_sort(spots.begin(), spots.end(), [&](Vec3 a, Vec3 b) { return Flat(a, at) < Flat(b, at); });
  for (const Vec3& s : spots) {
    // Leaving the level (the escape's end) counts as having been inside.
    if (!InLevel() || inside()) return true;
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
  for (auto [crouch, radius] : ways) {
    const float eyeHeight = crouch ? kCrouchEyeHeight : kEyeHeight;
    std::vector<Vec3> spots;
    for (float dx = -1.3f; dx <= 1.31f; dx += 0.15f)
      for (float dz = -1.3f; dz <= 1.31f; dz += 0.15f) {
        const float r = std::hypot(dx, dz);
        if (r < 0.45f || r > 1.35f) continue;
        Vec3 s{p.x + dx, 0, p.z + dz};
        if (!Standable(s, radius)) continue;
        ++standable;
        const Vec3 eye{s.x, eyeHeight, s.z};
        if (Platform::Distance(eye, p) > 1.85f) continue;
        if (!Sees(eye, p, target)) continue;
        spots.push_back(s);
      }
    // Nearest to where the player stands first.
    const Vec3 at = Feet();
    std::stable_sort(spots.begin(), spots.end(), [&](Vec3 a, Vec3 b) { return Flat(a, at) < Flat(b, at); });
    for (size_t i = 0; i < spots.size() && i < 6; ++i, ++tried) {
      if (!WalkTo(spots[i], 0.2f)) continue;
      if (crouch) SetCrouch(true);
      Idle(20);  // let the walk (and the crouch) settle
      if (AimAtEntity(target, p)) return true;
    }
  }
  // The target went with the level.
  if (!InLevel()) return Fail("the level is gone");
  return Fail("no spot to reach " + target->Name() + " (" + std::to_string(standable) + " free, " +
              std::to_string(tried) + " tried)");
}

void RoutePlayer::SetCrouch(bool crouch) {
  if (input_->isCrouch != crouch) Tap(Key::LeftControl, 2);
}

bool RoutePlayer::Act(Entity* target, Vec3 p, const std::function<bool()>& done, int wait) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!Approach(target, p)) return false;
    Tap(Key::F);
    for (int i = 0; i < wait && InLevel() && !done(); ++i) Step();
    if (!InLevel()) return Fail("the level is gone");
    if (done()) return true;
  }
  return Fail("acting on " + target->Name() + " did nothing");
}

bool RoutePlayer::Use(Entity* target, Vec3 p, const std::function<bool()>& done, int maxFrames) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!Approach(target, p)) return false;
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
  if (Entity* e = Scene().FindByName(name + "(Clone)")) return e;
  return Scene().FindByName(name);
}

bool RoutePlayer::Fetch(const std::string& name) {
  if (!InLevel()) return Fail("the level is gone");
  Entity* item = Find(name);
  if (!item) return Fail("no " + name + " in the level");
  if (!hand_->isHand_Empty) Drop();
  // A catch may end the game on any frame, and the level's entities go with it.
  if (!InLevel()) return Fail("the level is gone");
  if (!OpenWhatHolds(item)) return false;
  if (!InLevel()) return Fail("the level is gone");
  const auto held = [&] { return hand_->Hand_Object_Name == name; };
  if (!Act(item, Centre(item), held, 10)) return false;
  Note("holding " + name);
  return true;
}

Vec3 RoutePlayer::Feet() { return InLevel() ? Body().GetTransform().Position() : Vec3{}; }

Vec3 RoutePlayer::Centre(Entity* e) {
  if (auto* c = e->GetComponentInChildren<Platform::Collider>()) return c->GetTransform().TransformPoint(c->Center());
  return e->GetTransform().Position();
}

bool RoutePlayer::Fail(const std::string& why) {
  // The last few reasons, newest last: a failure high up names what failed below it.
  why_ = why_.size() > 600 ? why_.substr(why_.size() - 600) : why_;
  why_ += (why_.empty() ? "" : "; ") + why;
  return false;
}

void RoutePlayer::Write(const std::vector<Key>& down, const std::vector<Key>& up, Platform::Vec2 look) {
  auto keys = [](const std::vector<Key>& ks) {
    std::string out = "[";
    for (size_t i = 0; i < ks.size(); ++i) out += (i ? ", \"" : "\"") + std::string(Platform::KeyName(ks[i])) + "\"";
    return out + "]";
  };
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
  const float perPixel = kMouseAxisScale * input_->_MouseSensitivity * world_.GetTime().FixedDeltaTime();
  if (perPixel <= 0) return {};
  auto clamp = [](float v) { return std::fmax(-8.0f, std::fmin(8.0f, v)); };
  // Mouse up tilts the view up: a positive (downward) error wants negative y.
  return {clamp(yawErr) / perPixel, -clamp(pitchErr) / perPixel};
}

bool RoutePlayer::Follow(const std::vector<Vec3>& path, float within) {
  bool walking = false;
  auto stop = [&] {
    if (walking) Step({}, {Key::W});
    walking = false;
  };
  for (size_t i = 0; i < path.size(); ++i) {
    const bool last = i + 1 == path.size();
    float best = Flat(Feet(), path[i]);
    int stalled = 0;
    for (int f = 0; f < 60 * 20; ++f) {
      if (!InLevel()) return false;
      const Vec3 at = Feet();
      const float dist = Flat(at, path[i]);
      if (dist < (last ? within : 0.45f)) break;
      if (dist < best - 0.01f) {
        best = dist;
        stalled = 0;
      } else if (++stalled > 90) {
        // Pressed against something a hand's breadth short of the end: near enough.
        if (last && dist < within + 0.25f) break;
        stop();
        return false;
      }
      if (Entity* door = ClosedDoorAhead(at, path[i])) {
        stop();
        Idle(20);
        if (!OpenDoor(door)) return false;
        return false;  // replan from here
      }
      float yawErr = 0, pitchErr = 0;
      const Vec3 aim{path[i].x, kEyeHeight - 0.2f, path[i].z};
      Errors(aim, yawErr, pitchErr);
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
  return Flat(Feet(), path.back()) < within + 0.3f;
}

Entity* RoutePlayer::ClosedDoorAhead(Vec3 at, Vec3 to) {
  Vec3 d{to.x - at.x, 0, to.z - at.z};
  const float len = std::hypot(d.x, d.z);
  if (len < 1e-3f) return nullptr;
  d = d * (1.0f / len);
  Platform::RaycastHit hit;
  const Platform::LayerMask doors(1u << world_.Layers().NameToLayer("Door"));
  if (!Platform::Physics::Raycast(world_, {{at.x, 1.0f, at.z}, d}, std::min(len, 1.6f), doors, hit, false))
    return nullptr;
  Entity* e = hit.rigidbodyEntity.Get();
  auto* door = e ? e->GetComponentInParent<Com::Vostrane::Environmet::Door>() : nullptr;
  if (!door || door->isDoor_Open_Called) return nullptr;
  return &door->GetEntity();
}

bool RoutePlayer::OpenDoor(Entity* door) {
  auto* script = door->GetComponent<Com::Vostrane::Environmet::Door>();
  const Vec3 p = Centre(door);
  if (!AimAt({p.x, 1.2f, p.z})) return false;
  Idle(2);
  if (LookedAt() != door) {
    // Too close or off to the side: step back a little and look again.
    Step({Key::S});
    Idle(12);
    Step({}, {Key::S});
    Idle(10);
    if (!AimAt({p.x, 1.2f, p.z})) return false;
    Idle(2);
  }
  Tap(Key::F);
  for (int i = 0; i < 60 && !script->isDoor_Open_Called; ++i) Step();
  Idle(50);  // the swing
  return script->isDoor_Open_Called;
}

bool RoutePlayer::OnNavmesh(Vec3 s) {
  const Platform::NavMesh* nav = world_.GetOrAddSystem<Platform::NavigationSystem>().EnsureMesh();
  Vec3 out;
  return nav && nav->FindNearestPoint(s, {0.25f, 1.0f, 0.25f}, out) && Flat(out, s) < 0.2f;
}

bool RoutePlayer::Standable(Vec3 s, float radius) {
  if (!OnNavmesh(s)) return false;
  for (float y : {0.45f, 1.2f})
    if (Platform::Physics::CheckSphere(world_, {s.x, y, s.z}, radius, obstacles_, false)) return false;
  return true;
}

bool RoutePlayer::Sees(Vec3 eye, Vec3 p, Entity* target) {
  Platform::RaycastHit hit;
  const Vec3 d = p - eye;
  const float len = d.Length();
  if (!Platform::Physics::Raycast(world_, {eye, d * (1.0f / len)}, len + 0.3f, ray_->mLayer, hit)) return false;
  return hit.rigidbodyEntity.Get() == target;
}

bool RoutePlayer::Clear(Vec3 a, Vec3 b) {
  Vec3 d{b.x - a.x, 0, b.z - a.z};
  const float len = std::hypot(d.x, d.z);
  if (len < 1e-3f) return true;
  d = d * (1.0f / len);
  const Vec3 side{d.z, 0, -d.x};
  for (float off : {-0.3f, 0.0f, 0.3f})
    for (float y : {0.4f, 1.2f}) {
      const Vec3 o{a.x + side.x * off, y, a.z + side.z * off};
      Platform::RaycastHit hit;
      if (!Platform::Physics::Raycast(world_, {o, d}, len, obstacles_, hit, false)) continue;
      Entity* e = hit.rigidbodyEntity.Get();
      auto* door = e ? e->GetComponentInParent<Com::Vostrane::Environmet::Door>() : nullptr;
      if (door && !door->isDoor_Open_Called) continue;
      return false;
    }
  return true;
}

void RoutePlayer::Nodes(std::vector<Vec3>& out) {
  for (float x = -9.6f; x <= 9.7f; x += 0.8f)
    for (float z = -7.6f; z <= 7.7f; z += 0.8f)
      if (Standable({x, 0, z}, kBodyRadius)) out.push_back({x, 0, z});
  for (auto* door : Scene().FindAll<Com::Vostrane::Environmet::Door>()) {
    Entity* frame = door->GetEntity().Parent();
    if (!frame) continue;
    const Platform::Transform& t = frame->GetTransform();
    const Vec3 mid = t.Position() + t.Right() * 0.6f;
    for (float k : {-0.8f, 0.0f, 0.8f}) {
      Vec3 s = mid + t.Forward() * k;
      s.y = 0;
      out.push_back(s);
    }
  }
}

bool RoutePlayer::Plan(Vec3 from, Vec3 goal, std::vector<Vec3>& path) {
  from.y = goal.y = 0;
  std::vector<Vec3> n{from, goal};
  Nodes(n);
  const size_t count = n.size();
  std::vector<float> dist(count, std::numeric_limits<float>::infinity());
  std::vector<int> prev(count, -1);
  using Item = std::pair<float, size_t>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  dist[0] = 0;
  open.push({0, 0});
  while (!open.empty()) {
    auto [d, u] = open.top();
    open.pop();
    if (d > dist[u]) continue;
    if (u == 1) break;
    for (size_t v = 0; v < count; ++v) {
      if (v == u) continue;
      const float step = Flat(n[u], n[v]);
      // Neighbours only, but the start and the goal reach a little further.
      const float reach = (u < 2 || v < 2) ? 1.7f : 1.2f;
      if (step > reach || dist[u] + step >= dist[v]) continue;
      if (!Clear(n[u], n[v])) continue;
      dist[v] = dist[u] + step;
      prev[v] = static_cast<int>(u);
      open.push({dist[v], v});
    }
  }
  if (prev[1] < 0) return false;
  std::vector<Vec3> raw;
  for (int v = 1; v >= 0; v = prev[static_cast<size_t>(v)]) raw.push_back(n[static_cast<size_t>(v)]);
  std::reverse(raw.begin(), raw.end());
  // Shortcut corners where the straight walk is clear.
  path.clear();
  size_t i = 0;
  while (i + 1 < raw.size()) {
    size_t j = raw.size() - 1;
    while (j > i + 1 && !(Flat(raw[i], raw[j]) < 4.0f && Clear(raw[i], raw[j]))) --j;
    path.push_back(raw[j]);
    i = j;
  }
  return true;
}

bool RoutePlayer::OpenWhatHolds(Entity* item) {
  using namespace Com::Vostrane;
  if (auto* drawer = item->GetComponentInParent<Environmet::Cabinet_Controller>(); drawer && !drawer->isOpenDone) {
    Entity* d = &drawer->GetEntity();
    if (!Act(d, Centre(d), [drawer] { return drawer->isOpenDone; })) return false;
    Idle(20);
    if (!InLevel()) return Fail("the level is gone");
  }
  for (auto* lock : Scene().FindAll<Player::LOCKBASECLASS>()) {
    auto* box = dynamic_cast<Player::Box_Locker*>(lock);
    auto* safe = dynamic_cast<Player::Safe_Lock*>(lock);
    if (!box && !safe) continue;
    Entity* holder = lock->GetEntity().Parent();
    if (!holder || Flat(holder->GetTransform().Position(), item->GetTransform().Position()) > 0.6f) continue;
    if (std::fabs(holder->GetTransform().Position().y - item->GetTransform().Position().y) > 1.0f) continue;
    Entity* lid = &lock->GetEntity();
    if (!lock->isPickUp) {
      if (!Fetch(box ? "Screwdriver" : "Safe Lock Key")) return false;
      if (!Use(lid, Centre(lid), [lock] { return lock->isPickUp; })) return false;
      Drop();
      if (!InLevel()) return Fail("the level is gone");
    }
    const bool open = box ? box->isOpen : safe->isOpen;
    if (!open && !Act(lid, Centre(lid), [box, safe] { return box ? box->isOpen : safe->isOpen; })) return false;
    Idle(60);
    if (!InLevel()) return Fail("the level is gone");
  }
  if (auto* mount = Scene().FindFirst<Player::lever_On_Off>(); mount && !mount->isOn) {
    // The closet behind the hidden door, in the living room's north-east corner.
    const Vec3 at = item->GetTransform().Position();
    if (at.x > 1.9f && at.x < 3.4f && at.z > 6.1f) {
      Entity* m = &mount->GetEntity();
      if (!mount->islever) {
        if (!Fetch("lever")) return false;
        if (!Use(m, Centre(m), [mount] { return mount->islever; })) return false;
        Idle(10);
        if (!InLevel()) return Fail("the level is gone");
      }
      if (!Act(m, Centre(m), [mount] { return mount->isOn; })) return false;
      Idle(60 * 9);
    }
  }
  return true;
}

}  // namespace App::Autoplay
