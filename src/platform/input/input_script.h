// InputScript: the text format of a headless run's input, read by --replay and written by
// --record (docs/input-scripts.md). One JSON object per line; "frame" says when it happens and
// "for" how many frames it lasts, so a held key or a drag is one line. Blank lines and lines
// starting with # or // are comments.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/load_error.h"
#include "platform/input/input_frame.h"

namespace Platform {

struct InputScriptHeader {
  int screenWidth = 0, screenHeight = 0;  // 0: not given
  std::optional<bool> mobile;
  // The world's random seed when the recording began; a replay seeds the world with it.
  std::optional<uint64_t> seed;
};

class InputScript {
 public:
  // False with "label:line: message" in `error`.
  bool Parse(const std::string& text, const std::string& label, std::string& error);
  bool LoadFile(const std::string& path, std::string& error);
  // The file and line of the last refusal, in parts.
  const LoadPlace& ErrorPlace() const { return errorPlace_; }
  // Names "axis" lines may use; unset: any name (the axes are not known yet).
  void SetKnownAxes(std::set<std::string> names) { knownAxes_ = std::move(names); }

  // Fills `out` with the input of frame `frame` (0 is the first frame stepped); false (and
  // `out` cleared) when nothing happens in it.
  bool FrameAt(long long frame, InputFrame& out) const;
  // One past the last frame the script covers: the latest line's frame plus its "for", or the
  // frame after a held key's release.
  long long Length() const { return length_; }
  const InputScriptHeader& Header() const { return header_; }

  // The recording side: one line each, newline included.
  static void AppendHeader(std::string& out, const InputScriptHeader& header);
  static void AppendFrame(std::string& out, long long frame, const InputFrame& input);

 private:
  // Input lasting several frames ("for" over 1) is kept as a span, not copied into each frame.
  struct Span {
    enum class Kind { MouseDelta, MouseMove, Axis, Drag };
    long long begin = 0, end = 0;  // [begin, end)
    Kind kind = Kind::MouseDelta;
    Vec2 value;
    std::string axis;
    int finger = 0;
  };

  std::map<long long, InputFrame> frames_;
  std::vector<Span> spans_;
  long long length_ = 0;
  InputScriptHeader header_;
  std::optional<std::set<std::string>> knownAxes_;
  LoadPlace errorPlace_;
};

}  // namespace Platform
