// Input scripts (--replay): any text is refused with a message or read; reading frames never
// faults.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Platform::InputScript script;
  std::string error;
  std::string text(reinterpret_cast<const char*>(data), size);
  if (script.Parse(text, "fuzz.jsonl", error)) {
    Platform::InputFrame f;
    long long n = script.Length();
    for (long long frame : {0LL, 1LL, n / 2, n - 1, n}) script.FrameAt(frame, f);
  } else if (error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
  return 0;
}
