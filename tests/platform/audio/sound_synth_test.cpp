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
#include "platform/core/load_error.h"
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
  try {
    SoundSynth::Render(recipe, out, "test.json");
  } catch (const LoadError& e) {
    ADD_FAILURE() << e.what();
  }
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
  AssetDatabase assets(AssetDatabase::DefaultRoot());
  const AudioClipLibrary& lib = AudioClipLibrary::Of(assets);
  EXPECT_TRUE(lib.Errors().empty());
  const char* names[] = {
      "footsteps_loop", "door_creak", "cabinet_slide", "rain_loop", "night_loop", "thunder_1", "thunder_2",
      "thunder_3", "heartbeat_loop", "chase_loop", "piano_c4", "piano_d4", "piano_e4", "piano_f4", "piano_g4",
      "ui_click_1", "ui_click_2", "ui_click_3", "scene_whoosh", "day_boom", "getting_up", "beep", "plug_click",
      "code_done", "countdown_blast", "switch_clunk", "stone_scrape", "shotgun_fire", "shotgun_reload",
      "empty_click", "scream", "axe_hit", "piano_a4", "piano_b4", "piano_c5", "glass_clink", "bottle_clink",
      "ceramic_clack", "plate_clatter", "metal_clang", "tin_rattle", "wood_knock", "paper_thud"};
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

// Level of the frequency `f` in x[from, from + count), as the amplitude of a sine there.
template <class T>
double ToneLevel(const std::vector<T>& x, double scale, size_t from, size_t count, double f) {
  const double w = 2 * M_PI * f / SoundSynth::kSampleRate;
  double re = 0, im = 0;
  for (size_t i = 0; i < count && from + i < x.size(); ++i) {
    // Hann window: neighbouring partials do not leak into each other.
    const double h = 0.5 - 0.5 * std::cos(2 * M_PI * i / (count - 1));
    re += x[from + i] * scale * h * std::cos(w * i);
    im += x[from + i] * scale * h * std::sin(w * i);
  }
  return 4 * std::sqrt(re * re + im * im) / count;
}

double Db(double a) { return 20 * std::log10(std::max(a, 1e-9)); }

// The struck string: stretched partials, a gap where the hammer's position silences one,
// higher partials dying away sooner, and a slower tail after the first fall.
TEST(SoundSynth, StringPartialsAreStretchedStruckAndDieAwayFromTheTop) {
  const double f = 200, B = 0.001;
  const SynthOutput out = MustRender(R"({"length": 3, "peak": -3, "fadeOut": 0.001, "layers": [
    {"source": "string", "freq": 200, "partials": 12, "inharmonicity": 0.001, "strike": 0.2,
     "brightness": 100000, "decay": 1.0, "decayTilt": 0.5, "aftersound": 0.4, "aftersoundDecay": 8, "unison": 1}]})");
  const auto& x = out.samples;
  const size_t win = 8192;
  auto partial = [&](int n) { return n * f * std::sqrt(1 + B * n * n); };
  // Partial 8 sits 3.1% above 8 f: the stretched place is loud, the harmonic place is not.
  EXPECT_GT(Db(ToneLevel(x, 1.0, 0, win, partial(8))), Db(ToneLevel(x, 1.0, 0, win, 8 * f)) + 20);
  // A strike at a fifth of the string leaves partial 5 out.
  EXPECT_LT(Db(ToneLevel(x, 1.0, 0, win, partial(5))), Db(ToneLevel(x, 1.0, 0, win, partial(4))) - 30);
  // Over the first half second partial 7 falls at least twice as far as the fundamental.
  const size_t late = SoundSynth::kSampleRate;
  const double fall7 = Db(ToneLevel(x, 1.0, 0, win, partial(7))) - Db(ToneLevel(x, 1.0, late / 2, win, partial(7)));
  EXPECT_GT(fall7, 2 * (Db(ToneLevel(x, 1.0, 0, win, partial(1))) - Db(ToneLevel(x, 1.0, late / 2, win, partial(1)))));
  const double fall1 = Db(ToneLevel(x, 1.0, 0, win, partial(1))) - Db(ToneLevel(x, 1.0, late, win, partial(1)));
  // Two-stage decay: the fundamental's second second falls clearly less than its first (a
  // single exponential would fall the same in both).
  const double fall1b = Db(ToneLevel(x, 1.0, late, win, partial(1))) - Db(ToneLevel(x, 1.0, 2 * late, win, partial(1)));
  EXPECT_LT(fall1b, fall1 * 0.8);
}

// Each piano note: a struck, decaying tone with a full set of partials over its fundamental
// (not a bare sine), whose upper partials die first.
TEST(GameSounds, PianoNotesRingLikeAStruckString) {
  AssetDatabase assets(AssetDatabase::DefaultRoot());
  const AudioClipLibrary& lib = AudioClipLibrary::Of(assets);
  const struct {
    const char* name;
    double f;
  } notes[] = {{"piano_c4", 261.63}, {"piano_e4", 329.63}, {"piano_g4", 392.0}, {"piano_c5", 523.25}};
  for (auto n : notes) {
    SCOPED_TRACE(n.name);
    const AudioClip* clip = lib.Get(n.name);
    ASSERT_NE(clip, nullptr);
    const auto& x = clip->Samples();
    const double scale = 1.0 / 32768;
    const size_t win = 4096, early = 441, late = 44100;
    const double h1 = ToneLevel(x, scale, early, win, n.f);
    int strongPartials = 0;
    for (int k = 2; k <= 6; ++k) {
      // Stretched partials: search a little above k f.
      double best = 0;
      for (double stretch = 1.0; stretch < 1.012; stretch += 0.001)
        best = std::max(best, ToneLevel(x, scale, early, win, k * n.f * stretch));
      if (Db(best) > Db(h1) - 30) ++strongPartials;
    }
    EXPECT_GE(strongPartials, 4);
    // Struck and decaying: a second in, the whole note is well down from its attack.
    EXPECT_GT(RmsDb(x, early, win) - RmsDb(x, late, win), 4);
    EXPECT_GT(RmsDb(x, late, win) - RmsDb(x, late * 5 / 2, win), 1);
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
    try {
      SoundSynth::Render(c.recipe, out, "sounds/x.json", "x");
      ADD_FAILURE() << c.recipe << " rendered";
    } catch (const LoadError& e) {
      error = e.what();
      EXPECT_EQ(e.Place().file, "sounds/x.json");
    }
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.recipe << " -> " << error;
    EXPECT_TRUE(out.samples.empty());
  }
  // The field is placed in its clip and layer.
  const std::pair<const char*, const char*> places[] = {
      {R"({"length": 1, "layers": [{"source": "sine", "freq": 9}, {"source": "kazoo"}]})", "x.layers[1]"},
      {R"({"length": 1, "layers": [{"source": "noise", "seed": 1e300}]})", "x.layers[0].seed"},
      {R"({"length": 0, "layers": [{"source": "noise"}]})", "x.length"},
  };
  for (const auto& [recipe, field] : places) {
    SynthOutput out;
    try {
      SoundSynth::Render(recipe, out, "sounds/x.json", "x");
      ADD_FAILURE() << recipe << " rendered";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.Place().field, field) << e.what();
    }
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
  assets.Write("quiet.json", R"({"length": 0.1, "layers": [{"source": "noise", "repeat": {"interval": 0}}]})");
  AudioClipLibrary lib((assets.root / "sounds").string());

  EXPECT_EQ(lib.Names(), (std::vector<std::string>{"high", "low", "solo"}));
  ASSERT_EQ(lib.Errors().size(), 3u);
  // Files are read in name order: the first definition of a name stands.
  const std::string first = lib.Errors()[0].what(), third = lib.Errors()[2].what();
  EXPECT_NE(first.find("broken.json:1:"), std::string::npos) << first;
  // A bad value is found when the file is read, before anything plays.
  EXPECT_EQ(lib.Errors()[1].Place().field, "quiet.layers[0].repeat") << lib.Errors()[1].what();
  EXPECT_NE(third.find("zz_again.json: clip \"low\" is defined twice"), std::string::npos) << third;
  EXPECT_EQ(lib.Errors()[2].Place().field, "low");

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

TEST(AudioClipLibrary, PreloadMakesEveryClipAheadAndMatchesOnDemandSynthesis) {
  ScratchAssets assets("preload");
  for (int i = 0; i < 12; ++i)
    assets.Write("tone" + std::to_string(i) + ".json",
                 R"({"length": 0.3, "layers": [{"source": "sine", "freq": )" + std::to_string(200 + 50 * i) + "}]}");
  assets.Write("bad.json", R"({"length": 0.1, "layers": [{"source": "nothing"}]})");
  AudioClipLibrary preloaded((assets.root / "sounds").string());
  AudioClipLibrary onDemand((assets.root / "sounds").string());
  preloaded.Preload();
  preloaded.Preload();  // a second call starts nothing more
  // Asked for while the worker runs: made once, by whichever thread gets to it first.
  const AudioClip* last = preloaded.Get("tone11");
  const AudioClip* bad = preloaded.Get("bad");
  preloaded.WaitForPreload();
  EXPECT_EQ(bad, nullptr);
  EXPECT_EQ(preloaded.ReadyCount(), 12u);
  EXPECT_EQ(onDemand.ReadyCount(), 0u);
  EXPECT_EQ(preloaded.Get("tone11"), last);
  for (const auto& name : onDemand.Names()) {
    if (name == "bad") continue;
    const AudioClip* a = preloaded.Get(name);
    const AudioClip* b = onDemand.Get(name);
    ASSERT_TRUE(a && b) << name;
    EXPECT_EQ(a->SampleCount(), b->SampleCount()) << name;
    EXPECT_EQ(a->Samples(), b->Samples()) << name;
    // The same recipe's samples exist once in the process, however many libraries hold it.
    EXPECT_EQ(a->Samples().data(), b->Samples().data()) << name;
  }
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
