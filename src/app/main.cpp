// house-escape: the game. Windowed by default; --headless runs frames as fast as possible.
#include <chrono>
#include <memory>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "app/app_options.h"
#include "platform/core/heap_arenas.h"
#include "app/autoplay/autoplay.h"
#include "app/autoplay/autoplay_segment.h"
#include "app/camera_placement.h"
#include "app/game_report.h"
#include "app/map_writer.h"
#include "app/mobile_build_switch.h"
#include "app/quality_choice.h"
#include "app/settings_stress.h"
#include "app/soak_runner.h"
#include "app/windowed_runner.h"
#include "game/game_types.h"
#include "platform/advertising/advertising_system.h"
#include "platform/audio/sound_export.h"
#include "platform/core/log.h"
#include "platform/core/scene_file.h"
#include "platform/audio/audio_clip_library.h"
#include "platform/audio/audio_system.h"
#include "platform/core/world.h"
#include "platform/device/network.h"
#include "platform/device/safe_area_option.h"
#include "platform/input/input_system.h"
#include "platform/render/render_system.h"

namespace {

// The splash hands over to the main menu.
constexpr const char* kFirstScene = "Splash";

// Steps the loaded scene without a window until the frame budget, the replay's end or a quit
// request, then prints one line of timing. It returns 0 whichever of these stopped it.
int RunHeadless(const App::AppOptions& opt, Platform::World& world, Platform::InputSystem& input) {
  // A replay without --frames runs to its last frame.
  const bool toReplayEnd = opt.frames < 0 && input.Replaying();
  // With no --frames and no replay, 600 steps of 1/60 s make 10 seconds.
  const long long frames = opt.frames < 0 ? 600 : opt.frames;
  const float dt = 1.0f / 60.0f;
  auto t0 = std::chrono::steady_clock::now();
  long long done = 0;
  App::SettingsStress* stress = world.GetSystem<App::SettingsStress>();
  // A replay given together with --frames stops at that count, even if recorded frames remain.
  for (; (toReplayEnd ? !input.ReplayFinished() : done < frames) && !world.QuitRequested(); ++done) {
    // A windowed recording keeps each frame's real time: stepping by it replays the same game.
    const float recorded = input.NextReplayDeltaTime();
    // A recorded time of zero or less means there is none to follow, so the fixed step is used.
    world.Step(recorded > 0 ? recorded : dt);
    if (stress) stress->AfterFrame();
  }
  auto t1 = std::chrono::steady_clock::now();
  double wallMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
  // 600 frames in 300 ms give 2000 fps; the test avoids dividing by a zero wall time.
  double fps = wallMs > 0 ? done / (wallMs / 1000.0) : 0.0;
  // The quality the picture would be drawn at (the dropdown may have changed it).
  const Platform::QualityLevel q = world.GetDevice().Quality();
  std::printf("headless: scene=%s frames=%lld simulated=%.3fs wall=%.1fms fps=%.0f quality=\"%s\" (scale %.2f, "
              "shadows %s, msaa %d)\n",
              world.GetScene().Name().c_str(), done, world.GetTime().GameTime(), wallMs, fps, q.name.c_str(),
              static_cast<double>(q.renderScale), q.shadows ? std::to_string(q.shadowMapSize).c_str() : "off",
              q.antiAliasing);
  return 0;
}

}  // namespace

// Options that shape the device and settings go into WorldOptions before the world is built, then
// the systems are set up, the scene is loaded, and one way of playing runs. Exit codes set here
// are 2 for bad options or input files, 1 for a failed start or output, and 3 for an autoplay that
// ended by itself without escaping.
int main(int argc, char** argv) {
  Platform::HeapArenas::UseOne();
  App::AppOptions opt;
  std::string error;
  if (!App::ParseOptions(argc, argv, opt, error)) {
    std::fprintf(stderr, "house-escape: %s (--help lists the options)\n", error.c_str());
    return 2;
  }
  if (opt.help) {
    std::printf("%s", App::UsageText().c_str());
    return 0;
  }
  // Exporting sounds needs no world, so it ends here with the exporter's result as the exit code.
  if (!opt.renderSoundsDir.empty()) {
    std::string assets = opt.assetsDir.empty() ? Platform::AssetDatabase::DefaultRoot() : opt.assetsDir;
    return Platform::RenderSoundsToWav(assets, opt.renderSoundsDir);
  }
  Platform::WorldOptions wo;
  if (!Platform::Network::ParseOption(opt.network, wo.device.network)) {
    std::fprintf(stderr, "house-escape: bad --network %s\n", opt.network.c_str());
    return 2;
  }
  wo.device.memoryMb = opt.memoryMb;
  wo.device.screenWidth = opt.width;
  wo.device.screenHeight = opt.height;
  if (!opt.safeArea.empty()) {
    Platform::ScreenRect safe;
    if (!Platform::SafeAreaOption::Parse(opt.safeArea, safe)) {
      std::fprintf(stderr, "house-escape: --safe-area needs X,Y,W,H in pixels\n");
      return 2;
    }
    wo.device.safeArea = safe;
  }
  Com::Vostrane::RegisterGameTypes();

  wo.assetsDir = opt.assetsDir;
  wo.settingsDir = opt.settingsDir.empty() ? Platform::SettingsStore::DefaultDirectory() : opt.settingsDir;
  wo.headless = opt.headless;
  // This tests whether a seed was given, not its value, so a seed of 0 counts.
  if (opt.seed) {
    wo.seeded = true;
    wo.seed = *opt.seed;
  }
  Platform::World world(wo);
  // Stored before the scene loads, so code that reads the mode while loading already finds it.
  if (!opt.mode.empty()) world.Settings().SetString("GameMod", opt.mode);
  // Filled in by ApplyAtStart and handed on, negated, to RunWindowed at the end.
  bool qualityChosen = false;
  if (!App::QualityChoice::ApplyAtStart(opt.quality, world.Settings(), world.GetDevice(), qualityChosen, error)) {
    std::fprintf(stderr, "house-escape: %s\n", error.c_str());
    return 2;
  }

  Platform::AdProviderKind ads = Platform::AdProviderKind::House;
  Platform::AdProvider::Parse(opt.ads, ads);
  Platform::AdvertisingSystem::Of(world).SetProvider(Platform::AdProvider(ads, opt.adLoadSeconds));

  auto& input = world.GetOrAddSystem<Platform::InputSystem>();
  // Broken input axes or sound files are faults of the game's data: refuse to start on them.
  if (!input.AxesError().empty()) {
    std::fprintf(stderr, "house-escape: cannot start: %s\n", input.AxesError().c_str());
    return 1;
  }
  const Platform::AudioClipLibrary& clips = world.GetOrAddSystem<Platform::AudioSystem>().Clips();
  // Only the first error is printed, though there may be several.
  if (const auto& soundErrors = clips.Errors(); !soundErrors.empty()) {
    std::fprintf(stderr, "house-escape: cannot start: sounds: %s\n", soundErrors.front().what());
    return 1;
  }
  // Every clip made ahead on a worker: the first scream must not stall its frame. (Tests make
  // many short-lived worlds and synthesize on first use instead.)
  clips.Preload();
  input.SetMobile(opt.mobile);
  if (opt.mobile) world.GetOrAddSystem<App::MobileBuildSwitch>();
  if (opt.guides) world.GetOrAddSystem<Platform::RenderSystem>().SetGuidesVisible(true);
  // Replay and recording are both attached before the first step, so they cover the run from its
  // first frame.
  if (!opt.replayFile.empty() && !input.SetReplayFile(opt.replayFile, error)) {
    std::fprintf(stderr, "house-escape: %s\n", error.c_str());
    return 2;
  }
  if (!opt.recordFile.empty() && !input.SetRecordFile(opt.recordFile, error)) {
    std::fprintf(stderr, "house-escape: %s\n", error.c_str());
    return 2;
  }

  if (!opt.camera.empty()) {
    App::CameraPose pose;
    App::ParseCameraPose(opt.camera, pose);  // checked when the options were read
    // Its Order() of 10000 sets its place in the frame, so adding it this early does not let other
    // systems move the camera after it.
    world.AddSystem(std::make_unique<App::CameraPlacement>(world, pose));
  }

  std::string scene = opt.scene.empty() ? kFirstScene : opt.scene;
  // RunHeadless looks this system up again and calls its AfterFrame after each step.
  if (opt.settingsStress) world.GetOrAddSystem<App::SettingsStress>();
  // Stays null unless --soak or --random-input is given; the summary after the run depends on
  // that.
  App::SoakRunner* runner = nullptr;
  // When both are given the soak wins, and the random input value only serves as its seed, with 1
  // as the default.
  if (opt.soak || opt.randomInput) {
    if (!opt.replayFile.empty()) {
      std::fprintf(stderr, "house-escape: --replay cannot be combined with --soak or --random-input\n");
      return 2;
    }
    // The soak changes scheme and scene by itself, which a recording cannot hold.
    if (opt.soak && !opt.recordFile.empty()) {
      std::fprintf(stderr, "house-escape: --record cannot be combined with --soak\n");
      return 2;
    }
    runner = &world.GetOrAddSystem<App::SoakRunner>();
    if (opt.soak) {
      // The rounds play the level: the start scene (the splash by default) only leads to it.
      runner->StartSoak(opt.randomInput.value_or(1), opt.scene.empty() ? "01_Level" : scene, opt.soakRound);
      for (const std::string& path : opt.soakScripts) {
        Platform::InputScript script;
        if (!script.LoadFile(path, error)) {
          std::fprintf(stderr, "house-escape: %s\n", error.c_str());
          return 2;
        }
        // The label keeps the file name alone: "a/b/walk.txt" has its last slash at index 3, so
        // the text from index 4 is used. Without a slash, npos + 1 wraps to 0 and the whole path
        // stays.
        runner->AddScript(std::move(script), "script " + path.substr(path.find_last_of('/') + 1));
      }
      // The autoplay plays in turn with the scripts, in the round's mode and scheme.
      runner->AddSegmentKind("autoplay", [&world](uint64_t seed, bool mobile) {
        return std::make_unique<App::Autoplay::AutoplaySegment>(world, seed, mobile);
      });
      // 216000 steps of 1/60 s are one hour. This changes opt itself, because the runners below
      // read the frame count from there.
      if (opt.frames < 0) opt.frames = 216000;
    } else {
      // The value is present here: the outer condition held and opt.soak is false.
      runner->StartRandomInput(*opt.randomInput, opt.mobile);
    }
  }
  // Loaded after the systems, settings and runner are in place, so they are there from the scene's
  // first frame.
  if (!world.LoadScene(scene)) {
    std::fprintf(stderr, "house-escape: cannot start: %s\n", world.LastError().c_str());
    return 1;
  }

  int rc = 0;
  if (!opt.autoplay.empty()) {
    // It plays to the end of the game, not to a number of frames.
    App::Autoplay::Autoplay::Route route{};
    App::Autoplay::Autoplay::ParseRoute(opt.autoplay, route);
    const auto t0 = std::chrono::steady_clock::now();
    // Declared out here because the windowed branch creates it inside a callback, while the status
    // and stop callbacks and the summary below use it too. They test for null, since they may run
    // before it exists or without it ever being made.
    std::unique_ptr<App::Autoplay::Autoplay> autoplay;
    bool stopped = false;
    if (opt.headless) {
      // The empty FrameRunner marks the run without a window; the windowed branch passes in the
      // one it receives.
      autoplay = std::make_unique<App::Autoplay::Autoplay>(world, route, opt.mode, App::Autoplay::RoutePlayer::FrameRunner{},
                                                           opt.mobile);
      autoplay->Run();
    } else {
      rc = App::RunWindowedPlayer(
          opt, world,
          [&](App::Autoplay::RoutePlayer::FrameRunner run) {
            autoplay = std::make_unique<App::Autoplay::Autoplay>(world, route, opt.mode, std::move(run), opt.mobile);
            autoplay->Run();
          },
          [&] { return autoplay ? "autoplay: " + autoplay->Doing() : std::string(); },
          [&] {
            // Remembered so that a run stopped from the window keeps exit code 0 instead of
            // counting as a failed escape.
            stopped = true;
            if (autoplay) autoplay->Player().RequestStop();
          });
    }
    const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (autoplay)
      std::printf("%s simulated=%.3fs wall=%.0fms\n", autoplay->Summary().c_str(), world.GetTime().GameTime(), wallMs);
    // A window's run ended by --frames or by closing is a demo, not a loss.
    if (rc == 0 && !stopped) rc = autoplay && autoplay->Escaped() ? 0 : 3;
  } else {
    // The runner, if any, was set up earlier and belongs to the world, so soak and random input
    // also play through these two calls.
    rc = opt.headless ? RunHeadless(opt, world, input) : App::RunWindowed(opt, world, !qualityChosen);
  }
  // Taken only after a successful run: an autoplay that returned 3 leaves no picture.
  if (rc == 0 && opt.headless && !opt.screenshotFile.empty() &&
      !App::WriteHeadlessScreenshot(world, opt.screenshotFile, error)) {
    std::fprintf(stderr, "house-escape: screenshot: %s\n", error.c_str());
    rc = 1;
  }

  // Printed whatever rc is, so a failed run still gives its summary. Only a soak reports memory.
  if (runner) {
    if (opt.soak) runner->ReportMemory("end");
    std::printf("%s\n", runner->Summary().c_str());
  }
  // Skipped once anything before it has failed, a screenshot included, so the first error decides
  // the exit code.
  if (rc == 0 && !opt.mapFile.empty() && !App::MapWriter::Write(world, opt.mapFile, error)) {
    std::fprintf(stderr, "house-escape: map: %s\n", error.c_str());
    rc = 1;
  }

  // The report and the scene dump ignore rc, so the final state can be examined after a lost or
  // failed run as well.
  if (opt.report) std::printf("%s\n", App::GameReport(world).c_str());
  if (!opt.dumpFile.empty()) {
    std::ofstream out(opt.dumpFile);
    out << Platform::SceneFile::WriteScene(world, world.GetScene());
    // One test covers both a file that would not open and a write that failed, since either leaves
    // the stream in a failed state. The return replaces an earlier rc, such as 3, with 1.
    if (!out) {
      std::fprintf(stderr, "house-escape: cannot write %s\n", opt.dumpFile.c_str());
      return 1;
    }
  }
  return rc;
}
