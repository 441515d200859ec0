// Random: the platform's random number generator. Unseeded (from the OS) unless a seed is set,
// as tests and replays do with --seed.
#pragma once

#include <cstdint>
#include <random>

namespace Platform {

class Random {
 public:
  Random();
  void Seed(uint64_t seed) { engine_.seed(seed); }
  // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  // Float in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace Platform
