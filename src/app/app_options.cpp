#include "app/app_options.h"

#include <cstdlib>
#include <cstring>

#include "platform/advertising/ad_provider.h"

namespace App {

namespace {

bool ToInt(const std::string& s, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtoll(s.c_str(), &end, 10);
  return end && *end == '\0';
}

}  // namespace

std::string UsageText() {
  return "usage: house-escape [options]\n"
         "  --headless            no window, no sound device; 1/60 s per frame, as fast as possible\n"
         "  --frames N            stop after N frames\n"
         "  --scene NAME          start in scene NAME instead of the splash\n"
         "  --seed N              seed the random generator (tests, replays)\n"
         "  --mode Practice|Easy|Hard   store the mode before the level loads\n"
         "  --settings DIR        keep the settings file in DIR\n"
         "  --assets DIR          read assets from DIR\n"
         "  --dump FILE           write the scene's state after the last frame\n"
         "  --report              print one JSON line of the game's state after the last frame\n"
         "  --screenshot FILE     write a PNG of the last frame\n"
         "  --guides              start with the guide view on (F3 toggles it)\n"
         "  --record FILE         record each frame's input\n"
         "  --replay FILE         play input from FILE (see docs/input-scripts.md)\n"
         "  --random-input SEED   random play (keys, mouse, fingers, presses on screen) drives the run\n"
         "  --soak                rounds of machine play over every mode and both schemes (docs/soak.md);\n"
         "                        216000 frames unless --frames says otherwise\n"
         "  --soak-round N        frames of one soak round (default 18000: 5 minutes)\n"
         "  --soak-script FILE    an input script the soak plays as one of its segments (repeatable)\n"
         "  --settings-stress     store a counter in the settings every frame and print what was saved\n"
         "  --mobile              touch scheme (the mouse stands in for a finger)\n"
         "  --network auto|none|carrier|local\n"
         "  --ads house|none|flaky|slow   who fills the ads (default house)\n"
         "  --ad-load SECONDS     how long an ad takes to load (default 1)\n"
         "  --memory-mb N         pretend the device has N megabytes\n"
         "  --safe-area X,Y,W,H   pretend the screen's safe area is this rectangle\n"
         "  --size WxH            window size (default 1280x720)\n"
         "  --render-sounds DIR   write every sound clip as WAV and exit\n";
}

bool ParseOptions(int argc, char** argv, AppOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& dst) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      dst = argv[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      if (!ToInt(v, n) || n < 0) return error = "--frames needs a number of frames", false;
      o.frames = n;
    } else if (a == "--scene") {
      if (!value(o.scene)) return false;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      if (!ToInt(v, n)) return error = "--seed needs an integer", false;
      o.seed = static_cast<uint64_t>(n);
    } else if (a == "--mode") {
      if (!value(o.mode)) return false;
      if (o.mode != "Practice" && o.mode != "Easy" && o.mode != "Hard")
        return error = "--mode must be Practice, Easy or Hard", false;
    } else if (a == "--settings") {
      if (!value(o.settingsDir)) return false;
    } else if (a == "--assets") {
      if (!value(o.assetsDir)) return false;
    } else if (a == "--dump") {
      if (!value(o.dumpFile)) return false;
    } else if (a == "--report") {
      o.report = true;
    } else if (a == "--guides") {
      o.guides = true;
    } else if (a == "--screenshot") {
      if (!value(o.screenshotFile)) return false;
    } else if (a == "--record") {
      if (!value(o.recordFile)) return false;
    } else if (a == "--replay") {
      if (!value(o.replayFile)) return false;
    } else if (a == "--render-sounds") {
      if (!value(o.renderSoundsDir)) return false;
    } else if (a == "--random-input") {
      if (!value(v)) return false;
      if (!ToInt(v, n)) return error = "--random-input needs an integer seed", false;
      o.randomInput = static_cast<uint64_t>(n);
    } else if (a == "--settings-stress") {
      o.settingsStress = true;
    } else if (a == "--soak") {
      o.soak = true;
    } else if (a == "--soak-round") {
      if (!value(v)) return false;
      if (!ToInt(v, n) || n < 600) return error = "--soak-round needs a number of frames (600 or more)", false;
      o.soakRound = n;
    } else if (a == "--soak-script") {
      if (!value(v)) return false;
      o.soakScripts.push_back(v);
    } else if (a == "--mobile") {
      o.mobile = true;
    } else if (a == "--network") {
      if (!value(o.network)) return false;
      if (o.network != "auto" && o.network != "none" && o.network != "carrier" && o.network != "local")
        return error = "--network must be auto, none, carrier or local", false;
    } else if (a == "--ads") {
      if (!value(o.ads)) return false;
      Platform::AdProviderKind kind;
      if (!Platform::AdProvider::Parse(o.ads, kind)) return error = "--ads must be house, none, flaky or slow", false;
    } else if (a == "--ad-load") {
      if (!value(v)) return false;
      char* end = nullptr;
      double s = std::strtod(v.c_str(), &end);
      if (!end || *end != '\0' || v.empty() || s < 0) return error = "--ad-load needs seconds (0 or more)", false;
      o.adLoadSeconds = static_cast<float>(s);
    } else if (a == "--memory-mb") {
      if (!value(v)) return false;
      if (!ToInt(v, n) || n <= 0) return error = "--memory-mb needs a positive number", false;
      o.memoryMb = static_cast<int>(n);
    } else if (a == "--safe-area") {
      if (!value(o.safeArea)) return false;
    } else if (a == "--size") {
      if (!value(v)) return false;
      int w = 0, h = 0;
      if (std::sscanf(v.c_str(), "%dx%d", &w, &h) != 2 || w < 64 || h < 64)
        return error = "--size needs WIDTHxHEIGHT", false;
      o.width = w;
      o.height = h;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  return true;
}

}  // namespace App
