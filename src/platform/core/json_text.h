// Text files and JSON documents for the platform's file readers, with the place of a fault.
// Internal to src/platform: it includes the JSON library, so no game header may include it.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace Platform::JsonText {

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path);
// Throws LoadError "label:line:column: malformed JSON: ..." on a syntax error.
nlohmann::json Parse(const std::string& text, const std::string& label);

}  // namespace Platform::JsonText
