// SoundSynth: turns a text recipe into samples. A recipe is a JSON object:
//   {"length": 1.5, "loop": false, "crossfade": 0.1, "seed": 3, "peak": -3,
//    "vars": {"f": 261.6}, "filters": [...], "reverb": {"mix": 0.2, "size": 0.7, "damp": 0.4},
//    "layers": [{"source": "saw", "freq": [[0, 300], [1.5, 520]], "ratio": 1, "gain": -6,
//                "start": 0, "duration": 1.5, "envelope": {...}, "filters": [...], ...}]}
// Numbers may be written "$f" or "$f*2" to use a value of "vars". Everything is seeded from
// the recipe, so the same recipe always gives the same samples. Depends on nlohmann json (in
// the .cpp only).
#pragma once

#include <string>
#include <vector>

namespace Platform {

struct SynthOutput {
  std::vector<float> samples;  // mono, in [-1, 1]
  bool loop = false;
};

class SoundSynth {
 public:
  static constexpr int kSampleRate = 44100;

  // Throws LoadError placed at `file` and "clip.field" (field "layers[1].freq") when the
  // recipe is malformed; `out` is then empty.
  static void Render(const std::string& recipeJson, SynthOutput& out, const std::string& file,
                     const std::string& clip = "");
  // Reads and checks every value as Render does, without making the samples (cheap: a game
  // checks all its recipes at start). Throws the same LoadError.
  static void Check(const std::string& recipeJson, const std::string& file, const std::string& clip = "");
};

}  // namespace Platform
