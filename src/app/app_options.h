// Command-line options of house-escape.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace App {

// Window and screenshot sizes the renderer is asked to make.
inline constexpr int kMinWindowSize = 64;
inline constexpr int kMaxWindowSize = 8192;
// About a year at 60 frames a second; also the longest input script.
inline constexpr long long kMaxFrames = 2147483647;
inline constexpr long long kMaxMemoryMb = 1 << 20;

struct AppOptions {
  bool headless = false;
  long long frames = -1;  // -1: run until quit
  std::string scene;      // empty: the splash scene
  std::optional<uint64_t> seed;
  std::string settingsDir;
  std::string assetsDir;
  std::string dumpFile;
  std::string screenshotFile;
  std::string camera;   // X,Y,Z,YAW,PITCH: hold the main camera there (screenshots of a room)
  std::string mapFile;  // write an overhead map of the scene (navmesh, spawn and patrol points)
  std::string recordFile;
  std::string replayFile;
  std::string renderSoundsDir;
  std::string mode;        // Practice|Easy|Hard, stored as "GameMod" before the level loads
  std::string autoplay;    // main-door|garage|any: the game plays itself through input; empty: off
  std::string network = "auto";
  std::string ads = "house";  // house|none|flaky|slow
  float adLoadSeconds = 1.0f;
  std::string safeArea;
  std::string quality;     // a quality level's name; empty: the stored or measured one
  bool passTimes = false;
  int memoryMb = -1;
  int width = 1280;
  int height = 720;
  bool mobile = false;
  bool report = false;
  bool guides = false;  // start with the guide view on
  std::optional<uint64_t> randomInput;  // --random-input SEED: random play drives the run
  bool soak = false;                    // --soak: rounds of machine play over modes and schemes
  std::vector<std::string> soakScripts; // input scripts the soak plays as segments
  long long soakRound = 18000;          // frames of one soak round (one mode, one scheme)
  bool settingsStress = false;          // --settings-stress: store a counter every frame (fault tools)
  bool help = false;
  // Options that later modules read; kept so the parser stays in one place.
  std::vector<std::string> unknown;
};

// Parses argv; on a bad option returns false with `error` set to one line.
bool ParseOptions(int argc, char** argv, AppOptions& out, std::string& error);
std::string UsageText();

}  // namespace App
