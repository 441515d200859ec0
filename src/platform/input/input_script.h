// InputScript: the text format of a headless run's input, read by --replay and written by
// --record (docs/input-scripts.md). One JSON object per line; "frame" says when it happens and
// "for" how many frames it lasts, so a held key or a drag is one line. Blank lines and lines
// starting with # or // are comments.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/input/input_frame.h"

namespace Platform {

struct InputScriptHeader {
  int screenWidth = 0, screenHeight = 0;  // 0: not given
  std::optional<bool> mobile;
};

class InputScript {
 public:
  // False with "label:line: message" in `error`.
  bool Parse(const std::string& text, const std::string& label, std::string& error);
  bool LoadFile(const std::string& path, std::string& error);

  // The input of frame `frame` (0 is the first frame stepped), or null when nothing happens.
  const InputFrame* FrameAt(long long frame) const;
  // One past the last frame that has input.
  long long Length() const { return frames_.empty() ? 0 : frames_.rbegin()->first + 1; }
  const InputScriptHeader& Header() const { return header_; }

  // The recording side: one line each, newline included.
  static void AppendHeader(std::string& out, const InputScriptHeader& header);
  static void AppendFrame(std::string& out, long long frame, const InputFrame& input);

 private:
  std::map<long long, InputFrame> frames_;
  InputScriptHeader header_;
};

}  // namespace Platform
