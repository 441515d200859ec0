// ParticleEmitter: the designer-set description of what a particle system emits. The same
// fields serve inline in a scene ("emitter": {...}) and in a file under assets/particles/
// ({"fields": {...}}). Depends on core (math, fields).
#pragma once

#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"

namespace Platform {

struct ParticleBurst {
  float time = 0;  // seconds into each cycle
  int count = 10;
  void Fields(FieldVisitor& v) {
    v("time", time);
    v("count", count);
  }
};

struct ColorKey {
  float time = 0;  // 0 at birth, 1 at death
  Color color;
  void Fields(FieldVisitor& v) {
    v("time", time);
    v("color", color);
  }
};

struct ParticleEmitter {
  float duration = 5;  // seconds of one emission cycle
  bool looping = true;
  int maxParticles = 200;
  float rate = 10;  // particles per second
  std::vector<ParticleBurst> bursts;
  Vec2 lifetime{1, 1};  // (min, max) seconds
  Vec2 speed{5, 5};     // (min, max) units per second
  Vec2 size{1, 1};      // (min, max) units
  Vec2 sizeOverLife{1, 1};  // factor at birth and at death
  Color startColor;
  std::vector<ColorKey> colorOverLife;  // multiplies startColor; empty: constant
  float gravity = 0;  // multiple of 9.81 units/s² downwards
  std::string shape = "cone";  // "point", "sphere", "cone", "box"
  float radius = 1;   // sphere and cone
  float angle = 25;   // cone half-angle in degrees, around the entity's forward
  Vec3 boxSize{1, 1, 1};
  bool worldSpace = true;  // particles stay where they were born when the entity moves

  void Fields(FieldVisitor& v) {
    v("duration", duration);
    v("looping", looping);
    v("maxParticles", maxParticles);
    v("rate", rate);
    v("bursts", bursts);
    v("lifetime", lifetime);
    v("speed", speed);
    v("size", size);
    v("sizeOverLife", sizeOverLife);
    v("startColor", startColor);
    v("colorOverLife", colorOverLife);
    v("gravity", gravity);
    v("shape", shape);
    v("radius", radius);
    v("angle", angle);
    v("boxSize", boxSize);
    v("worldSpace", worldSpace);
  }
  // Empty when the values make sense; otherwise what is wrong.
  std::string Check() const;
  Color ColorAt(float lifeFraction) const;
};

}  // namespace Platform
