/*
 * Reads regular files whole and parses JSON text, turning faults into a LoadError that carries
 * line and column. Parse checks the nesting first, then lets the library drive Builder, which
 * fills the document and keeps the first fault. Throw turns the byte offset of a fault into a
 * place. The number helpers throw nothing for a bad value: they return false and leave the message
 * to the caller.
 */
#include "platform/core/json_text.h"

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/core/load_error.h"
#include "platform/core/scene_file.h"

namespace Platform::JsonText {

using Json = nlohmann::json;

namespace {

// Builds the document through the library's own DOM builder, but keeps the place and text of
// the first fault instead of throwing, so overflowing numbers get a line and column too.
class Builder {
 public:
  // The false turns off the DOM builder's own exceptions. dom_ writes straight into root, so root
  // must outlive the Builder.
  explicit Builder(Json& root) : dom_(root, false) {}
  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const std::string& s) { return dom_.number_float(v, s); }
  bool string(std::string& v) { return dom_.string(v); }
  bool binary(Json::binary_t& v) { return dom_.binary(v); }
  bool start_object(std::size_t n) { return dom_.start_object(n); }
  bool key(std::string& k) { return dom_.key(k); }
  bool end_object() { return dom_.end_object(); }
  bool start_array(std::size_t n) { return dom_.start_array(n); }
  bool end_array() { return dom_.end_array(); }
  // Returning false makes sax_parse stop, so nothing after the first fault is read.
  bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& e) {
    failed = true;
    errorByte = byte;
    what = e.what();
    return false;
  }

  bool failed = false;
  std::size_t errorByte = 0;
  std::string what;

 private:
  nlohmann::detail::json_sax_dom_parser<Json> dom_;
};

// Offset of the first bracket that opens level kMaxDepth + 1, or npos.
size_t TooDeepAt(const std::string& text) {
  // A plain scan that only counts brackets; mismatched ones are left for the parser to refuse.
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Skip the escaped character, or the quote in \" would end the string early and brackets
      // inside it would count.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      // With a limit of 64, the 64th nested bracket passes and the offset of the 65th is returned.
      if (++depth > kMaxDepth) return i;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return std::string::npos;
}

[[noreturn]] void Throw(const std::string& text, const std::string& label, size_t offset, const std::string& what) {
  int line = 1, col = 1;
  SceneFile::LineColumn(text, offset, line, col);
  throw LoadError(label + ":" + std::to_string(line) + ":" + std::to_string(col) + ": malformed JSON: " + what,
                  LoadPlace{label, line, col, 0, ""});
}

}  // namespace

std::optional<std::string> ReadFile(const std::string& path) {
  // A FIFO or device in a file's place would block or never end: only regular files are read.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  // An empty file sets the fail bit on ss, not on in, so it comes back as an empty string and not
  // as nullopt.
  if (in.bad()) return std::nullopt;
  return ss.str();
}

Json Parse(const std::string& text, const std::string& label) {
  if (size_t deep = TooDeepAt(text); deep != std::string::npos)
    Throw(text, label, deep, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
  Json root;
  Builder builder(root);
  try {
    Json::sax_parse(text, &builder);
  } catch (const Json::exception& e) {
    // An exception that did not go through Builder brings no byte offset, so the start of the text
    // is given as the place.
    Throw(text, label, 0, e.what());
  }
  if (builder.failed) {
    std::string what = builder.what;
    // Throw adds its own place, so the library's prefix is cut: "[json.exception.out_of_range.406]
    // number overflow ..." becomes "number overflow ...".
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    else if (auto q = what.find("] "); q != std::string::npos) what = what.substr(q + 2);
    // The library counts bytes from 1 and LineColumn gets an offset from 0, so byte 5 becomes 4. A
    // zero is kept, as subtracting would wrap around.
    Throw(text, label, builder.errorByte > 0 ? builder.errorByte - 1 : 0, what);
  }
  return root;
}

bool ToFloat(const Json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  // Compared as a double before narrowing: 1e39 is a valid double but beyond float range. On
  // refusal out is left untouched.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}

bool ToInt(const Json& j, int64_t lo, int64_t hi, int64_t& out) {
  // Must come before is_number_integer, which is also true for unsigned values; those above the
  // int64_t maximum would turn negative in the cast.
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    out = static_cast<int64_t>(u);
  } else if (j.is_number_integer()) {
    out = j.get<int64_t>();
  } else if (j.is_number_float()) {
    // 3.0 is accepted and 3.5 is not. The 9.2e18 limit lies just below 2^63, so the cast stays
    // defined even when hi is the int64_t maximum.
    double d = j.get<double>();
    // Bounds as doubles first: converting an out-of-range double is undefined.
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) >= 9.2e18 || d < static_cast<double>(lo) ||
        d > static_cast<double>(hi))
      return false;
    out = static_cast<int64_t>(d);
  } else {
    return false;
  }
  // out is already written here, so it can hold an out-of-range value when the result is false.
  return out >= lo && out <= hi;
}

std::string RangeText(int64_t lo, int64_t hi) {
  return "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

}  // namespace Platform::JsonText
