// ParticleSystem: emits and simulates particles on the CPU for its entity (rate, bursts,
// lifetime, speed, size, colour over life, emission shape) and hands them to the renderer as
// billboards. Play/Stop/IsPlaying/IsStopped; with "playOnAwake" it plays whenever it becomes
// live, so a cloned effect starts by itself. Stop ends emission and lets live particles die
// out. Emission draws from the world's Random, so runs with a seed repeat exactly.
// Scene fields: "playOnAwake" (true), "emitterFile" (name under assets/particles/), or
// "emitter" (inline ParticleEmitter fields) instead of a file.
// Depends on core and ParticleSimulation (order 400).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/particle_emitter.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"

namespace Platform {

class World;

namespace ParticleFiles {
// The emitter of assets/particles/<name>.particle.json, parsed once per world (kept in its
// AssetDatabase, read afresh by the next scene load after the file changes). Throws LoadError
// naming the file.
const ParticleEmitter& Load(World& world, const std::string& name);
}  // namespace ParticleFiles

struct ParticleBillboard {
  Vec3 position;  // world space
  float size;
  Color color;
};

struct Particle {
  Vec3 position;  // world space, or local to the entity when the emitter is not worldSpace
  Vec3 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 1;
};

class ParticleSystem final : public Component {
 public:
  ParticleSystem();
  ~ParticleSystem() override;

  void Fields(FieldVisitor& v) override {
    v("playOnAwake", playOnAwake_);
    v("emitterFile", emitterFile_);
    // The file's emitter replaces an inline one, which would be read and then silently lost.
    if (emitterFile_.Valid())
      v.Forbid("emitter", "not with an emitterFile, which replaces it (give one of them)");
    else
      v("emitter", emitter_);
  }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void Play();
  // Ends emission; live particles die out unless `clear`.
  void Stop(bool clear = false);
  // Playing from Play until Stop, or until a non-looping cycle has ended and its last
  // particle died.
  bool IsPlaying() const { return playing_; }
  bool IsStopped() const { return !playing_; }
  bool IsEmitting() const { return playing_ && emitting_; }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& Particles() const { return particles_; }

  ParticleEmitter& Emitter() { return emitter_; }
  const ParticleEmitter& Emitter() const { return emitter_; }
  // Loads assets/particles/<name>.particle.json into the emitter; false (logged) on bad data.
  bool LoadEmitterFile(const std::string& name);
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool v) { playOnAwake_ = v; }

  // Appends one billboard per live particle, in world space.
  void CollectBillboards(std::vector<ParticleBillboard>& out) const;

  // Called by the particle simulation each late update with scaled time.
  void Simulate(float dt);

 private:
  void Emit(int count);

  bool playOnAwake_ = true;
  AssetName<AssetKind::Particle> emitterFile_;
  ParticleEmitter emitter_;
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float emitDebt_ = 0;
  size_t nextBurst_ = 0;
};

}  // namespace Platform
