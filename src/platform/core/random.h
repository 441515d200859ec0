// Random: the platform's random number generator. Seeded from the OS unless a seed is set, as
// tests and replays do with --seed; either way it knows its seed, so a recording can keep it.
#pragma once

#include <cstdint>
#include <random>

namespace Platform {

class Random {
 public:
  Random();
  void Seed(uint64_t seed) {
    seed_ = seed;
    engine_.seed(seed);
  }
  // The seed of the last Seed() (or the one drawn from the OS at construction).
  uint64_t SeedValue() const { return seed_; }
  // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  // Float in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 engine_;
  uint64_t seed_ = 0;
};

}  // namespace Platform
