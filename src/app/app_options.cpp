/*
 * Turns argv into an AppOptions in one pass from left to right and stops at the first option it
 * can't accept, with a one-line message in error. Small strict parsers check numbers and sizes,
 * and Shown makes user text fit for a message. Values go into o as they are met, so a refusal
 * leaves the earlier ones set, and a repeated option overwrites its last value, except
 * --soak-script, which adds to a list. Routes, camera poses and ad kinds are tested with their own
 * parsers but kept as text.
 */
#include "app/app_options.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/autoplay/autoplay.h"
#include "app/camera_placement.h"
#include "platform/advertising/ad_provider.h"

namespace App {

namespace {

// Plain decimal digits (a leading '-' where `negative` allows), nothing before or after, and no
// overflow: strtoll alone skips spaces and clamps silently.
bool ToInt(const std::string& s, long long lo, long long hi, long long& out) {
  // A minus sign moves start to 1, so both "" and "-" have a size equal to start and are refused.
  // The sign is accepted here whatever the range: with lo = 0, "-5" parses to -5 and fails only at
  // the range test.
  size_t start = !s.empty() && s[0] == '-' ? 1 : 0;
  if (s.size() == start) return false;
  for (size_t i = start; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would refuse
  // a good number. 99999999999999999999 comes back clamped with ERANGE set and is refused whatever
  // hi is. out is written on that path too, so use it only after true.
  errno = 0;
  out = std::strtoll(s.c_str(), nullptr, 10);
  return errno == 0 && out >= lo && out <= hi;
}

// The digit scan allows no sign, because strtoull would take "-1" and wrap it to
// 18446744073709551615. The full 64-bit range passes; one more than its maximum sets ERANGE and is
// refused.
bool ToUnsigned(const std::string& s, uint64_t& out) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  errno = 0;
  out = std::strtoull(s.c_str(), nullptr, 10);
  return errno == 0;
}

// "WxH" with both inside the renderer's range and nothing after.
bool ToSize(const std::string& s, int& w, int& h) {
  // "1280x720" splits at the first x into 1280 and 720. In "1280x720x2" the second half is
  // "720x2", which ToInt refuses, and "x720" fails on its empty first half. w and h change only
  // when both halves pass.
  size_t x = s.find('x');
  if (x == std::string::npos) return false;
  long long a = 0, b = 0;
  if (!ToInt(s.substr(0, x), kMinWindowSize, kMaxWindowSize, a) ||
      !ToInt(s.substr(x + 1), kMinWindowSize, kMaxWindowSize, b))
    return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

// User text in a message, kept to one line: control bytes shown as \xNN, long text cut.
std::string Shown(const std::string& s) {
  std::string out;
  // The cut counts input bytes before escaping, so 200 control bytes still give 800 characters. c
  // is unsigned because bytes from 0x80 up would be negative in a signed char and be escaped as
  // control bytes, which would spoil UTF-8 text.
  for (unsigned char c : s.substr(0, 200)) {
    if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (s.size() > 200) out += "...";
  return out;
}

// A folder, FIFO or device where a file is wanted; a missing file is reported where it is read.
bool ExistsButNotAFile(const std::string& path) {
  // stat follows symbolic links, so a link to a regular file passes. When stat fails the answer is
  // false.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

}  // namespace

// The defaults quoted in this text (18000 frames a round, 1280x720, house ads, 1 second to load)
// are typed by hand and repeat those in AppOptions, so change both together.
std::string UsageText() {
  return "usage: house-escape [options]\n"
         "  --headless            no window, no sound device; 1/60 s per frame, as fast as possible\n"
         "  --frames N            stop after N frames\n"
         "  --scene NAME          start in scene NAME instead of the splash\n"
         "  --seed N              seed the random generator (tests, replays)\n"
         "  --mode Practice|Easy|Hard   store the mode before the level loads\n"
         "  --autoplay main-door|garage|any   play from the menu to that exit through input (with --mobile\n"
         "                        through touches); in a window it shows what it does, --frames N ends it\n"
         "  --settings DIR        keep the settings file in DIR\n"
         "  --assets DIR          read assets from DIR\n"
         "  --dump FILE           write the scene's state after the last frame\n"
         "  --report              print one JSON line of the game's state after the last frame\n"
         "  --screenshot FILE     write a PNG of the last frame\n"
         "  --camera X,Y,Z,YAW[,PITCH]   hold the main camera at this place and heading (degrees)\n"
         "  --map FILE            write an overhead PNG map of the scene: navmesh, solids, spawn and patrol points\n"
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
         "  --quality NAME        graphics quality for this run (\"Very Low\" ... \"Ultra\"); not stored\n"
         "  --pass-times          windowed: wait for each render pass and print its average time\n"
         "  --render-sounds DIR   write every sound clip as WAV and exit\n";
}

bool ParseOptions(int argc, char** argv, AppOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the following argument as the value and moves i past it, so the loop doesn't read it
    // again as an option. Only a double dash is turned away: "--camera -3,1,2,90" gets its value.
    // a already equals a known option when this runs, so the message needs no Shown. An empty
    // argument counts as a value, and dst is untouched on failure.
    auto value = [&](std::string& dst) {
      // "--scene --headless" forgot the name; the next option is not it.
      if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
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
      // The lower bound 0 means that -1, run until quit, can't be given on the command line. The
      // comma expression sets error and then returns false in one statement, as in the branches
      // below.
      if (!ToInt(v, 0, kMaxFrames, n))
        return error = "--frames needs a number of frames from 0 to " + std::to_string(kMaxFrames) + ", not \"" + Shown(v) + "\"", false;
      o.frames = n;
    } else if (a == "--scene") {
      if (!value(o.scene)) return false;
      // The name stands for a file in assets/scenes, so separators and ".." are refused: "../x"
      // would lead out of that folder.
      if (o.scene.find('/') != std::string::npos || o.scene.find('\\') != std::string::npos ||
          o.scene.find("..") != std::string::npos)
        return error = "--scene takes a scene name (as in assets/scenes/NAME.json), not a path: \"" + Shown(o.scene) + "\"", false;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      // Parsed into a local and then stored in an optional, which keeps --seed 0 apart from no
      // seed at all.
      uint64_t seed = 0;
      if (!ToUnsigned(v, seed))
        return error = "--seed needs a whole number from 0 to 18446744073709551615, not \"" + Shown(v) + "\"", false;
      o.seed = seed;
    } else if (a == "--mode") {
      if (!value(o.mode)) return false;
      if (o.mode != "Practice" && o.mode != "Easy" && o.mode != "Hard")
        return error = "--mode must be Practice, Easy or Hard", false;
    } else if (a == "--autoplay") {
      if (!value(o.autoplay)) return false;
      Autoplay::Autoplay::Route route;
      if (!Autoplay::Autoplay::ParseRoute(o.autoplay, route))
        return error = "--autoplay must be main-door, garage or any", false;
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
    } else if (a == "--camera") {
      if (!value(o.camera)) return false;
      App::CameraPose pose;
      if (!App::ParseCameraPose(o.camera, pose)) return error = "--camera needs X,Y,Z,YAW[,PITCH] in metres and degrees, not \"" + Shown(o.camera) + "\"", false;
    } else if (a == "--map") {
      if (!value(o.mapFile)) return false;
    } else if (a == "--record") {
      if (!value(o.recordFile)) return false;
    } else if (a == "--replay") {
      if (!value(o.replayFile)) return false;
      if (ExistsButNotAFile(o.replayFile))
        return error = "--replay needs a file, not the folder or device \"" + Shown(o.replayFile) + "\"", false;
    } else if (a == "--render-sounds") {
      if (!value(o.renderSoundsDir)) return false;
    } else if (a == "--random-input") {
      if (!value(v)) return false;
      uint64_t seed = 0;
      if (!ToUnsigned(v, seed))
        return error = "--random-input needs a whole number from 0 to 18446744073709551615, not \"" + Shown(v) + "\"", false;
      o.randomInput = seed;
    } else if (a == "--settings-stress") {
      o.settingsStress = true;
    } else if (a == "--soak") {
      o.soak = true;
    } else if (a == "--soak-round") {
      if (!value(v)) return false;
      if (!ToInt(v, 600, kMaxFrames, n))
        return error = "--soak-round needs a number of frames from 600, not \"" + Shown(v) + "\"", false;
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
      // strtod stops at the first character it can't use, so *end must be the terminator: "2s"
      // stops at the s and is refused. For an empty value end is at the terminator too, hence the
      // separate test.
      double s = std::strtod(v.c_str(), &end);
      if (!end || *end != '\0' || v.empty() || s < 0) return error = "--ad-load needs seconds (0 or more)", false;
      o.adLoadSeconds = static_cast<float>(s);
    } else if (a == "--memory-mb") {
      if (!value(v)) return false;
      if (!ToInt(v, 1, kMaxMemoryMb, n))
        return error = "--memory-mb needs a number of megabytes from 1 to " + std::to_string(kMaxMemoryMb) + ", not \"" + Shown(v) + "\"", false;
      o.memoryMb = static_cast<int>(n);
    } else if (a == "--safe-area") {
      if (!value(o.safeArea)) return false;
    } else if (a == "--size") {
      if (!value(v)) return false;
      int w = 0, h = 0;
      if (!ToSize(v, w, h))
        return error = "--size needs WIDTHxHEIGHT, each from " + std::to_string(kMinWindowSize) + " to " +
                       std::to_string(kMaxWindowSize) + ", not \"" + Shown(v) + "\"", false;
      o.width = w;
      o.height = h;
    } else if (a == "--quality") {
      if (!value(o.quality)) return false;
      // An empty quality in AppOptions means that none was asked for, so an empty value would read
      // as no choice.
      if (o.quality.empty()) return error = "--quality needs a level name", false;
    } else if (a == "--pass-times") {
      o.passTimes = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad option later in the line still makes the call fail.
      o.help = true;
    } else {
      // Words without dashes end up here too. Shown turns a newline in the argument into \x0a,
      // which keeps error to one line.
      error = "unknown option " + Shown(a);
      return false;
    }
  }
  return true;
}

}  // namespace App
