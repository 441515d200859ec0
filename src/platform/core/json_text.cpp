#include "platform/core/json_text.h"

#include <fstream>
#include <sstream>

#include "platform/core/load_error.h"
#include "platform/core/scene_file.h"

namespace Platform::JsonText {

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

nlohmann::json Parse(const std::string& text, const std::string& label) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    int line = 1, col = 1;
    SceneFile::LineColumn(text, e.byte > 0 ? e.byte - 1 : 0, line, col);
    std::string what = e.what();
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    throw LoadError(label + ":" + std::to_string(line) + ":" + std::to_string(col) + ": malformed JSON: " + what);
  }
}

}  // namespace Platform::JsonText
