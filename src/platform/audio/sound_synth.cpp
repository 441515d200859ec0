/*
 * Turns a JSON recipe into normalised float samples, or checks it without making any. Run parses
 * the text and hands it to RenderRecipe, which reads each layer into a Layer, adds its repeats
 * into one double buffer through RenderInstance, then filters, adds reverb, removes DC, folds or
 * fades the ends and scales to the wanted peak. Random values are seeded from the recipe alone, so
 * the same recipe draws the same sequence. Faults rise as RecipeError with a field name, and Run
 * turns them into a LoadError with file and clip.
 */
#include "platform/audio/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
#include "platform/core/load_error.h"

namespace Platform {

namespace {

using Json = nlohmann::json;
constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = SoundSynth::kSampleRate;

// A fault of one recipe field; the caller places it in its file and clip.
struct RecipeError {
  RecipeError(std::string f, std::string w) : field(std::move(f)), what(std::move(w)) {}
  std::string field;
  std::string what;
};

// Our own generator: the samples must not depend on the library's distributions.
class Noise {
 public:
  explicit Noise(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) { Next(); }
  uint64_t Next() {
    // splitmix64
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // [0, 1)
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  // [-1, 1)
  double Signed() { return Unit() * 2.0 - 1.0; }

 private:
  uint64_t s_;
};

using Vars = std::map<std::string, double>;

std::string FormatNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Every recipe number is at most this big: sample offsets and seeds made from it stay exact.
constexpr double kMaxMagnitude = 1e9;
constexpr double kMaxLength = 120;  // seconds

// Rejects NaN and infinity as well as big values, so a checked number can be cast to int: 1e9 is
// below 2^31.
double Checked(double v, const char* what) {
  if (!std::isfinite(v) || std::fabs(v) > kMaxMagnitude)
    throw RecipeError(what, "expected a number from -1e9 to 1e9");
  return v;
}

// Reads a literal or a reference "$name*factor", where the factor is optional: with the variable f
// at 200, "$f*1.5" gives 300. The product is checked here because RenderRecipe stores variables
// unchecked. A string without "$" ends in the error at the bottom.
double Number(const Json& j, const Vars& vars, const char* what) {
  if (j.is_number()) return Checked(j.get<double>(), what);
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.size() > 1 && s[0] == '$') {
      std::string name = s.substr(1);
      double scale = 1.0;
      if (auto star = name.find('*'); star != std::string::npos) {
        try {
          scale = std::stod(name.substr(star + 1));
        } catch (...) {
          throw RecipeError(what, "bad factor in \"" + s + "\"");
        }
        name = name.substr(0, star);
      }
      auto it = vars.find(name);
      if (it == vars.end()) throw RecipeError(what, "no variable \"" + name + "\"");
      return Checked(it->second * scale, what);
    }
  }
  throw RecipeError(what, "expected a number, got " + j.dump());
}

double Get(const Json& obj, const char* key, double fallback, const Vars& vars) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  return Number(*it, vars, key);
}

// A number within [lo, hi], checked before it becomes an integer or a length.
double GetIn(const Json& obj, const char* key, double fallback, const Vars& vars, double lo, double hi) {
  double v = Get(obj, key, fallback, vars);
  if (!(v >= lo && v <= hi))
    throw RecipeError(key, "expected a number from " + FormatNumber(lo) + " to " + FormatNumber(hi));
  return v;
}

// A value over time: a constant, {"from", "to"} across the span, or [[t, v], ...] points.
// Frequencies interpolate geometrically so sweeps sound even.
struct Curve {
  // Eval needs at least one point, sorted by time, which ParseCurve sees to. The empty curve of an
  // Envelope without points must not be evaluated.
  std::vector<std::pair<double, double>> points;
  bool geometric = false;

  static Curve Constant(double v) { return Curve{{{0.0, v}}, false}; }

  // `cursor` is the caller's memory of the last segment, so reads in time order step forward
  // instead of searching from the start. Each reader of a curve needs its own, starting at 0.
  // Outside the points the end values hold.
  double Eval(double t, size_t& cursor) const {
    if (points.size() == 1 || t <= points.front().first) return points.front().second;
    if (t >= points.back().first) return points.back().second;
    while (cursor + 1 < points.size() && points[cursor + 1].first < t) ++cursor;
    while (cursor > 0 && points[cursor].first > t) --cursor;
    const auto& a = points[cursor];
    const auto& b = points[cursor + 1];
    double span = b.first - a.first;
    double u = span > 0 ? (t - a.first) / span : 1.0;
    // Halfway from 100 to 400 is 200 here, against 250 on the straight line. Zero or negative ends
    // have no usable ratio, so they take the straight line.
    if (geometric && a.second > 0 && b.second > 0) return a.second * std::pow(b.second / a.second, u);
    return a.second + (b.second - a.second) * u;
  }
  bool Varies() const { return points.size() > 1; }
};

Curve ParseCurve(const Json& j, double span, bool geometric, const Vars& vars, const char* what) {
  Curve c;
  c.geometric = geometric;
  if (j.is_array()) {
    for (const auto& p : j) {
      if (!p.is_array() || p.size() != 2) throw RecipeError(what, "points are [time, value]");
      c.points.emplace_back(Number(p[0], vars, what), Number(p[1], vars, what));
    }
    if (c.points.empty()) throw RecipeError(what, "no points");
    // Stable, so two points at the same time keep their written order and make a step.
    std::stable_sort(c.points.begin(), c.points.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  } else if (j.is_object()) {
    // "to" defaults to "from", and "from" to 0. The caller's choice of geometric holds unless
    // "curve" is given, where anything but "exp" means a straight line.
    double from = Get(j, "from", 0, vars);
    double to = Get(j, "to", from, vars);
    c.points = {{0.0, from}, {span, to}};
    if (auto it = j.find("curve"); it != j.end()) c.geometric = it->get<std::string>() == "exp";
  } else {
    c.points = {{0.0, Number(j, vars, what)}};
  }
  return c;
}

// Attack, hold, decay (time constant) towards sustain, release at the end; or points.
struct Envelope {
  bool usePoints = false;
  Curve points;
  double attack = 0, hold = 0, decay = 0, sustain = 1, release = 0;

  // After attack and hold the level closes in on sustain by a factor of e in each `decay` seconds:
  // with decay 0.1 and sustain 0 it stands at 0.37 after 0.1 s. An attack of 0 skips the first
  // branch and its division.
  double Eval(double t, double duration, size_t& cursor) const {
    if (usePoints) return std::max(0.0, points.Eval(t, cursor));
    double v;
    if (t < attack) v = t / attack;
    else if (t < attack + hold) v = 1.0;
    else if (decay > 0) v = sustain + (1.0 - sustain) * std::exp(-(t - attack - hold) / decay);
    else v = sustain;
    // Release scales whatever level has been reached, so it can overlap the attack or the decay.
    if (release > 0 && t > duration - release) v *= std::max(0.0, (duration - t) / release);
    return v;
  }
};

Envelope ParseEnvelope(const Json* j, double duration, const Vars& vars) {
  Envelope e;
  if (!j) return e;
  if (j->is_array()) {
    e.usePoints = true;
    e.points = ParseCurve(*j, duration, false, vars, "envelope");
    return e;
  }
  if (!j->is_object()) throw RecipeError("envelope", "expected an object or points");
  e.attack = Get(*j, "attack", 0, vars);
  e.hold = Get(*j, "hold", 0, vars);
  e.decay = Get(*j, "decay", 0, vars);
  // Naming a decay without a sustain makes a sound that dies away, so the default turns from 1 to
  // 0.
  e.sustain = Get(*j, "sustain", j->contains("decay") ? 0.0 : 1.0, vars);
  e.release = Get(*j, "release", 0, vars);
  return e;
}

// RBJ biquad; coefficients follow a frequency curve.
struct Biquad {
  enum Type { Lowpass, Highpass, Bandpass, Peak } type = Lowpass;
  Curve freq;
  double q = 0.707;
  double gainDb = 0;
  // Set fills these, already divided by a0. It leaves the last inputs and outputs below alone, so
  // the frequency can move in mid-sound without restarting the filter.
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  size_t cursor = 0;

  void Set(double f) {
    // Keeps w inside 0 to pi, where sin is above 0 and the filter is stable, whatever a sweep or a
    // pitch factor asks for.
    f = std::clamp(f, 10.0, kRate * 0.45);
    double w = 2 * kPi * f / kRate;
    double cw = std::cos(w), sw = std::sin(w);
    double alpha = sw / (2 * q);
    double a0;
    switch (type) {
      case Lowpass:
        b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = (1 - cw) / 2;
        a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha;
        break;
      case Highpass:
        b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = (1 + cw) / 2;
        a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha;
        break;
      case Bandpass:
        b0 = alpha; b1 = 0; b2 = -alpha;
        a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha;
        break;
      case Peak:
      default: {
        // The square root of the linear gain, since it goes into both b and a: +6 dB gives an A of
        // 1.41, and the gain at the centre is A squared, about 2.
        double A = std::pow(10.0, gainDb / 40);
        b0 = 1 + alpha * A; b1 = -2 * cw; b2 = 1 - alpha * A;
        a0 = 1 + alpha / A; a1 = -2 * cw; a2 = 1 - alpha / A;
        break;
      }
    }
    b0 /= a0; b1 /= a0; b2 /= a0; a1 /= a0; a2 /= a0;
  }
  double Process(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1; x1 = x; y2 = y1; y1 = y;
    return y;
  }
};

// Each call returns filters with empty state, so each repeat of a layer needs its own call to
// start from rest. They are set to the first frequency of their curve, which is enough for one
// that does not vary.
std::vector<Biquad> ParseFilters(const Json* j, double span, const Vars& vars) {
  std::vector<Biquad> out;
  if (!j) return out;
  if (!j->is_array()) throw RecipeError("filters", "expected a list");
  for (const auto& f : *j) {
    Biquad b;
    std::string type = f.value("type", "lowpass");
    if (type == "lowpass") b.type = Biquad::Lowpass;
    else if (type == "highpass") b.type = Biquad::Highpass;
    else if (type == "bandpass") b.type = Biquad::Bandpass;
    else if (type == "peak") b.type = Biquad::Peak;
    else throw RecipeError("filters", "unknown type \"" + type + "\"");
    if (!f.contains("freq")) throw RecipeError("filters", "\"freq\" is missing");
    b.freq = ParseCurve(f["freq"], span, true, vars, "filter freq");
    b.q = Get(f, "q", 0.707, vars);
    b.gainDb = Get(f, "gain", 0, vars);
    if (b.q <= 0) throw RecipeError("filters", "q must be above 0");
    b.Set(b.freq.points.front().second);
    out.push_back(b);
  }
  return out;
}

// Smooth random values between knots at `rate` per second, in [0, 1].
struct SlowNoise {
  double rate = 0, depth = 0;
  Noise rng{1};
  double a = 0, b = 0, phase = 0;

  // Draws the first two knots; without it both are 0 and the first period would stay flat at 0.
  void Init(uint64_t seed) {
    rng = Noise(seed);
    a = rng.Unit();
    b = rng.Unit();
  }
  double Next() {
    phase += rate / kRate;
    while (phase >= 1.0) {
      phase -= 1.0;
      a = b;
      b = rng.Unit();
    }
    // A half cosine from knot to knot, level at both ends, so the slope does not jump; at phase
    // 0.5 the value is midway between a and b.
    double u = (1 - std::cos(phase * kPi)) / 2;
    return a + (b - a) * u;
  }
};

enum class Source { Sine, Triangle, Saw, Square, Pulse, White, Pink, Brown, Dust, Impulse, String };

Source ParseSource(const std::string& s) {
  // A plain table: clips are made on a worker that may still run while statics are torn down.
  struct Named {
    const char* name;
    Source source;
  };
  static constexpr Named kNames[] = {
      {"sine", Source::Sine},   {"triangle", Source::Triangle}, {"saw", Source::Saw},
      {"square", Source::Square}, {"pulse", Source::Pulse},     {"noise", Source::White},
      {"pink", Source::Pink},   {"brown", Source::Brown},       {"dust", Source::Dust},
      {"impulse", Source::Impulse}, {"string", Source::String}};
  for (const Named& n : kNames)
    if (s == n.name) return n.source;
  throw RecipeError("layer", "unknown source \"" + s + "\"");
}

// Rounds off the step of a naive wave within one sample on either side, to reduce aliasing. `t` is
// the phase since the edge and `dt` the phase per sample. The result is -1 just after the edge,
// near 1 just before it and 0 elsewhere, so a saw that would jump from 1 to -1 meets 0 from both
// sides.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

struct Layer {
  Source source = Source::Sine;
  Curve freq;  // Hz, or events per second for dust
  double ratio = 1, width = 0.5, gain = 1, start = 0, duration = 0, drive = 0;
  Envelope envelope;
  // Points into the recipe's JSON, which must outlive the layer.
  const Json* filters = nullptr;
  double amRate = 0, amDepth = 0, amWidth = 0.5;
  bool amPulse = false;
  double wobbleRate = 0, wobbleDepth = 0;
  double pitchWobbleRate = 0, pitchWobbleDepth = 0;
  double vibratoRate = 0, vibratoDepth = 0;
  double fmRatio = 0, fmIndex = 0;
  double jitter = 0;  // impulse timing irregularity, fraction of a period
  // A struck string: its partials, their stretch, where the hammer hits, how bright it is,
  // how each partial dies away (a prompt and a slow part), and its unison strings.
  struct StringModel {
    int partials = 16;
    double inharmonicity = 0.0004;
    double strike = 0.12;
    double brightness = 3000;
    double decay = 1.2;
    double decayTilt = 0.35;
    double aftersound = 0.25;
    double aftersoundDecay = 4;
    int unison = 2;
    double detune = 1.5;  // cents between the outermost strings
  } string;
  int repeatCount = 1;
  double repeatInterval = 0, repeatJitter = 0, repeatGainJitter = 0, repeatPitchJitter = 0;
  uint64_t seed = 0;
};

double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

// Reads one layer and throws on the first fault. `total` is the length to fill, with a loop's
// crossfade tail included, and gives the default duration.
Layer ParseLayer(const Json& j, double total, const Vars& vars, uint64_t seed) {
  if (!j.is_object()) throw RecipeError("layers", "each layer is an object");
  Layer l;
  l.source = ParseSource(j.value("source", "sine"));
  // A negative start is allowed: RenderInstance runs the part before 0 without mixing it, so the
  // sound is already under way when the clip begins.
  l.start = GetIn(j, "start", 0, vars, -kMaxLength, kMaxLength);
  l.duration = GetIn(j, "duration", total - l.start, vars, -kMaxLength, 2 * kMaxLength);
  if (l.duration <= 0) throw RecipeError("layer", "duration must be above 0");
  const char* freqKey = l.source == Source::Dust ? "density" : "freq";
  if (auto it = j.find(freqKey); it != j.end()) {
    l.freq = ParseCurve(*it, l.duration, true, vars, freqKey);
  } else if (l.source == Source::White || l.source == Source::Pink || l.source == Source::Brown) {
    // These sources use no pitch; the constant gives Eval the one point it needs.
    l.freq = Curve::Constant(0);
  } else {
    throw RecipeError("layer", std::string("\"") + freqKey + "\" is missing");
  }
  l.ratio = Get(j, "ratio", 1, vars);
  l.width = Get(j, "width", 0.5, vars);
  l.gain = DbToGain(Get(j, "gain", 0, vars));
  l.drive = Get(j, "drive", 0, vars);
  l.jitter = Get(j, "jitter", 0, vars);
  auto env = j.find("envelope");
  l.envelope = ParseEnvelope(env == j.end() ? nullptr : &*env, l.duration, vars);
  if (auto it = j.find("filters"); it != j.end()) l.filters = &*it;
  if (auto it = j.find("am"); it != j.end()) {
    l.amRate = Get(*it, "rate", 0, vars);
    l.amDepth = Get(*it, "depth", 1, vars);
    l.amWidth = Get(*it, "width", 0.5, vars);
    l.amPulse = it->value("shape", "sine") == "pulse";
  }
  if (auto it = j.find("wobble"); it != j.end()) {
    l.wobbleRate = Get(*it, "rate", 1, vars);
    l.wobbleDepth = Get(*it, "depth", 0.5, vars);
  }
  if (auto it = j.find("pitchWobble"); it != j.end()) {
    l.pitchWobbleRate = Get(*it, "rate", 1, vars);
    l.pitchWobbleDepth = Get(*it, "depth", 0.05, vars);
  }
  if (auto it = j.find("vibrato"); it != j.end()) {
    l.vibratoRate = Get(*it, "rate", 5, vars);
    l.vibratoDepth = Get(*it, "depth", 0.01, vars);
  }
  if (auto it = j.find("fm"); it != j.end()) {
    l.fmRatio = Get(*it, "ratio", 1, vars);
    l.fmIndex = Get(*it, "index", 1, vars);
  }
  if (l.source == Source::String) {
    Layer::StringModel& m = l.string;
    m.partials = std::clamp(static_cast<int>(Get(j, "partials", m.partials, vars)), 1, 64);
    m.inharmonicity = Get(j, "inharmonicity", m.inharmonicity, vars);
    m.strike = Get(j, "strike", m.strike, vars);
    m.brightness = Get(j, "brightness", m.brightness, vars);
    m.decay = Get(j, "decay", m.decay, vars);
    m.decayTilt = Get(j, "decayTilt", m.decayTilt, vars);
    m.aftersound = std::clamp(Get(j, "aftersound", m.aftersound, vars), 0.0, 1.0);
    m.aftersoundDecay = Get(j, "aftersoundDecay", m.aftersoundDecay, vars);
    m.unison = std::clamp(static_cast<int>(Get(j, "unison", m.unison, vars)), 1, 3);
    m.detune = Get(j, "detune", m.detune, vars);
    // StringPartials divides by brightness and by the decays, and a negative inharmonicity could
    // put a negative number under its root.
    if (m.inharmonicity < 0 || m.strike <= 0 || m.strike >= 1 || m.brightness <= 0 || m.decay <= 0 ||
        m.decayTilt < 0 || m.aftersoundDecay <= 0)
      throw RecipeError("string", "inharmonicity >= 0, strike in (0, 1), brightness, decay and aftersoundDecay above 0");
  }
  if (auto it = j.find("repeat"); it != j.end()) {
    l.repeatInterval = Get(*it, "interval", 0, vars);
    if (l.repeatInterval <= 0) throw RecipeError("repeat", "interval must be above 0");
    // 0 fills the clip (and a loop's crossfade tail) with repeats.
    l.repeatCount = static_cast<int>(GetIn(*it, "count", 0, vars, 0, 10000));
    // With a total of 2 s, a start at 0.5 and an interval of 0.4, 3.75 rounds up to 4 repeats;
    // RenderInstance cuts off what runs past the end.
    if (l.repeatCount <= 0) l.repeatCount = static_cast<int>(std::ceil((total - l.start) / l.repeatInterval));
    l.repeatCount = std::clamp(l.repeatCount, 1, 10000);
    l.repeatJitter = Get(*it, "jitter", 0, vars);
    l.repeatGainJitter = Get(*it, "gainJitter", 0, vars);
    l.repeatPitchJitter = Get(*it, "pitchJitter", 0, vars);
  }
  l.seed = seed + static_cast<uint64_t>(GetIn(j, "seed", 0, vars, 0, kMaxMagnitude)) * 7919;
  return l;
}

// A struck string as a bank of decaying partials: partial n sits at n f sqrt(1 + B n^2), is
// weighted by where the hammer hits (a node there silences it) and by the hammer's softness,
// and dies away faster the higher it is, with a slow tail (the aftersound of coupled strings).
// Unison strings a few cents apart beat against each other.
struct Partial {
  double cosW, sinW, c, s;  // rotating phasor
  double prompt, slow;      // the two parts of its level
  double promptMul, slowMul;
};

std::vector<Partial> StringPartials(const Layer::StringModel& m, double f0) {
  std::vector<Partial> out;
  for (int k = 0; k < m.unison; ++k) {
    // Spreads the strings evenly around the pitch: three with a detune of 1.5 land at -0.75, 0 and
    // 0.75 cents. A single string is split off because it would divide by zero.
    const double cents = m.unison > 1 ? m.detune * (static_cast<double>(k) / (m.unison - 1) - 0.5) : 0.0;
    const double fk = f0 * std::pow(2.0, cents / 1200.0);
    for (int n = 1; n <= m.partials; ++n) {
      const double fn = n * fk * std::sqrt(1.0 + m.inharmonicity * n * n);
      // Partials rise with n, so once one is too high the rest are too; near half the sample rate
      // they would alias.
      if (fn >= kRate * 0.45) break;
      // A strike at 0.5 gives sin(pi n / 2), which silences the even partials.
      const double hammer = std::abs(std::sin(kPi * n * m.strike)) / n;
      const double soft = 1.0 / (1.0 + (fn / m.brightness) * (fn / m.brightness));
      // The middle string leads; weaker neighbours make the beating a swell, not a gap.
      const double weight = (m.unison == 1 || (m.unison == 3 && k == 1)) ? 1.0 : (m.unison == 3 ? 0.35 : 0.5);
      const double level = hammer * soft * weight;
      // With decay 1.2 and tilt 0.35, partial 3 gets 1.2 / 1.7, about 0.71 s; its slow part lasts
      // aftersoundDecay times as long, 2.8 s at 4. The multipliers below are the loss per sample
      // that reaches 1/e after that time.
      const double tau = m.decay / (1.0 + m.decayTilt * (n - 1));
      const double w = 2 * kPi * fn / kRate;
      out.push_back({std::cos(w), std::sin(w), 1.0, 0.0, level * (1 - m.aftersound), level * m.aftersound,
                     std::exp(-1.0 / (tau * kRate)), std::exp(-1.0 / (tau * m.aftersoundDecay * kRate))});
    }
  }
  return out;
}

// Turns each phasor by its angle with a few multiplies instead of a call to sin, then lowers both
// parts of its level. The bank changes in place, so it serves one instance, with one call per
// sample.
double NextStringSample(std::vector<Partial>& bank) {
  double sum = 0;
  for (Partial& p : bank) {
    // Held in a local because the line for p.s still needs the old p.c.
    const double c = p.c * p.cosW - p.s * p.sinW;
    p.s = p.s * p.cosW + p.c * p.sinW;
    p.c = c;
    sum += p.s * (p.prompt + p.slow);
    p.prompt *= p.promptMul;
    p.slow *= p.slowMul;
  }
  return sum;
}

// One occurrence of a layer, added into `mix` from `offset` samples on.
void RenderInstance(const Layer& l, const Vars& vars, std::vector<double>& mix, long offset, double pitchMul,
                    double gainMul, uint64_t seed) {
  // The order is source, filters, drive, then level, so envelope and gain change the loudness
  // without changing how hard the drive distorts. All state is local to the call, so repeats can
  // overlap without disturbing each other.
  const long count = static_cast<long>(std::llround(l.duration * kRate));
  std::vector<Biquad> filters = ParseFilters(l.filters, l.duration, vars);
  for (auto& b : filters) b.Set(b.freq.points.front().second * pitchMul);
  Noise rng(seed);
  SlowNoise wobble, pitchWobble;
  // Each wobble has its own generator, so turning one on does not shift the random numbers the
  // source draws from rng.
  wobble.rate = l.wobbleRate;
  wobble.Init(seed ^ 0xA5A5);
  pitchWobble.rate = l.pitchWobbleRate;
  pitchWobble.Init(seed ^ 0x5A5A);
  size_t freqCursor = 0, envCursor = 0;
  double phase = 0, fmPhase = 0, amPhase = 0, vibPhase = 0;
  double pink[7] = {0, 0, 0, 0, 0, 0, 0};
  double brown = 0, tri = 0;
  double nextImpulse = 0;
  const double driveNorm = l.drive > 0 ? std::tanh(l.drive) : 1.0;
  std::vector<Partial> strings;
  // The string's pitch is fixed here from the first point of the curve. Vibrato, fm and pitch
  // wobble change f in the loop, which this source does not read.
  if (l.source == Source::String) strings = StringPartials(l.string, l.freq.points.front().second * l.ratio * pitchMul);

  for (long n = 0; n < count; ++n) {
    long at = offset + n;
    // The end of the buffer cuts the instance short, but times before 0 still run, so oscillators
    // and filters are in the right state when `at` reaches 0.
    if (at >= static_cast<long>(mix.size())) break;
    const double t = n / kRate;
    double f = l.freq.Eval(t, freqCursor) * l.ratio * pitchMul;
    if (l.vibratoRate > 0) {
      vibPhase += l.vibratoRate / kRate;
      f *= 1.0 + l.vibratoDepth * std::sin(2 * kPi * vibPhase);
    }
    if (l.pitchWobbleRate > 0) f *= 1.0 + l.pitchWobbleDepth * (2 * pitchWobble.Next() - 1);
    if (l.fmRatio > 0) {
      fmPhase += f * l.fmRatio / kRate;
      fmPhase -= std::floor(fmPhase);
      // The swing is the modulator's frequency times the index: f 200, ratio 2 and index 1.5 move
      // the pitch by up to 600 Hz each way, so below 0 too.
      f += f * l.fmRatio * l.fmIndex * std::sin(2 * kPi * fmPhase);
    }
    // A negative f runs the phase backwards; half a cycle per sample is the most a sampled wave
    // can carry.
    const double dt = std::clamp(f / kRate, -0.5, 0.5);

    double s = 0;
    switch (l.source) {
      case Source::Sine:
        s = std::sin(2 * kPi * phase);
        break;
      case Source::Saw:
        s = 2 * phase - 1 - PolyBlep(phase, std::abs(dt) + 1e-9);
        break;
      case Source::Square:
      case Source::Pulse: {
        double w = l.source == Source::Square ? 0.5 : std::clamp(l.width, 0.01, 0.99);
        double d = std::abs(dt) + 1e-9;
        // There are two edges, the rise at phase 0 and the fall at w. phase + 1 - w wraps to 0 at
        // the fall, so the same correction serves there with the opposite sign.
        s = (phase < w ? 1.0 : -1.0) + PolyBlep(phase, d) - PolyBlep(std::fmod(phase + 1 - w, 1.0), d);
        break;
      }
      case Source::Triangle: {
        // Integrated square: band-limited enough for our uses.
        double d = std::abs(dt) + 1e-9;
        double sq = (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, d) - PolyBlep(std::fmod(phase + 0.5, 1.0), d);
        // A leaky sum: at a d of 0.01 a half period has 50 samples adding 0.04 each, a swing of 2,
        // or about -1 to 1. The leak lets the offset from starting at 0 die away.
        tri = d * sq * 4 + (1 - d) * tri;
        s = tri;
        break;
      }
      case Source::White:
        s = rng.Signed();
        break;
      case Source::Pink: {
        double w = rng.Signed();
        // Leaky sums of one white value, each with a different memory, together tilt the spectrum
        // towards pink. pink[6] is set after s is made, so it carries a share of the previous
        // sample's value.
        pink[0] = 0.99886 * pink[0] + w * 0.0555179;
        pink[1] = 0.99332 * pink[1] + w * 0.0750759;
        pink[2] = 0.96900 * pink[2] + w * 0.1538520;
        pink[3] = 0.86650 * pink[3] + w * 0.3104856;
        pink[4] = 0.55000 * pink[4] + w * 0.5329522;
        pink[5] = -0.7616 * pink[5] - w * 0.0168980;
        s = (pink[0] + pink[1] + pink[2] + pink[3] + pink[4] + pink[5] + pink[6] + w * 0.5362) * 0.11;
        pink[6] = w * 0.115926;
        break;
      }
      case Source::Brown:
        // The leak bounds the walk: from 1, the largest step gives 1.02 / 1.02, so brown stays
        // within -1 and 1.
        brown = (brown + 0.02 * rng.Signed()) / 1.02;
        s = brown * 3.5;
        break;
      case Source::Dust:
        // f is the density in events per second.
        if (rng.Unit() < f / kRate) s = (rng.Unit() < 0.5 ? -1.0 : 1.0) * (0.3 + 0.7 * rng.Unit());
        break;
      case Source::String:
        s = NextStringSample(strings);
        break;
      case Source::Impulse:
        // The first click falls at t = 0. At 10 Hz with a jitter of 0.2 the next one is due 0.08
        // to 0.12 s later; an f of 0 or below counts as a period of one second.
        if (t >= nextImpulse) {
          s = 0.6 + 0.4 * rng.Unit();
          double period = f > 0 ? 1.0 / f : 1.0;
          nextImpulse = t + period * (1.0 + l.jitter * rng.Signed());
        }
        break;
    }
    phase += dt;
    // Taking off the floor also brings a backwards phase into range: -0.1 becomes 0.9.
    phase -= std::floor(phase);

    for (auto& b : filters) {
      // Working out coefficients costs far more than filtering a sample, so a sweep renews them
      // once in 16 samples.
      if (b.freq.Varies() && (n & 15) == 0) b.Set(b.freq.Eval(t, b.cursor) * pitchMul);
      s = b.Process(s);
    }
    // Dividing by tanh(drive) keeps a level of 1 at 1 while quieter parts rise: with drive 2, 0.5
    // becomes 0.79.
    if (l.drive > 0) s = std::tanh(s * l.drive) / driveNorm;

    double amp = l.envelope.Eval(t, l.duration, envCursor) * l.gain * gainMul;
    if (l.amRate > 0) {
      amPhase += l.amRate / kRate;
      amPhase -= std::floor(amPhase);
      double m;
      if (l.amPulse) {
        // A pulse with soft edges: half a sine over `width` of each period.
        m = amPhase < l.amWidth ? std::sin(kPi * amPhase / l.amWidth) : 0.0;
      } else {
        m = 0.5 + 0.5 * std::sin(2 * kPi * amPhase);
      }
      // A depth of 0.4 moves the level between 0.6 and 1.
      amp *= 1.0 - l.amDepth + l.amDepth * m;
    }
    if (l.wobbleRate > 0) amp *= 1.0 - l.wobbleDepth + l.wobbleDepth * wobble.Next();
    if (at >= 0) mix[static_cast<size_t>(at)] += s * amp;
  }
}

// A small room: four damped combs into two allpasses.
void ApplyReverb(std::vector<double>& mix, double wet, double size, double damp) {
  const int combDelays[4] = {1557, 1617, 1491, 1422};
  const int allpassDelays[2] = {556, 441};
  std::vector<double> comb[4], allpass[2];
  size_t ci[4] = {0, 0, 0, 0}, ai[2] = {0, 0};
  double store[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) comb[i].assign(static_cast<size_t>(combDelays[i]), 0.0);
  for (int i = 0; i < 2; ++i) allpass[i].assign(static_cast<size_t>(allpassDelays[i]), 0.0);
  // Runs from 0.7 to 0.98, below 1 so that echoes die out; a size of 0.6 gives 0.868.
  const double feedback = 0.7 + 0.28 * std::clamp(size, 0.0, 1.0);
  for (double& x : mix) {
    double in = x * 0.25;
    double out = 0;
    for (int i = 0; i < 4; ++i) {
      double y = comb[i][ci[i]];
      store[i] = y * (1 - damp) + store[i] * damp;
      comb[i][ci[i]] = in + store[i] * feedback;
      ci[i] = (ci[i] + 1) % comb[i].size();
      out += y;
    }
    for (int i = 0; i < 2; ++i) {
      double b = allpass[i][ai[i]];
      allpass[i][ai[i]] = out + b * 0.5;
      out = b - out;
      ai[i] = (ai[i] + 1) % allpass[i].size();
    }
    x = x * (1 - wet) + out * wet;
  }
}

// `render` false reads every value and checks it, but makes no samples (a check at start).
void RenderRecipe(const Json& r, SynthOutput& out, bool render) {
  if (!r.is_object()) throw RecipeError("", "a recipe is an object");
  Vars vars;
  if (auto it = r.find("vars"); it != r.end()) {
    if (!it->is_object()) throw RecipeError("vars", "expected an object");
    for (auto& [k, v] : it->items()) {
      if (!v.is_number()) throw RecipeError("vars", "\"" + k + "\" is not a number");
      vars[k] = v.get<double>();
    }
  }
  const double length = Get(r, "length", 0, vars);
  if (!(length > 0) || length > kMaxLength) throw RecipeError("length", "expected seconds in (0, 120]");
  out.loop = r.value("loop", false);
  // At most a third of the length, so the folded head stays shorter than the loop: a length of
  // 0.15 s gives 0.05 s instead of the default 0.1.
  const double crossfade = out.loop ? std::min(Get(r, "crossfade", 0.1, vars), length / 3) : 0.0;
  const uint64_t seed = static_cast<uint64_t>(GetIn(r, "seed", 1, vars, 0, kMaxMagnitude));
  const double peakDb = Get(r, "peak", -1, vars);
  if (peakDb > 0) throw RecipeError("peak", "must be 0 dBFS or below");

  const long loopLen = static_cast<long>(std::llround(length * kRate));
  const long crossLen = static_cast<long>(std::llround(crossfade * kRate));
  // A loop renders past its end; that tail is folded back over the start.
  const double total = length + crossfade;
  std::vector<double> mix(render ? static_cast<size_t>(loopLen + crossLen) : 0, 0.0);

  auto layers = r.find("layers");
  if (layers == r.end() || !layers->is_array() || layers->empty()) throw RecipeError("layers", "expected a list");
  uint64_t layerSeed = seed * 1000003;
  for (size_t li = 0; li < layers->size(); ++li) {
    // The base seed depends on the place in the list: a layer added at the end leaves the noise of
    // the earlier ones as it was, while one put in front changes those after it.
    layerSeed += 104729;
    Layer l;
    try {
      l = ParseLayer((*layers)[li], total, vars, layerSeed);
    } catch (RecipeError& e) {
      // Which layer: a recipe often has several of the same kind.
      const std::string at = "layers[" + std::to_string(li) + "]";
      // "freq" in the third layer becomes "layers[2].freq", and a fault of the layer itself just
      // "layers[2]". The bare throw passes on this same object, so it has to be caught by
      // reference for the change to last.
      e.field = e.field == "layer" || e.field == "layers" ? at : at + "." + e.field;
      throw;
    }
    if (!render) {
      ParseFilters(l.filters, l.duration, vars);
      continue;
    }
    // A generator for the repeats, apart from the noise inside them. Three values are drawn per
    // repeat even where a jitter is 0, so changing one jitter leaves the draws of the others
    // alone.
    Noise rep(l.seed ^ 0xC0FFEE);
    for (int i = 0; i < l.repeatCount; ++i) {
      double at = l.start + i * l.repeatInterval;
      double pitch = 1, gain = 1;
      if (l.repeatCount > 1) {
        at += l.repeatJitter * rep.Signed();
        pitch = 1 + l.repeatPitchJitter * rep.Signed();
        gain = DbToGain(-l.repeatGainJitter * rep.Unit());
      }
      RenderInstance(l, vars, mix, static_cast<long>(std::llround(at * kRate)), pitch, gain,
                     l.seed + static_cast<uint64_t>(i) * 31337);
    }
  }

  // Reads the keys that the code below uses, so a bad value shows at the check; a key added below
  // has to be added here too. The fallbacks do not matter, as the results are dropped.
  if (!render) {
    if (auto it = r.find("filters"); it != r.end()) ParseFilters(&*it, total, vars);
    if (auto it = r.find("reverb"); it != r.end())
      for (const char* k : {"mix", "size", "damp"}) Get(*it, k, 0, vars);
    if (!out.loop)
      for (const char* k : {"fadeIn", "fadeOut"}) Get(r, k, 0, vars);
    return;
  }
  if (auto it = r.find("filters"); it != r.end()) {
    auto filters = ParseFilters(&*it, total, vars);
    for (size_t n = 0; n < mix.size(); ++n) {
      double t = n / kRate;
      double s = mix[n];
      for (auto& b : filters) {
        if (b.freq.Varies() && (n & 15) == 0) b.Set(b.freq.Eval(t, b.cursor));
        s = b.Process(s);
      }
      mix[n] = s;
    }
  }
  if (auto it = r.find("reverb"); it != r.end())
    ApplyReverb(mix, Get(*it, "mix", 0.2, vars), Get(*it, "size", 0.6, vars), Get(*it, "damp", 0.4, vars));

  // No DC: low rumbles and brown noise drift.
  {
    double x1 = 0, y1 = 0;
    // Makes a first-order high-pass at about 15 Hz. It runs before the fold and the peak search,
    // so an offset does not use up part of the peak.
    const double R = 1.0 - 2 * kPi * 15.0 / kRate;
    for (double& x : mix) {
      double y = x - x1 + R * y1;
      x1 = x;
      y1 = y;
      x = y;
    }
  }

  if (out.loop) {
    // Equal-power fold of the tail over the head: the sample after the last is the
    // natural continuation of the signal, so the wrap has no seam.
    for (long i = 0; i < crossLen; ++i) {
      // The squares of the two weights add up to 1, which keeps the power of unrelated signals
      // level. With 4 samples w runs 0.125, 0.375, 0.625, 0.875: the first is nearly all tail, the
      // last nearly all head.
      double w = (i + 0.5) / crossLen;
      mix[static_cast<size_t>(i)] =
          mix[static_cast<size_t>(i)] * std::sin(w * kPi / 2) + mix[static_cast<size_t>(loopLen + i)] * std::cos(w * kPi / 2);
    }
    mix.resize(static_cast<size_t>(loopLen));
  } else {
    const double fadeIn = Get(r, "fadeIn", 0.002, vars), fadeOut = Get(r, "fadeOut", 0.01, vars);
    // Capped at the clip's length, so a long fade stays inside the buffer; on a short clip both
    // fades can overlap and multiply.
    const long fi = std::min<long>(loopLen, std::lround(fadeIn * kRate));
    const long fo = std::min<long>(loopLen, std::lround(fadeOut * kRate));
    // With an fi of 4 the factors are 0, 0.25, 0.5 and 0.75; the fade out mirrors this from the
    // last sample.
    for (long i = 0; i < fi; ++i) mix[static_cast<size_t>(i)] *= static_cast<double>(i) / fi;
    for (long i = 0; i < fo; ++i) mix[static_cast<size_t>(loopLen - 1 - i)] *= static_cast<double>(i) / fo;
  }

  double peak = 0;
  for (double x : mix) peak = std::max(peak, std::abs(x));
  // The loudest sample lands on the wanted peak, so layer gains count against each other and not
  // as final levels. A silent mix gets 0 instead of a division by zero.
  const double scale = peak > 1e-12 ? DbToGain(peakDb) / peak : 0.0;
  out.samples.resize(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) out.samples[i] = static_cast<float>(mix[i] * scale);
}

}  // namespace

namespace {

// Fills `out` or throws. It is emptied at the start and again in the handlers around RenderRecipe,
// so a LoadError leaves no half-made result behind.
void Run(const std::string& recipeJson, SynthOutput& out, const std::string& file, const std::string& clip, bool render) {
  out = SynthOutput{};
  const std::string where = file + (clip.empty() ? "" : ", clip \"" + clip + "\"");
  Json r;
  try {
    r = JsonText::Parse(recipeJson, where);
  } catch (const LoadError& e) {
    LoadPlace place = e.Place();
    place.file = file;
    place.field = clip;
    throw LoadError(e.what(), place);
  }
  try {
    RenderRecipe(r, out, render);
  } catch (const RecipeError& e) {
    out = SynthOutput{};
    // Clip "rain" and field "layers[0].freq" give "rain.layers[0].freq"; where either is empty, no
    // stray dot is left.
    std::string field = clip.empty() ? e.field : e.field.empty() ? clip : clip + "." + e.field;
    throw LoadError(where + (e.field.empty() ? "" : ", " + e.field) + ": " + e.what, LoadPlace{file, 0, 0, 0, field});
  } catch (const Json::exception& e) {
    // The JSON library throws this for a value of the wrong type, such as text for "loop". It
    // carries no recipe field, so the place names just the clip.
    out = SynthOutput{};
    throw LoadError(where + ": " + e.what(), LoadPlace{file, 0, 0, 0, clip});
  }
}

}  // namespace

void SoundSynth::Render(const std::string& recipeJson, SynthOutput& out, const std::string& file, const std::string& clip) {
  Run(recipeJson, out, file, clip, true);
}

// Takes the same path as Render and reports a faulty recipe with the same LoadError, without the
// cost of making samples.
void SoundSynth::Check(const std::string& recipeJson, const std::string& file, const std::string& clip) {
  SynthOutput unused;
  Run(recipeJson, unused, file, clip, false);
}

}  // namespace Platform
