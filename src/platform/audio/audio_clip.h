// AudioClip: one synthesized sound, 16-bit mono samples at a fixed rate. Clips are made by
// AudioClipLibrary from the recipes in assets/sounds and never change once made.
// Depends on nothing but the standard library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples, bool seamlessLoop)
      : AudioClip(std::move(name), sampleRate, std::make_shared<const std::vector<int16_t>>(std::move(samples)),
                  seamlessLoop) {}
  // Shares the samples: clips of the same recipe in several worlds hold one copy.
  AudioClip(std::string name, int sampleRate, std::shared_ptr<const std::vector<int16_t>> samples, bool seamlessLoop)
      : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)), loop_(seamlessLoop) {}

  const std::string& Name() const { return name_; }
  int SampleRate() const { return sampleRate_; }
  const std::vector<int16_t>& Samples() const { return *samples_; }
  size_t SampleCount() const { return samples_->size(); }
  // Seconds.
  float Length() const { return sampleRate_ > 0 ? static_cast<float>(samples_->size()) / sampleRate_ : 0.0f; }
  // Made to loop: its end runs into its start without a click.
  bool SeamlessLoop() const { return loop_; }

 private:
  std::string name_;
  int sampleRate_;
  std::shared_ptr<const std::vector<int16_t>> samples_;
  bool loop_;
};

}  // namespace Platform
