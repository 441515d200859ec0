// Sound export: writes every clip of an assets folder as a 16-bit mono WAV file, so the
// sounds can be heard and measured outside the game.
// Depends on AudioClipLibrary.
#pragma once

#include <string>

#include "platform/audio/audio_clip.h"

namespace Platform {

struct ClipStats {
  float seconds = 0;
  float peakDb = -120;  // dBFS
  float rmsDb = -120;   // dBFS
  // Loops: the jump from the last sample to the first, against the largest jump between
  // neighbours inside the clip (a seamless loop keeps it at or below 1).
  float seamRatio = 0;
};
ClipStats MeasureClip(const AudioClip& clip);

// Writes `clip` as a WAV file; false if the file cannot be written.
bool WriteWav(const AudioClip& clip, const std::string& path);

// Writes <outDir>/<name>.wav for every clip and prints one line per clip (name, seconds, peak
// and RMS in dBFS, and the seam of loops). Returns 0, or 1 if any clip or file failed.
int RenderSoundsToWav(const std::string& assetsDir, const std::string& outDir);

}  // namespace Platform
