/*
 * Measures clips and writes them as WAV files. RenderSoundsToWav loads a library of its own from
 * the assets folder and takes the clips by name: each goes through WriteWav, then MeasureClip, and
 * ends as one row of the printed table. A clip that fails is reported and skipped, and the return
 * code remembers it while the rest go on.
 */
#include "platform/audio/sound_export.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/audio/audio_clip_library.h"

namespace Platform {

namespace {

// Anything at or below 1e-6 reads as -120 dB, which is where 20 log10 stands at 1e-6, so silence
// gives no minus infinity.
float ToDb(double v) { return v > 1e-6 ? static_cast<float>(20.0 * std::log10(v)) : -120.0f; }

// Lowest byte first, as WAV wants, whatever the byte order of the machine.
void PutU32(std::ofstream& out, uint32_t v) {
  const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
  out.write(b, 4);
}
void PutU16(std::ofstream& out, uint16_t v) {
  const char b[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
  out.write(b, 2);
}

}  // namespace

ClipStats MeasureClip(const AudioClip& clip) {
  ClipStats s;
  const auto& x = clip.Samples();
  s.seconds = clip.Length();
  if (x.empty()) return s;
  double peak = 0, sum = 0;
  int maxStep = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    double v = x[i] / 32768.0;
    peak = std::max(peak, std::abs(v));
    sum += v * v;
    if (i > 0) maxStep = std::max(maxStep, std::abs(int(x[i]) - int(x[i - 1])));
  }
  s.peakDb = ToDb(peak);
  s.rmsDb = ToDb(std::sqrt(sum / x.size()));
  // With a jump of 100 at the wrap and 400 as the largest inside, the ratio is 0.25. A maxStep of
  // 0 means all samples are equal, so the wrap is 0 too.
  const int wrap = std::abs(int(x.front()) - int(x.back()));
  s.seamRatio = maxStep > 0 ? static_cast<float>(wrap) / maxStep : 0.0f;
  return s;
}

bool WriteWav(const AudioClip& clip, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  const uint32_t dataBytes = static_cast<uint32_t>(clip.SampleCount() * 2);
  const uint32_t rate = static_cast<uint32_t>(clip.SampleRate());
  out.write("RIFF", 4);
  // The size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk and 8 of the data
  // header, then the samples.
  PutU32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, 1);  // mono
  PutU32(out, rate);
  PutU32(out, rate * 2);
  PutU16(out, 2);
  PutU16(out, 16);
  out.write("data", 4);
  PutU32(out, dataBytes);
  for (int16_t v : clip.Samples()) PutU16(out, static_cast<uint16_t>(v));
  return static_cast<bool>(out);
}

int RenderSoundsToWav(const std::string& assetsDir, const std::string& outDir) {
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  // A fresh read: the export must see the files as they are now.
  AudioClipLibrary library(assetsDir + "/sounds");
  // An error from the library sets the code to 1 without stopping the export of the names it
  // lists.
  int rc = library.Errors().empty() ? 0 : 1;
  auto names = library.Names();
  if (names.empty()) {
    std::fprintf(stderr, "render-sounds: no recipes under %s/sounds\n", assetsDir.c_str());
    return 1;
  }
  std::printf("%-18s %8s %10s %10s %s\n", "clip", "seconds", "peak dBFS", "RMS dBFS", "loop seam");
  for (const auto& name : names) {
    const AudioClip* clip = library.Get(name);
    if (!clip) {
      std::printf("%-18s FAILED\n", name.c_str());
      rc = 1;
      continue;
    }
    const std::string path = outDir + "/" + name + ".wav";
    if (!WriteWav(*clip, path)) {
      std::fprintf(stderr, "render-sounds: cannot write %s\n", path.c_str());
      rc = 1;
      continue;
    }
    ClipStats s = MeasureClip(*clip);
    if (clip->SeamlessLoop())
      std::printf("%-18s %8.3f %10.2f %10.2f %.2f\n", name.c_str(), s.seconds, s.peakDb, s.rmsDb, s.seamRatio);
    else
      std::printf("%-18s %8.3f %10.2f %10.2f -\n", name.c_str(), s.seconds, s.peakDb, s.rmsDb);
  }
  std::fflush(stdout);
  return rc;
}

}  // namespace Platform
