#include "app/script_play.h"

namespace App {

bool ScriptPlay::NextFrame(Platform::World&, Platform::InputFrame& out) {
  if (frame_ >= script_.Length()) return false;
  script_.FrameAt(frame_++, out);
  // Recorded frames carry their real time; a segment plays at the runner's pace.
  out.deltaTime = 0;
  held_.Observe(out);
  return true;
}

void ScriptPlay::Release(Platform::InputFrame& out) {
  held_.ReleaseAll(out);
  held_.Observe(out);
}

}  // namespace App
