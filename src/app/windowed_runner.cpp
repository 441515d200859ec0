#include "app/windowed_runner.h"

#include "app/quality_choice.h"
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/world.h"
#include "platform/device/application.h"
#include "platform/ui/ui_system.h"
#include "platform/input/input_system.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/render_system.h"
#include "platform/render/render_window.h"

namespace App {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultFrameRate = 60;

// Seconds since this process was started, from the kernel's start time (clock ticks since
// boot, field 22 of /proc/self/stat); negative where that cannot be read.
double SecondsSinceProcessStart() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');  // the command name may hold spaces
  if (close == std::string::npos) return -1;
  size_t pos = close + 2;
  for (int field = 3; field < 22 && pos != std::string::npos; ++field) pos = stat.find(' ', pos) + 1;
  timespec now{};
  if (pos == 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  const double started = std::strtod(stat.c_str() + pos, nullptr) / static_cast<double>(sysconf(_SC_CLK_TCK));
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9 - started;
}

// This thread's CPU seconds: a frame's own work, without the waits for the rasterizer's threads.
double ThreadCpuSeconds() {
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// The main thread's own CPU per frame (frame `first` onwards), and its summary line.
struct MainThreadFrames {
  long long first = 1;
  std::vector<double> ms;
  long long loadsOver4 = 0;  // frames over 4 ms that loaded a scene, or started the one loaded
  bool loadedBefore = false;
  void Add(long long frame, double cpuMs, bool loaded) {
    if (frame >= first) {
      ms.push_back(cpuMs);
      if (cpuMs > 4.0 && (loaded || loadedBefore)) ++loadsOver4;
    }
    loadedBefore = loaded;
  }
  void Print(const char* which) const {
    if (ms.empty()) return;
    const auto longest = std::max_element(ms.begin(), ms.end());
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const long long over4 = std::count_if(sorted.begin(), sorted.end(), [](double v) { return v > 4.0; });
    std::printf("main thread: median=%.2fms p99=%.2fms longest=%.2fms (frame %lld) over-4ms=%lld of %zu %s frames, "
                "%lld of them loading a scene or the first of one (CPU per frame)\n",
                sorted[sorted.size() / 2], sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)], *longest,
                first + (longest - ms.begin()), over4, sorted.size(), which, loadsOver4);
  }
};

// The game's window with the renderer drawing into it; null, with the reason printed, when
// either cannot start.
std::unique_ptr<Platform::RenderWindow> OpenGameWindow(const AppOptions& o, Platform::World& world) {
  std::string error;
  auto window = Platform::RenderWindow::Open("House Escape", o.width, o.height, error);
  if (!window) {
    std::fprintf(stderr, "house-escape: cannot open a window: %s\n", error.c_str());
    return nullptr;
  }
  world.GetDevice().SetScreenSize(window->DrawableWidth(), window->DrawableHeight());
  auto& renderer = world.GetOrAddSystem<Platform::RenderSystem>();
  if (!renderer.InitializeGl(error)) {
    std::fprintf(stderr, "house-escape: cannot start the renderer: %s\n", error.c_str());
    return nullptr;
  }
  renderer.SetPresentToWindow(true);
  return window;
}

// The GL calls go to a thread of their own, so the main thread steps the next frame while the
// rasterizer's vertex work and the swap run there.
void StartRenderThread(Platform::RenderWindow& window, Platform::RenderSystem& renderer) {
  Platform::RenderWindow* w = &window;
  w->ReleaseCurrent();
  renderer.StartRenderThread([w] { w->MakeCurrent(); }, [w] { w->LeaveThread(); }, [w] { w->Swap(); });
}

// `settle`: the frames left out of the figures of a frame's time (shaders, first uploads).
void PrintRenderThread(Platform::RenderSystem& renderer, long long frames, long long settle) {
  if (frames <= 0 || !renderer.RenderThreadRunning()) return;
  renderer.Finish();  // the last frame's time is written by the render thread
  std::printf("render thread: %.2fms CPU per frame (the GL calls, with the rasterizer's vertex work)\n",
              renderer.RenderThreadCpuMs() / static_cast<double>(frames));
  const std::vector<float>& all = renderer.RenderThreadFrameMs();
  if (static_cast<long long>(all.size()) <= settle) return;
  std::vector<float> t(all.begin() + settle, all.end());
  const auto longest = std::max_element(all.begin(), all.end());
  std::sort(t.begin(), t.end());
  const float median = t[t.size() / 2], p90 = t[t.size() * 9 / 10];
  // Paced to the display's rate, a frame rate shows only what is below it; this shows the room.
  std::printf("render thread: %.2fms a frame from hand-over to swap (median of %zu steady frames, p90 %.2fms): "
              "%.0f fps unpaced; longest %.1fms (frame %td)\n",
              median, t.size(), p90, median > 0 ? 1000.0 / median : 0.0, *longest, longest - all.begin() + 1);
}

}  // namespace

int RunWindowed(const AppOptions& o, Platform::World& world, bool probeQuality) {
  std::string error;
  auto window = OpenGameWindow(o, world);
  if (!window) return 1;
  auto& renderer = world.GetOrAddSystem<Platform::RenderSystem>();
  if (probeQuality) {
    const auto probeStart = Clock::now();
    const int level = QualityChoice::Probe([&](int lvl) {
      world.GetDevice().SetQualityLevel(lvl, true);
      const auto t0 = Clock::now();
      renderer.RenderProbeFrame();
      renderer.Finish();
      return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    });
    world.GetDevice().SetQualityLevel(level, true);
    QualityChoice::Remember(world.Settings(), level);
    std::printf("quality probe: \"%s\" in %.0f ms (stored as %s)\n", world.GetDevice().Quality().name.c_str(),
                std::chrono::duration<double, std::milli>(Clock::now() - probeStart).count(), QualityChoice::kKey);
  }
  renderer.SetPassTiming(o.passTimes);
  double passMs[4] = {0, 0, 0, 0};
  int lastLevel = world.GetDevice().QualityLevelIndex();
  auto& input = world.GetOrAddSystem<Platform::InputSystem>();
  // We pace frames ourselves; vsync on top would halve the rate on a slow frame.
  window->SetVsync(false);
  StartRenderThread(*window, renderer);

  const long long frames = o.frames;
  long long done = 0;
  // The scene may be drawn straight into the window: the shot is read before the swap.
  int shotResult = -1;  // -1 not taken, 0 failed, 1 written
  std::string shotError;
  double workSeconds = 0;
  const auto start = Clock::now();
  auto last = start;
  auto deadline = start;
  // Frames after the first second are the steady state: the first ones compile shaders and
  // build what the renderer keeps.
  constexpr long long kSettleFrames = 60;
  auto settled = start;
  // A replay without --frames ends at its last frame, as it does headless.
  const bool toReplayEnd = frames < 0 && input.Replaying();
  MainThreadFrames mainThread{kSettleFrames + 1, {}};
  while ((toReplayEnd ? !input.ReplayFinished() : frames < 0 || done < frames) && !world.QuitRequested()) {
    const auto now = Clock::now();
    const double cpuStart = ThreadCpuSeconds();
    float dt = done == 0 ? 1.0f / kDefaultFrameRate : std::chrono::duration<float>(now - last).count();
    // A replay runs on the recorded frame times, so it plays the game it was recorded from.
    if (const float recorded = input.NextReplayDeltaTime(); recorded > 0) dt = recorded;
    last = now;
    const Platform::Scene* scene = &world.GetScene();
    // The window's picture is gone once swapped, so the shot's frame keeps a copy. A replay's
    // last frame is known only after it, so each is kept.
    const bool shotFrame = !o.screenshotFile.empty() && (toReplayEnd || (frames >= 0 && done + 1 == frames));
    if (shotFrame) renderer.CaptureNextFrame();
    world.Step(dt);
    const bool lastFrame = toReplayEnd ? input.ReplayFinished() : frames >= 0 && done + 1 == frames;
    if (!o.screenshotFile.empty() && lastFrame)
      shotResult = renderer.WriteScreenshot(o.screenshotFile, shotError) ? 1 : 0;
    ++done;
    if (done == 1) {
      renderer.Finish();
      std::printf("first frame: %.0f ms after the process started\n", SecondsSinceProcessStart() * 1000.0);
    }
    if (o.passTimes)
      if (const Platform::RenderStats* s = renderer.Stats()) {
        passMs[0] += s->shadowMs;
        passMs[1] += s->sceneMs;
        passMs[2] += s->compositeMs;
        passMs[3] += s->uiMs;
      }
    // The player picked another level: it is the one to start with next time.
    if (world.GetDevice().QualityLevelIndex() != lastLevel) {
      lastLevel = world.GetDevice().QualityLevelIndex();
      QualityChoice::Remember(world.Settings(), lastLevel);
    }
    const auto worked = Clock::now();
    workSeconds += std::chrono::duration<double>(worked - now).count();
    if (done == kSettleFrames) settled = worked;
    mainThread.Add(done, (ThreadCpuSeconds() - cpuStart) * 1000.0, &world.GetScene() != scene);

    const int fps = Platform::Application::TargetFrameRate(world) > 0 ? Platform::Application::TargetFrameRate(world)
                                                                      : kDefaultFrameRate;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    deadline += period;
    // A long stall (loading, a debugger) resets the schedule instead of racing to catch up.
    if (worked > deadline + period) deadline = worked;
    std::this_thread::sleep_until(deadline);
  }
  const auto end = Clock::now();
  const double wall = std::chrono::duration<double>(end - start).count();
  const double steadyWall = std::chrono::duration<double>(end - settled).count();
  const long long steadyFrames = done - kSettleFrames;
  const Platform::RenderStats* stats = renderer.Stats();
  std::printf("windowed: scene=%s frames=%lld size=%dx%d driver=%s gl=\"%s\" fps=%.1f steady=%.1f "
              "work=%.2fms/frame (unpaced %.0f fps) quality=\"%s\" scene=%dx%d msaa=%d shadows=%s draws=%d triangles=%d "
              "unlit-by-shadow-light=%d\n",
              world.GetScene().Name().c_str(), done, world.GetDevice().ScreenWidth(), world.GetDevice().ScreenHeight(),
              window->VideoDriver().c_str(), renderer.GlDescription().c_str(), wall > 0 ? done / wall : 0.0,
              steadyFrames > 0 && steadyWall > 0 ? steadyFrames / steadyWall : 0.0,
              done ? workSeconds * 1000.0 / done : 0.0, workSeconds > 0 ? done / workSeconds : 0.0,
              world.GetDevice().Quality().name.c_str(),
              stats ? stats->sceneWidth : 0, stats ? stats->sceneHeight : 0, stats ? stats->samples : 0,
              stats && stats->shadows ? std::to_string(stats->shadowMapSize).c_str() : "off", stats ? stats->drawCalls : 0, stats ? stats->triangles : 0,
              stats ? stats->unlitByShadowLight : 0);

  mainThread.Print("steady");
  PrintRenderThread(renderer, done, kSettleFrames);
  if (o.passTimes && done > 0)
    std::printf("pass times: shadow=%.2fms scene=%.2fms composite=%.2fms ui=%.2fms (averages over %lld frames)\n",
                passMs[0] / done, passMs[1] / done, passMs[2] / done, passMs[3] / done, done);
  int rc = 0;
  if (!o.screenshotFile.empty()) {
    if (shotResult < 0) shotResult = renderer.WriteScreenshot(o.screenshotFile, shotError) ? 1 : 0;
    error = shotError;
    if (shotResult == 1) {
      std::printf("screenshot: %s\n", o.screenshotFile.c_str());
    } else {
      std::fprintf(stderr, "house-escape: screenshot: %s\n", error.c_str());
      rc = 1;
    }
  }
  renderer.SetPresentToWindow(false);
  renderer.ReleaseGl();
  return rc;
}

int RunWindowedPlayer(const AppOptions& o, Platform::World& world,
                      const std::function<void(std::function<void(Platform::World&)>)>& play,
                      const std::function<std::string()>& doing, const std::function<void()>& stop) {
  std::string error;
  auto window = OpenGameWindow(o, world);
  if (!window) return 1;
  auto& renderer = world.GetOrAddSystem<Platform::RenderSystem>();
  window->SetVsync(false);
  StartRenderThread(*window, renderer);
  long long done = 0;
  int shot = -1;
  bool stopped = false;
  auto deadline = Clock::now();
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / kDefaultFrameRate));
  MainThreadFrames mainThread;
  play([&](Platform::World& w) {
    const double cpuStart = ThreadCpuSeconds();
    const Platform::Scene* scene = &w.GetScene();
    // Set before the step: the frame's layout draws it (the renderer clears it again).
    if (auto* ui = w.GetSystem<Platform::UiSystem>()) ui->SetOverlayLines({doing()});
    const bool shotFrame = !o.screenshotFile.empty() && o.frames >= 0 && done + 1 == o.frames;
    if (shotFrame) renderer.CaptureNextFrame();
    w.Step(1.0f / kDefaultFrameRate);
    ++done;
    if (shotFrame) shot = renderer.WriteScreenshot(o.screenshotFile, error) ? 1 : 0;
    mainThread.Add(done, (ThreadCpuSeconds() - cpuStart) * 1000.0, &w.GetScene() != scene);
    deadline += period;
    const auto now = Clock::now();
    if (now > deadline + period) deadline = now;
    std::this_thread::sleep_until(deadline);
    if (!stopped && (w.QuitRequested() || (o.frames >= 0 && done >= o.frames))) {
      stopped = true;
      stop();
    }
  });
  // Scene loads included: those frames are long by design.
  mainThread.Print("played");
  PrintRenderThread(renderer, done, 0);
  int rc = 0;
  if (!o.screenshotFile.empty()) {
    if (shot < 0) shot = renderer.WriteScreenshot(o.screenshotFile, error) ? 1 : 0;
    if (shot == 1) {
      std::printf("screenshot: %s\n", o.screenshotFile.c_str());
    } else {
      std::fprintf(stderr, "house-escape: screenshot: %s\n", error.c_str());
      rc = 1;
    }
  }
  renderer.SetPresentToWindow(false);
  renderer.ReleaseGl();
  return rc;
}

bool WriteHeadlessScreenshot(Platform::World& world, const std::string& path, std::string& error) {
  auto context = Platform::OffscreenContext::Create(error);
  if (!context) return false;
  auto& renderer = world.GetOrAddSystem<Platform::RenderSystem>();
  if (!renderer.InitializeGl(error)) return false;
  renderer.RenderFrame();
  // The guide view's listing reaches the UI while a frame is drawn: lay out once more to show it.
  if (renderer.GuidesVisible())
    if (auto* ui = world.GetSystem<Platform::UiSystem>()) {
      ui->Layout();
      renderer.RenderFrame();
    }
  const bool ok = renderer.WriteScreenshot(path, error);
  renderer.ReleaseGl();
  if (ok) std::printf("screenshot: %s (offscreen)\n", path.c_str());
  return ok;
}

}  // namespace App
