#include "platform/core/random.h"

namespace Platform {

Random::Random() {
  std::random_device rd;
  Seed((static_cast<uint64_t>(rd()) << 32) ^ rd());
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(engine_);
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // 24 bits of the draw over the closed interval, so both ends can come up.
  uint64_t bits = engine_() >> 40;
  float t = static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1));
  return minInclusive + (maxInclusive - minInclusive) * t;
}

}  // namespace Platform
