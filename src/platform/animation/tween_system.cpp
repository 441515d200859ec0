/*
 * Animates entity and component values over time. The static Tween helpers pack their arguments
 * into a TweenSpec, and Start checks the target and appends a Running record; nothing is read from
 * or written to the target until the next LateUpdate, which calls Begin once and then Apply on
 * each update. Finished and killed records are only marked done, and LateUpdate erases them after
 * its walk. Handles reach their record by id through a shared cell that holds the system's
 * address, so they may outlive both.
 */
#include "platform/animation/tween_system.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/animation/animation_types.h"
#include "platform/animation/tween.h"
#include "platform/core/component.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/tween_targets.h"
#include "platform/core/world.h"

namespace Platform {

const char* TweenKindName(TweenKind kind) {
  switch (kind) {
    case TweenKind::Fade: return "Fade";
    case TweenKind::Move: return "Move";
    case TweenKind::MoveLocal: return "MoveLocal";
    case TweenKind::MoveLocalY: return "MoveLocalY";
    case TweenKind::RotateLocal: return "RotateLocal";
    case TweenKind::Scale: return "Scale";
    case TweenKind::AnchorPos: return "AnchorPos";
    case TweenKind::LookAt: return "LookAt";
    case TweenKind::ShakePosition: return "ShakePosition";
  }
  return "?";
}

bool TweenHandle::IsActive() const {
  // Two things can be gone: the cell itself, when lock() gives null, or the system, when the cell
  // holds null.
  auto s = system_.lock();
  return s && *s && (*s)->IsActive(id_);
}

void TweenHandle::Kill() {
  if (auto s = system_.lock(); s && *s) (*s)->Kill(id_);
}

TweenSystem::TweenSystem(World& world) : System(world), self_(std::make_shared<TweenSystem*>(this)) {}

// Someone who has locked the cell at this moment keeps it alive, so it has to read null rather
// than a stale address.
TweenSystem::~TweenSystem() { *self_ = nullptr; }

TweenHandle TweenSystem::Start(const TweenSpec& def) {
  Running r;
  r.kind = def.kind;
  if (def.kind == TweenKind::Fade || def.kind == TweenKind::AnchorPos) {
    if (!def.component) {
      Log::Error(std::string("tween ") + TweenKindName(def.kind) + ": no target component");
      return {};
    }
    r.component = def.component;
    // Component tweens record the entity as well, because TargetGone, Begin and Apply go through
    // r.entity for every kind.
    r.entity = &def.component->GetEntity();
    if (def.kind == TweenKind::Fade) {
      r.color = dynamic_cast<ColorTarget*>(def.component);
      if (!r.color) {
        Log::Error("tween Fade on \"" + def.component->GetEntity().Name() + "\": its " + def.component->TypeName() +
                   " has no colour");
        return {};
      }
    } else {
      r.anchored = dynamic_cast<AnchoredTarget*>(def.component);
      if (!r.anchored) {
        Log::Error("tween AnchorPos on \"" + def.component->GetEntity().Name() + "\": its " +
                   def.component->TypeName() + " is not a UI rectangle");
        return {};
      }
    }
  } else {
    if (!def.entity) {
      Log::Error(std::string("tween ") + TweenKindName(def.kind) + ": no target entity");
      return {};
    }
    r.entity = def.entity;
  }
  r.id = nextId_++;
  // A negative duration counts as 0 and so finishes on the first update.
  r.duration = std::max(0.0f, def.duration);
  r.to = def.to;
  if (def.kind == TweenKind::AnchorPos) r.to = Vec3{def.to2.x, def.to2.y, 0};
  r.snapping = def.snapping;
  r.vibrato = std::max(1, def.vibrato);
  r.randomness = Clamp(def.randomness, 0.0f, 180.0f);
  r.fadeOut = def.fadeOut;
  // Only a shake draws from the world's random source, so starting other tweens leaves its
  // sequence untouched.
  if (def.kind == TweenKind::ShakePosition)
    r.seed = static_cast<uint64_t>(world_.GetRandom().Range(0, INT_MAX)) * 2654435761ull + 1;
  tweens_.push_back(std::move(r));
  return TweenHandle(self_, tweens_.back().id);
}

// Binary search, which needs tweens_ sorted by id: ids only grow, Start appends, and the erase in
// LateUpdate keeps the order. With ids 3, 5 and 9, a search for 6 stops at 9 and returns null. Ids
// start at 1, so the 0 of an empty handle matches nothing. The pointer goes into the vector, so a
// later Start or erase may invalidate it.
TweenSystem::Running* TweenSystem::Find(uint64_t id) {
  auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id, [](const Running& r, uint64_t v) { return r.id < v; });
  return it != tweens_.end() && it->id == id ? &*it : nullptr;
}

const TweenSystem::Running* TweenSystem::Find(uint64_t id) const {
  return const_cast<TweenSystem*>(this)->Find(id);
}

bool TweenSystem::IsActive(uint64_t id) const {
  const Running* r = Find(id);
  return r && !r->done && !TargetGone(*r);
}

void TweenSystem::Kill(uint64_t id) {
  // Only marked, so IsActive is false at once while the record stays until the next LateUpdate. A
  // tween killed before its first update never touches its target.
  if (Running* r = Find(id)) r->done = true;
}

size_t TweenSystem::ActiveCount() const {
  // A tween whose target has just been destroyed still counts here until the next update marks it
  // done, although IsActive already denies it.
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [&](const Running& r) { return !r.done; }));
}

bool TweenSystem::TargetGone(const Running& r) const {
  Entity* e = r.entity.Get();
  if (!e || e->IsDestroyRequested()) return true;
  // A component can go while its entity lives on, and the raw color and anchored pointers would
  // then dangle.
  if (r.color || r.anchored) {
    Component* c = r.component.Get();
    if (!c || c->IsDestroyRequested()) return true;
  }
  return false;
}

namespace {

Vec3 Snap(Vec3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }

// Shifts and multiplications spread each input bit over the whole word, so neighbouring draw
// numbers give unrelated results. Unsigned overflow wraps by definition, and the same input gives
// the same output, which the shake relies on.
uint64_t Mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Uniform in [0, 1) from a seed and a draw number: the shake's waypoints are recomputed each
// frame instead of stored.
float Unit(uint64_t seed, uint64_t n) { return static_cast<float>(Mix(seed ^ Mix(n)) >> 40) / 16777216.0f; }

Vec3 AnyPerpendicular(Vec3 d) {
  // Crossing d with an axis it nearly lies along gives a vector close to zero that cannot be
  // normalized well, so a d mostly along x is crossed with up instead. Expects d to have unit
  // length.
  Vec3 p = std::fabs(d.x) < 0.9f ? Cross(d, Vec3::Right()) : Cross(d, Vec3::Up());
  return p.Normalized();
}

}  // namespace

// Waypoint i of n: 0 at both ends; in between, each direction is the reverse of the previous
// one turned by up to `randomness` degrees, so the shake swings back and forth.
Vec3 TweenSystem::ShakeOffset(const Running& r, float t) const {
  // A vibrato of 10 over 0.5 s gives 10 segments. The minimum of 3 leaves even a very short shake
  // two waypoints away from the centre.
  int segments = std::max(3, static_cast<int>(std::ceil(static_cast<float>(r.vibrato) * r.duration * 2.0f)));
  float pos = Clamp01(t) * static_cast<float>(segments);
  // At t = 1, pos equals segments, one past the last index; the cap keeps the last segment, with
  // frac 1.
  int seg = std::min(segments - 1, static_cast<int>(pos));
  float frac = pos - static_cast<float>(seg);
  Vec3 dir{0, 0, 0};
  Vec3 a{}, b{};
  // Each direction derives from the one before, so the chain is replayed from waypoint 1 up to the
  // end of the current segment. In segment 0, a stays zero and the shake leaves from the centre.
  for (int i = 1; i <= seg + 1; ++i) {
    if (i == 1) {
      // An even z together with an even angle around the z axis spreads the first direction evenly
      // over the sphere. The max keeps rounding from handing sqrt a negative number.
      float z = Unit(r.seed, 1) * 2 - 1, phi = Unit(r.seed, 2) * 2 * kPi;
      float s = std::sqrt(std::max(0.0f, 1 - z * z));
      dir = {s * std::cos(phi), s * std::sin(phi), z};
    } else {
      Vec3 back = -dir;
      // Waypoint i uses draws 3i and 3i + 1, so waypoint 2 takes 6 and 7, clear of draws 1 and 2
      // above. The first draw spins the tilt axis around the reversed direction, the second sets
      // the tilt: with randomness 90 it lies between -90 and 90 degrees, with 0 the shake reverses
      // exactly.
      Vec3 axis = Quat::AngleAxis(Unit(r.seed, 3u * i) * 360.0f, back) * AnyPerpendicular(back);
      dir = (Quat::AngleAxis((Unit(r.seed, 3u * i + 1) * 2 - 1) * r.randomness, axis) * back).Normalized();
    }
    float fade = r.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(segments) : 1.0f;
    // The last waypoint is forced to zero, so the shake closes at its centre even without fadeOut.
    // With it, waypoint 5 of 10 has half strength.
    Vec3 p = i >= segments ? Vec3{} : Platform::Scale(dir, r.to) * fade;
    if (i == seg) a = p;
    if (i == seg + 1) b = p;
  }
  return Lerp(a, b, frac);
}

// Start values are read on the first update, not in Start, so a change made to the target in
// between counts. An earlier tween on the same target has already written its value for this frame
// by then.
void TweenSystem::Begin(Running& r) {
  r.started = true;
  Transform& tr = r.entity->GetTransform();
  switch (r.kind) {
    case TweenKind::Fade: r.from.x = r.color->GetColor().a; break;
    case TweenKind::Move: r.from = tr.Position(); break;
    case TweenKind::MoveLocal:
    case TweenKind::ShakePosition: r.from = tr.LocalPosition(); break;
    case TweenKind::MoveLocalY: r.from.y = tr.LocalPosition().y; break;
    case TweenKind::RotateLocal:
      r.qFrom = tr.LocalRotation();
      r.qTo = Quat::Euler(r.to);
      break;
    case TweenKind::Scale: r.from = tr.LocalScale(); break;
    case TweenKind::AnchorPos: {
      Vec2 p = r.anchored->GetAnchoredPosition();
      r.from = {p.x, p.y, 0};
      break;
    }
    case TweenKind::LookAt: {
      r.qFrom = tr.Rotation();
      Vec3 dir = r.to - tr.Position();
      // A point less than about 1e-6 from the entity gives no usable direction, so the entity
      // keeps its rotation.
      r.qTo = dir.SqrLength() > 1e-12f ? Quat::LookRotation(dir) : r.qFrom;
      break;
    }
  }
}

// t is linear progress and e the eased one: t = 0.5 gives e = 0.75. At t = 1 the target value is
// written directly, so rounding in the interpolation cannot leave the end slightly off.
void TweenSystem::Apply(Running& r, float t) {
  Transform& tr = r.entity->GetTransform();
  float e = Tween::Ease(t);
  auto lerp = [&](Vec3 a, Vec3 b) { return t >= 1 ? b : Lerp(a, b, e); };
  switch (r.kind) {
    case TweenKind::Fade: {
      // The colour is read afresh on each update, so changes others make to red, green and blue
      // during the fade survive.
      Color c = r.color->GetColor();
      c.a = t >= 1 ? r.to.x : Lerp(r.from.x, r.to.x, e);
      r.color->SetColor(c);
      break;
    }
    case TweenKind::Move: {
      Vec3 p = lerp(r.from, r.to);
      tr.SetPosition(r.snapping ? Snap(p) : p);
      break;
    }
    case TweenKind::MoveLocal: {
      Vec3 p = lerp(r.from, r.to);
      tr.SetLocalPosition(r.snapping ? Snap(p) : p);
      break;
    }
    case TweenKind::MoveLocalY: {
      Vec3 p = tr.LocalPosition();
      p.y = t >= 1 ? r.to.y : Lerp(r.from.y, r.to.y, e);
      if (r.snapping) p.y = std::round(p.y);
      tr.SetLocalPosition(p);
      break;
    }
    case TweenKind::RotateLocal: tr.SetLocalRotation(t >= 1 ? r.qTo : Slerp(r.qFrom, r.qTo, e)); break;
    case TweenKind::Scale: tr.SetLocalScale(lerp(r.from, r.to)); break;
    case TweenKind::AnchorPos: {
      Vec3 p = lerp(r.from, r.to);
      if (r.snapping) p = Snap(p);
      r.anchored->SetAnchoredPosition({p.x, p.y});
      break;
    }
    case TweenKind::LookAt: tr.SetRotation(t >= 1 ? r.qTo : Slerp(r.qFrom, r.qTo, e)); break;
    case TweenKind::ShakePosition: {
      // ShakeOffset gets the eased progress, so the swings come faster at the start than near the
      // end.
      Vec3 p = r.from + (t >= 1 ? Vec3{} : ShakeOffset(r, e));
      tr.SetLocalPosition(r.snapping ? Snap(p) : p);
      break;
    }
  }
}

void TweenSystem::LateUpdate(float dt) {
  // Tweens never call game code, so the list cannot change while it is walked.
  for (Running& r : tweens_) {
    if (r.done) continue;
    // Must come before Begin and Apply, which use the entity and the raw interface pointers
    // unchecked.
    if (TargetGone(r)) {
      r.done = true;
      continue;
    }
    if (!r.started) Begin(r);
    // The first update already counts its full dt. With duration 0 the test below holds at elapsed
    // 0, so the division by the duration is not reached.
    r.elapsed += dt;
    // A zero duration lands at once, even while the game is paused.
    // The tolerance lets a 1 s tween end on frame 60 of 1/60 s despite float sums.
    float t = r.elapsed >= r.duration - 1e-5f ? 1.0f : Clamp01(r.elapsed / r.duration);
    Apply(r, t);
    if (t >= 1) r.done = true;
  }
  // remove_if keeps the survivors in order, as Find needs, and this also clears tweens killed
  // since the last update.
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Running& r) { return r.done; }), tweens_.end());
}

std::vector<std::string> TweenSystem::Listing() const {
  std::vector<std::string> out;
  for (const Running& r : tweens_) {
    if (r.done) continue;
    // The entity may have gone since the last update, while its record is still in the list.
    Entity* e = r.entity.Get();
    out.push_back((e ? e->Name() : std::string("<destroyed>")) + " " + TweenKindName(r.kind) + " " +
                  FormatFixed4(r.elapsed) + "/" + FormatFixed4(r.duration));
  }
  return out;
}

// ---------------------------------------------------------------------------------------------

namespace {

TweenHandle StartOn(World& world, const TweenSpec& def) {
  // Makes sure the system exists before the unchecked lookup below.
  AddAnimationSystems(world);
  return world.GetSystem<TweenSystem>()->Start(def);
}

TweenHandle StartEntity(TweenKind kind, Entity* target, Vec3 to, float duration, bool snapping = false) {
  // Start has the same check, but the world is taken from the target, so null must be caught
  // before that.
  if (!target) {
    Log::Error(std::string("tween ") + TweenKindName(kind) + ": no target entity");
    return {};
  }
  TweenSpec s;
  s.kind = kind;
  s.entity = target;
  s.to = to;
  s.duration = duration;
  s.snapping = snapping;
  return StartOn(target->GetWorld(), s);
}

}  // namespace

TweenHandle Tween::Fade(Component* colorTarget, float toAlpha, float duration) {
  if (!colorTarget) {
    Log::Error("tween Fade: no target");
    return {};
  }
  TweenSpec s;
  s.kind = TweenKind::Fade;
  s.component = colorTarget;
  // The alpha travels in to.x, where Apply reads it; y and z are unused.
  s.to = {toAlpha, 0, 0};
  s.duration = duration;
  return StartOn(colorTarget->GetWorld(), s);
}

TweenHandle Tween::Move(Entity* target, Vec3 p, float duration, bool snapping) {
  return StartEntity(TweenKind::Move, target, p, duration, snapping);
}
TweenHandle Tween::MoveLocal(Entity* target, Vec3 p, float duration, bool snapping) {
  return StartEntity(TweenKind::MoveLocal, target, p, duration, snapping);
}
TweenHandle Tween::MoveLocalY(Entity* target, float y, float duration, bool snapping) {
  return StartEntity(TweenKind::MoveLocalY, target, {0, y, 0}, duration, snapping);
}
TweenHandle Tween::RotateLocal(Entity* target, Vec3 euler, float duration) {
  return StartEntity(TweenKind::RotateLocal, target, euler, duration);
}
TweenHandle Tween::Scale(Entity* target, Vec3 scale, float duration) {
  return StartEntity(TweenKind::Scale, target, scale, duration);
}
TweenHandle Tween::Scale(Entity* target, float uniform, float duration) {
  return StartEntity(TweenKind::Scale, target, {uniform, uniform, uniform}, duration);
}
TweenHandle Tween::LookAt(Entity* target, Vec3 point, float duration) {
  return StartEntity(TweenKind::LookAt, target, point, duration);
}

TweenHandle Tween::AnchorPos(Component* anchoredTarget, Vec2 p, float duration, bool snapping) {
  if (!anchoredTarget) {
    Log::Error("tween AnchorPos: no target");
    return {};
  }
  TweenSpec s;
  s.kind = TweenKind::AnchorPos;
  s.component = anchoredTarget;
  s.to2 = p;
  s.duration = duration;
  s.snapping = snapping;
  return StartOn(anchoredTarget->GetWorld(), s);
}

TweenHandle Tween::ShakePosition(Entity* target, float duration, Vec3 strength, int vibrato, float randomness,
                                 bool snapping, bool fadeOut) {
  if (!target) {
    Log::Error("tween ShakePosition: no target entity");
    return {};
  }
  // Filled in here because StartEntity does not take the shake settings. For this kind `to` holds
  // the strength, not an end position.
  TweenSpec s;
  s.kind = TweenKind::ShakePosition;
  s.entity = target;
  s.duration = duration;
  s.to = strength;
  s.vibrato = vibrato;
  s.randomness = randomness;
  s.snapping = snapping;
  s.fadeOut = fadeOut;
  return StartOn(target->GetWorld(), s);
}

}  // namespace Platform
