// The command line: arguments are the input split at NUL bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/app_options.h"

// Splits the input into arguments behind a fixed program name, gives them to ParseOptions, and
// traps when a refusal has an empty or multi-line message or an accepted width is outside the
// window limits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args{"house-escape"};
  std::string cur;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(cur);
      cur.clear();
    } else {
      cur += static_cast<char>(data[i]);
    }
  }
  if (!cur.empty()) args.push_back(cur);
  std::vector<char*> argv;
  // These pointers reach into args, so args must not change from here on.
  for (auto& a : args) argv.push_back(a.data());
  App::AppOptions o;
  std::string error;
  bool ok = App::ParseOptions(static_cast<int>(argv.size()), argv.data(), o, error);
  if (!ok && (error.empty() || error.find('\n') != std::string::npos)) __builtin_trap();
  if (ok && (o.width < App::kMinWindowSize || o.width > App::kMaxWindowSize)) __builtin_trap();
  return 0;
}
