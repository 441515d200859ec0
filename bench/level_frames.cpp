// The real level headless, one frame at a time on the main thread (no GL): the median, the
// 99th percentile and the longest frame, and the frame where the longest one happened, over
// a run as long as the player's first minute (day intro, patrol, the catch and restart), and
// how many of those frames laid the UI out.
// Prints figures only; nothing here fails on a slow machine.
//   bench_level_frames [frames] [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/game_types.h"
#include "platform/audio/audio_clip_library.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3600;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  Com::Vostrane::RegisterGameTypes();
  for (int run = 0; run < runs; ++run) {
    Platform::WorldOptions wo;
    wo.seeded = true;
    wo.seed = 7;
    Platform::World world(wo);
    const auto load0 = std::chrono::steady_clock::now();
    if (!world.LoadScene("01_Level")) {
      std::fprintf(stderr, "bench_level_frames: %s\n", world.LastError().c_str());
      return 1;
    }
    const double loadMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - load0).count();
    // Headless frames run a thousand times faster than play: give the sound worker the head
    // start it has in a real game's day intro, so the figures show the frames, not the wait.
    const auto wait0 = std::chrono::steady_clock::now();
    const Platform::AudioClipLibrary& clips = Platform::AudioClipLibrary::Of(world.Assets());
    clips.Preload();
    clips.WaitForPreload();
    const double soundsMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wait0).count();
    const Platform::UiSystem* ui = world.GetSystem<Platform::UiSystem>();
    const int layouts0 = ui ? ui->LayoutCount() : 0;
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    int longestAt = 0;
    for (int i = 0; i < frames; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      world.Step(1.0f / 60.0f);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      if (ms.back() > ms[static_cast<size_t>(longestAt)]) longestAt = i;
    }
    const double longest = ms[static_cast<size_t>(longestAt)];
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; };
    std::printf("level headless run %d: frames=%d load=%.1fms sounds-wait=%.0fms median=%.3fms p99=%.3fms longest=%.2fms (frame %d) "
                "ui-layouts=%d\n",
                run + 1, frames, loadMs, soundsMs, at(0.5), at(0.99), longest, longestAt,
                (ui ? ui->LayoutCount() : 0) - layouts0);
  }
  return 0;
}
