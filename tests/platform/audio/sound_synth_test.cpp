#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/audio/audio_clip_library.h"
#include "platform/audio/sound_export.h"
#include "platform/audio/sound_synth.h"
#include "platform/core/asset_database.h"

using namespace Platform;

namespace {

double RmsDb(const std::vector<int16_t>& x, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count && i < x.size(); ++i) sum += (x[i] / 32768.0) * (x[i] / 32768.0);
  double rms = std::sqrt(sum / count);
  return rms > 1e-7 ? 20 * std::log10(rms) : -140;
}

double RmsDb(const std::vector<float>& x, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count && i < x.size(); ++i) sum += double(x[i]) * x[i];
  double rms = std::sqrt(sum / count);
  return rms > 1e-7 ? 20 * std::log10(rms) : -140;
}

SynthOutput MustRender(const std::string& recipe) {
  SynthOutput out;
  std::string error;
  EXPECT_TRUE(SoundSynth::Render(recipe, out, error)) << error;
  return out;
}

// A scratch assets folder with a sounds/ directory.
struct ScratchAssets {
  std::filesystem::path root;
  explicit ScratchAssets(const std::string& name) {
    root = std::filesystem::temp_directory_path() / ("hx_audio_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "sounds");
  }
  ~ScratchAssets() { std::filesystem::remove_all(root); }
  void Write(const std::string& file, const std::string& text) const {
    std::ofstream(root / "sounds" / file) << text;
  }
};

TEST(GameSounds, EveryNamedClipIsThereLoudEnoughUnclippedAndLoopsWrapCleanly) {
  AudioClipLibrary& lib = AudioClipLibrary::ForAssets(AssetDatabase::DefaultRoot());
  EXPECT_TRUE(lib.Errors().empty());
  const char* names[] = {
      "footsteps_loop", "door_creak", "cabinet_slide", "rain_loop", "night_loop", "thunder_1", "thunder_2",
      "thunder_3", "heartbeat_loop", "chase_loop", "piano_c4", "piano_d4", "piano_e4", "piano_f4", "piano_g4",
      "ui_click_1", "ui_click_2", "ui_click_3", "scene_whoosh", "day_boom", "getting_up", "beep", "plug_click",
      "code_done", "countdown_blast", "switch_clunk", "stone_scrape", "shotgun_fire", "shotgun_reload",
      "empty_click", "scream", "axe_hit"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const AudioClip* clip = lib.Get(name);
    ASSERT_NE(clip, nullptr);
    const auto& x = clip->Samples();
    ClipStats s = MeasureClip(*clip);
    EXPECT_GT(s.seconds, 0.05f);
    EXPECT_LT(s.seconds, 10.0f);
    // Headroom left, and never at full scale.
    EXPECT_LE(s.peakDb, -0.9f);
    EXPECT_GT(s.peakDb, -12.0f);
    EXPECT_GT(s.rmsDb, -35.0f);
    const bool loop = std::string(name).find("_loop") != std::string::npos;
    EXPECT_EQ(clip->SeamlessLoop(), loop);
    const size_t ms20 = 882;
    if (loop) {
      // No click at the wrap: the jump from end to start is no bigger than any inside, and the
      // level across the wrap matches the level just before it.
      EXPECT_LE(s.seamRatio, 1.0f);
      std::vector<int16_t> wrap(x.end() - ms20, x.end());
      wrap.insert(wrap.end(), x.begin(), x.begin() + ms20);
      const double across = RmsDb(wrap, 0, wrap.size());
      const double before = RmsDb(x, x.size() - 3 * ms20, 2 * ms20);
      const double after = RmsDb(x, ms20, 2 * ms20);
      if (before > -40 || after > -40) {
        EXPECT_GT(across, std::min(before, after) - 6);
      }
    } else {
      // One-shots die away instead of being cut.
      EXPECT_LT(RmsDb(x, x.size() - 44, 44), -45.0);
    }
  }
}

TEST(SoundSynth, SameRecipeGivesTheSameSamplesAndTheSeedChangesNoise) {
  const std::string recipe = R"({"length": 0.3, "seed": 4, "layers": [{"source": "noise"}, {"source": "dust", "density": 50}]})";
  SynthOutput a = MustRender(recipe), b = MustRender(recipe);
  EXPECT_EQ(a.samples, b.samples);
  SynthOutput c = MustRender(R"({"length": 0.3, "seed": 5, "layers": [{"source": "noise"}, {"source": "dust", "density": 50}]})");
  EXPECT_NE(a.samples, c.samples);
  EXPECT_EQ(a.samples.size(), size_t(0.3 * SoundSynth::kSampleRate));
}

TEST(SoundSynth, RepeatsLandOnTheirIntervalAndPeakIsNormalized) {
  SynthOutput out = MustRender(R"({"length": 0.5, "peak": -6, "layers": [
    {"source": "sine", "freq": 1000, "duration": 0.02, "repeat": {"count": 3, "interval": 0.15}}]})");
  const size_t ms10 = 441;
  for (int burst = 0; burst < 3; ++burst) {
    SCOPED_TRACE(burst);
    EXPECT_GT(RmsDb(out.samples, burst * 15 * ms10, ms10), -15);
    EXPECT_LT(RmsDb(out.samples, burst * 15 * ms10 + 5 * ms10, 5 * ms10), -60);
  }
  EXPECT_LT(RmsDb(out.samples, 45 * ms10, 5 * ms10), -60);
  float peak = 0;
  for (float v : out.samples) peak = std::max(peak, std::abs(v));
  EXPECT_NEAR(20 * std::log10(peak), -6.0, 0.05);
}

TEST(SoundSynth, LoopFoldsItsTailSoTheWrapContinuesTheWave) {
  // 0.2573 s is no whole number of 330 Hz periods: cut plainly, the wrap would jump.
  SynthOutput out = MustRender(R"({"length": 0.2573, "loop": true, "crossfade": 0.05,
    "layers": [{"source": "sine", "freq": 330}]})");
  ASSERT_TRUE(out.loop);
  const auto& x = out.samples;
  float maxStep = 0;
  for (size_t i = 1; i < x.size(); ++i) maxStep = std::max(maxStep, std::abs(x[i] - x[i - 1]));
  EXPECT_LE(std::abs(x.front() - x.back()), maxStep * 1.01f);
}

TEST(SoundSynth, BadRecipesFailWithTheReason) {
  struct Case {
    const char* recipe;
    const char* reason;
  };
  const Case cases[] = {
      {"not json", "JSON"},
      {R"({"layers": [{"source": "sine", "freq": 100}]})", "length"},
      {R"({"length": 1})", "layers"},
      {R"({"length": 1, "layers": [{"source": "kazoo", "freq": 100}]})", "kazoo"},
      {R"({"length": 1, "layers": [{"source": "sine"}]})", "freq"},
      {R"({"length": 1, "layers": [{"source": "sine", "freq": "$f"}]})", "variable \"f\""},
      {R"({"length": 1, "layers": [{"source": "noise", "filters": [{"type": "notch", "freq": 100}]}]})", "notch"},
      {R"({"length": 1, "layers": [{"source": "noise", "repeat": {"interval": 0}}]})", "interval"},
      {R"({"length": 1, "peak": 3, "layers": [{"source": "noise"}]})", "peak"},
      // Numbers that would overflow when made integers or sample offsets.
      {R"({"length": 1, "seed": -1, "layers": [{"source": "noise"}]})", "seed: expected a number from 0 to 1e+09"},
      {R"({"length": 1, "layers": [{"source": "noise", "seed": 1e300}]})", "seed: expected a number from -1e9 to 1e9"},
      {R"({"length": 1, "layers": [{"source": "noise", "repeat": {"interval": 0.1, "count": 1e12}}]})", "count"},
      {R"({"length": 1, "layers": [{"source": "sine", "freq": 100, "start": -1e8}]})", "start"},
      {R"({"length": 1, "vars": {"f": 1e300}, "layers": [{"source": "sine", "freq": "$f*1e300"}]})", "freq"},
      {"{\"length\": 1, \"layers\": [{\"source\": \"sine\", \"freq\": 100, \"x\": 1e309}]}", "1e309"},
  };
  for (const Case& c : cases) {
    SynthOutput out;
    std::string error;
    EXPECT_FALSE(SoundSynth::Render(c.recipe, out, error)) << c.recipe;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.recipe << " -> " << error;
    EXPECT_TRUE(out.samples.empty());
  }
}

TEST(AudioClipLibrary, FamiliesShareATemplateAndBadFilesAreReported) {
  ScratchAssets assets("library");
  assets.Write("tones.json", R"({"template": {"length": 0.2, "layers": [{"source": "sine", "freq": "$f"}]},
    "clips": {"low": {"vars": {"f": 200}}, "high": {"vars": {"f": 800}, "length": 0.1}}})");
  assets.Write("solo.json", R"({"length": 0.1, "layers": [{"source": "noise"}]})");
  assets.Write("broken.json", R"({"length": )");
  assets.Write("zz_again.json", R"({"clips": {"low": {"length": 0.1, "layers": [{"source": "noise"}]}}})");
  assets.Write("notes.txt", "not a recipe");
  AudioClipLibrary lib((assets.root / "sounds").string());

  EXPECT_EQ(lib.Names(), (std::vector<std::string>{"high", "low", "solo"}));
  ASSERT_EQ(lib.Errors().size(), 2u);
  // Files are read in name order: the first definition of a name stands.
  EXPECT_NE(lib.Errors()[0].find("broken.json"), std::string::npos) << lib.Errors()[0];
  EXPECT_NE(lib.Errors()[1].find("zz_again.json: clip \"low\" is defined twice"), std::string::npos) << lib.Errors()[1];

  const AudioClip* low = lib.Get("low");
  const AudioClip* high = lib.Get("high");
  ASSERT_TRUE(low && high);
  EXPECT_FLOAT_EQ(low->Length(), 0.2f);
  EXPECT_FLOAT_EQ(high->Length(), 0.1f);
  auto crossings = [](const AudioClip& c) {
    int n = 0;
    for (size_t i = 1; i < c.SampleCount(); ++i) n += (c.Samples()[i - 1] < 0) != (c.Samples()[i] < 0);
    return n / c.Length();
  };
  EXPECT_NEAR(crossings(*low), 400, 20);
  EXPECT_NEAR(crossings(*high), 1600, 40);
  // Made once, then the same clip.
  EXPECT_EQ(lib.Get("low"), low);
  EXPECT_EQ(lib.Get("missing"), nullptr);
}

TEST(SoundExport, WritesEveryClipAsSixteenBitWavAndFailsOnABadRecipe) {
  ScratchAssets assets("export");
  assets.Write("a.json", R"({"length": 0.25, "layers": [{"source": "sine", "freq": 440}]})");
  assets.Write("b.json", R"({"length": 0.1, "loop": true, "layers": [{"source": "pink"}]})");
  const auto out = assets.root / "wav";
  ASSERT_EQ(RenderSoundsToWav(assets.root.string(), out.string()), 0);
  for (auto [name, samples] : {std::pair{"a", 11025}, std::pair{"b", 4410}}) {
    SCOPED_TRACE(name);
    std::ifstream in(out / (std::string(name) + ".wav"), std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 44u + 2u * samples);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(bytes[22], 1);                     // mono
    EXPECT_EQ(bytes[24] | bytes[25] << 8, 44100 & 0xffff);
    EXPECT_EQ(bytes[34], 16);                    // bits
  }
  assets.Write("c.json", R"({"length": 0.1, "layers": [{"source": "kazoo"}]})");
  EXPECT_EQ(RenderSoundsToWav(assets.root.string(), out.string()), 1);
}

}  // namespace
