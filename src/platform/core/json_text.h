// Text files and JSON documents for the platform's file readers, with the place of a fault.
// Internal to src/platform: it includes the JSON library, so no game header may include it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace Platform::JsonText {

// Deeper documents are refused: readers and writers recurse once per level.
inline constexpr int kMaxDepth = 64;

// The whole file, or nothing when it cannot be read (missing, unreadable, not a regular file).
std::optional<std::string> ReadFile(const std::string& path);
// Throws LoadError "label:line:column: malformed JSON: ..." on a syntax error, a number beyond
// double range or nesting deeper than kMaxDepth.
nlohmann::json Parse(const std::string& text, const std::string& label);

// A JSON number as a finite float; false when it is not a number or beyond float range.
bool ToFloat(const nlohmann::json& j, float& out);
// A JSON whole number within [lo, hi] (a float with no fraction counts); false otherwise.
bool ToInt(const nlohmann::json& j, int64_t lo, int64_t hi, int64_t& out);
// "expected a whole number from lo to hi" style range text for messages.
std::string RangeText(int64_t lo, int64_t hi);

}  // namespace Platform::JsonText
