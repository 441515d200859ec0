/*
 * Loads and checks emitter descriptions, then runs particles from birth to billboard.
 * ParticleSimulation calls Simulate on each live system, which ages and moves the existing
 * particles, then advances the emission clock and calls Emit for bursts and for the steady rate.
 * CollectBillboards later turns the survivors into world-space quads. Play has to come after the
 * emitter is filled in, because it sorts the bursts and colour keys that Simulate and ColorAt read
 * in time order.
 */
#include "platform/animation/particle_system.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/animation/animation_data.h"
#include "platform/animation/particle_simulation.h"
#include "platform/core/data_asset.h"
#include "platform/animation/animation_types.h"
#include "platform/core/entity.h"
#include "platform/core/load_error.h"
#include "platform/core/log.h"
#include "platform/core/scene_file.h"
#include "platform/core/world.h"

#include <fstream>
#include <sstream>

namespace Platform {

// Reports the first problem found. Callers decide what it means: ParticleFiles::Load throws, while
// Awake only logs it for an inline emitter.
std::string ParticleEmitter::Check() const {
  // Simulate subtracts the duration once per cycle, so at zero its loop would make no progress.
  if (duration <= 0) return "duration must be above 0";
  if (maxParticles <= 0) return "maxParticles must be above 0";
  if (rate < 0) return "rate cannot be negative";
  if (lifetime.x <= 0 || lifetime.y < lifetime.x) return "lifetime must be (min, max) with 0 < min <= max";
  if (speed.y < speed.x) return "speed must be (min, max) with min <= max";
  if (size.x < 0 || size.y < size.x) return "size must be (min, max) with 0 <= min <= max";
  if (shape != "point" && shape != "sphere" && shape != "cone" && shape != "box")
    return "shape must be \"point\", \"sphere\", \"cone\" or \"box\", not \"" + shape + "\"";
  for (const ParticleBurst& b : bursts)
    if (b.count < 0 || b.time < 0) return "a burst needs a time and a count of 0 or more";
  return {};
}

Color ParticleEmitter::ColorAt(float f) const {
  // The result multiplies startColor, so white leaves it unchanged.
  if (colorOverLife.empty()) return Color::White();
  if (f <= colorOverLife.front().time) return colorOverLife.front().color;
  // Finds the first key at or after f and blends from the one before: with keys at 0 and 0.5, f =
  // 0.25 gives an even mix. Two keys at the same time make a hard step. Needs keys sorted by time.
  for (size_t i = 1; i < colorOverLife.size(); ++i) {
    const ColorKey& a = colorOverLife[i - 1];
    const ColorKey& b = colorOverLife[i];
    if (f <= b.time) {
      float span = b.time - a.time;
      return span <= 0 ? b.color : Lerp(a.color, b.color, (f - a.time) / span);
    }
  }
  return colorOverLife.back().color;
}

namespace {

// A data asset only in name, so the scene loader's field reader (and its messages) serve
// particle files too.
struct EmitterAsset final : DataAsset {
  ParticleEmitter emitter;
  void Fields(FieldVisitor& v) override { emitter.Fields(v); }
};

}  // namespace

namespace ParticleFiles {

// Throws LoadError naming the file.
const ParticleEmitter& Load(World& world, const std::string& name) {
  std::string path = AnimationData::ParticlePath(world.Assets().Root(), name);
  if (const auto* cached = world.Assets().Find<ParticleEmitter>(path)) return *cached;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LoadError(path + ": cannot be read (missing particle file?)");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  EmitterAsset asset;
  SceneFile::LoadDataAssetFields(world, asset, path, text);
  // Checked before Store, so a bad emitter never enters the cache.
  if (std::string why = asset.emitter.Check(); !why.empty()) throw LoadError(path + ": " + why);
  return world.Assets().Store(path, std::make_unique<ParticleEmitter>(asset.emitter), {path});
}

}  // namespace ParticleFiles

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

void ParticleSimulation::LateUpdate(float dt) {
  live_.ForEach([dt](ParticleSystem* p) { p->Simulate(dt); });
}

void ParticleSimulation::CollectBillboards(std::vector<ParticleBillboard>& out) const {
  out.clear();
  // Null entries are holes left by a removal while the list is being walked.
  for (ParticleSystem* p : live_.Items())
    if (p) p->CollectBillboards(out);
}

void ParticleSystem::Awake() {
  // Only the inline emitter is checked here; Load checks the file's own.
  if (emitterFile_.Valid()) {
    LoadEmitterFile(emitterFile_.name);
  } else if (std::string why = emitter_.Check(); !why.empty()) {
    Log::Error("ParticleSystem on \"" + GetEntity().Name() + "\": emitter: " + why);
  }
}

void ParticleSystem::OnEnable() {
  AddAnimationSystems(GetWorld());
  GetWorld().GetSystem<ParticleSimulation>()->Add(this);
  if (playOnAwake_) Play();
}

void ParticleSystem::OnDisable() {
  // Clearing the particles means that a re-enabled system starts empty.
  Stop(true);
  if (auto* s = GetWorld().GetSystem<ParticleSimulation>()) s->Remove(this);
}

bool ParticleSystem::LoadEmitterFile(const std::string& name) {
  emitterFile_.name = name;
  try {
    // Copies the cached emitter, so the sorting in Play and edits through Emitter() stay with this
    // system. On a throw the previous emitter is kept.
    emitter_ = ParticleFiles::Load(GetWorld(), name);
    return true;
  } catch (const LoadError& err) {
    Log::Error(std::string(err.what()) + " (the emitterFile of the ParticleSystem on \"" + GetEntity().Name() + "\")");
    return false;
  }
}

void ParticleSystem::Play() {
  // A system that is still emitting is not restarted. One whose emission has ended starts a new
  // cycle, and its remaining particles live on beside the new ones.
  if (playing_ && emitting_) return;
  // Simulate walks the bursts with a single index, so an early burst listed after a late one would
  // be held back until the late one fired.
  std::stable_sort(emitter_.bursts.begin(), emitter_.bursts.end(),
                   [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
  std::stable_sort(emitter_.colorOverLife.begin(), emitter_.colorOverLife.end(),
                   [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
  // Room for the most particles up front: no allocation while it runs.
  particles_.reserve(static_cast<size_t>(std::max(1, emitter_.maxParticles)));
  playing_ = true;
  emitting_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
  nextBurst_ = 0;
}

// Without clear, Simulate goes on ageing the particles, as that part does not look at playing_.
void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  emitting_ = false;
  if (clear) particles_.clear();
}


// Seeded runs repeat only while the random draws keep their number and order, so adding or moving
// one changes the effects that follow.
void ParticleSystem::Emit(int count) {
  Random& rng = GetWorld().GetRandom();
  const ParticleEmitter& em = emitter_;
  const Transform& tr = GetTransform();
  if (count <= 0) return;
  const bool sphere = em.shape == "sphere", cone = em.shape == "cone", box = em.shape == "box";
  const Mat4 toWorld = tr.LocalToWorld();
  const Quat rotation = tr.Rotation();
  for (int n = 0; n < count; ++n) {
    // The rest of the count is dropped, not postponed: with 195 alive and a limit of 200, a burst
    // of 10 gives 5.
    if (static_cast<int>(particles_.size()) >= em.maxParticles) return;
    Vec3 pos{}, dir = Vec3::Forward();
    if (sphere) {
      // A uniform z and a uniform angle around it spread directions evenly over the sphere. The
      // cube root does the same for the volume: a draw of 0.125 lands at half the radius, inside
      // which lies an eighth of the volume.
      float z = rng.Range(-1.0f, 1.0f), phi = rng.Range(0.0f, 2 * kPi);
      float s = std::sqrt(std::max(0.0f, 1 - z * z));
      dir = {s * std::cos(phi), s * std::sin(phi), z};
      pos = dir * (em.radius * std::cbrt(rng.Value()));
    } else if (cone) {
      // The direction and the birth point share phi, so particles flare outwards from the axis.
      // The square root below spreads them evenly over the disc: a draw of 0.25 lands at half the
      // radius.
      float theta = rng.Range(0.0f, em.angle) * kDeg2Rad, phi = rng.Range(0.0f, 2 * kPi);
      dir = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
      float r = em.radius * std::sqrt(rng.Value());
      pos = {r * std::cos(phi), r * std::sin(phi), 0};
    } else if (box) {
      pos = {rng.Range(-0.5f, 0.5f) * em.boxSize.x, rng.Range(-0.5f, 0.5f) * em.boxSize.y,
             rng.Range(-0.5f, 0.5f) * em.boxSize.z};
    }
    Particle p;
    p.lifetime = rng.Range(em.lifetime.x, em.lifetime.y);
    float speed = rng.Range(em.speed.x, em.speed.y);
    p.size = rng.Range(em.size.x, em.size.y);
    if (em.worldSpace) {
      p.position = toWorld.MultiplyPoint(pos);
      // Only the rotation is applied, so the entity's scale does not change the speed.
      p.velocity = rotation * dir * speed;
    } else {
      p.position = pos;
      p.velocity = dir * speed;
    }
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  // Age and move what lives; swap-remove the dead (order does not matter to billboards).
  Vec3 fall = Vec3::Down() * (emitter_.gravity * 9.81f * dt);
  // Local particles keep their velocity in the entity's space, so world-down has to be turned into
  // it.
  if (!emitter_.worldSpace) fall = GetTransform().InverseTransformDirection(fall);
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The index stays put, so the particle moved in from the back is still aged and moved in
      // this step.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += fall;
    p.position += p.velocity * dt;
    ++i;
  }
  if (playing_ && emitting_) {
    cycleTime_ += dt;
    // Several cycles can pass in one long step of a short looping emitter.
    for (int guard = 0; guard < 64; ++guard) {
      // Bursts due by the end of this cycle fire before the clock wraps. With a duration of 1, a
      // burst at 0.5 and a step of 2.2 from 0, it fires twice and 0.2 remains. A burst timed after
      // the duration never fires.
      float cycleEnd = std::min(cycleTime_, emitter_.duration);
      while (nextBurst_ < emitter_.bursts.size() && emitter_.bursts[nextBurst_].time <= cycleEnd)
        Emit(emitter_.bursts[nextBurst_++].count);
      if (cycleTime_ < emitter_.duration) break;
      if (!emitter_.looping) {
        emitting_ = false;
        break;
      }
      cycleTime_ -= emitter_.duration;
      nextBurst_ = 0;
    }
    // Carries the fraction of a particle between steps: at rate 10 and dt 0.04 the debt goes 0.4,
    // 0.8, 1.2, so the third step emits one and keeps 0.2.
    emitDebt_ += emitter_.rate * dt;
    int whole = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(whole);
    Emit(whole);
  }
  // Reached after a non-looping cycle; Stop clears both flags itself.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::CollectBillboards(std::vector<ParticleBillboard>& out) const {
  if (particles_.empty()) return;
  const bool local = !emitter_.worldSpace;
  // World-space particles are already placed, so they skip the matrix.
  const Mat4 toWorld = local ? GetTransform().LocalToWorld() : Mat4::Identity();
  for (const Particle& p : particles_) {
    float f = p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1.0f;
    Color k = emitter_.ColorAt(f);
    Color c = emitter_.startColor;
    // Size 2 with sizeOverLife (1, 0) gives 1 at half life. The entity's scale is not applied to
    // it.
    out.push_back(ParticleBillboard{local ? toWorld.MultiplyPoint(p.position) : p.position, p.size * Lerp(emitter_.sizeOverLife.x, emitter_.sizeOverLife.y, f),
                                    Color{c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a}});
  }
}

}  // namespace Platform
