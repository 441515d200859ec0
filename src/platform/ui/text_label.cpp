/*
 * Turns a label's tagged string into a flat list of styled characters, one per decoded code point,
 * and keeps it until an input changes. Styled() compares the label's fields with the copies saved
 * at the last parse and calls ParseRichText only when one differs. The parser feeds colour tags to
 * ParseColor and everything it shows to DecodeUtf8. The label's own colour takes no part:
 * characters outside a colour tag come out white with tinted false, so recolouring a label needs
 * no new parse.
 */
#include "platform/ui/text_label.h"

#include <cstdlib>
#include <cstring>

#include "platform/core/fields.h"

namespace Platform {

namespace {

// Indexed by the enum's value, here and in Fields, so the order must match TextAlignment.
constexpr const char* kAlignNames[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                       "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};

bool ParseColor(const std::string& s, Color& out) {
  struct Named {
    const char* name;
    Color c;
  };
  static const Named kNamed[] = {{"white", Color::White()}, {"black", Color::Black()}, {"red", Color::Red()},
                                 {"green", {0, 0.5f, 0, 1}},  {"blue", {0, 0, 1, 1}},  {"yellow", {1, 1, 0, 1}},
                                 {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
                                 {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"cyan", {0, 1, 1, 1}}, {"magenta", {1, 0, 1, 1}}};
  for (const Named& n : kNamed)
    if (s == n.name) {
      out = n.c;
      return true;
    }
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  // Checked digit by digit because strtoul would accept a sign or leading spaces and stop quietly
  // at a bad character.
  for (size_t i = 1; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  unsigned long v = std::strtoul(s.c_str() + 1, nullptr, 16);
  // Six digits get an opaque alpha byte so both forms share the shifts below: ff8000 becomes
  // ff8000ff.
  if (s.size() == 7) v = (v << 8) | 0xff;
  out = Color(((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f);
  return true;
}

// Decodes one UTF-8 sequence at text[i]; a broken byte reads as U+FFFD.
uint32_t DecodeUtf8(const std::string& text, size_t& i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  // The lead byte's top bits give the number of continuation bytes: 0xE2 >> 4 is 14, so two
  // follow. A stray continuation byte matches no case and gives -1.
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
    ++i;
    return 0xFFFD;
  }
  uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1f) : extra == 2 ? (c & 0x0f) : (c & 0x07);
  for (int k = 1; k <= extra; ++k) {
    unsigned char n = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
    // Skips only the lead byte, so the byte that broke the sequence is decoded afresh on the next
    // call.
    if ((n >> 6) != 2) {
      ++i;
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (n & 0x3f);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

}  // namespace

const char* TextAlignmentName(TextAlignment a) { return kAlignNames[static_cast<int>(a)]; }

void ParseRichText(const std::string& text, float baseSize, bool baseBold, bool rich, std::vector<StyledChar>& out) {
  out.clear();
  // Small fixed stacks: nesting deeper than this shows the tags as text.
  int boldDepth = 0, sizeDepth = 0, colorDepth = 0;
  float sizes[16];
  Color colors[16];
  // Slot 0 holds the base style and is never popped, which leaves 15 slots for nested tags.
  sizes[0] = baseSize;
  colors[0] = Color::White();
  size_t i = 0;
  while (i < text.size()) {
    if (rich && text[i] == '<') {
      size_t close = text.find('>', i);
      if (close != std::string::npos) {
        std::string tag = text.substr(i + 1, close - i - 1);
        bool handled = true;
        if (tag == "b") {
          ++boldDepth;
        } else if (tag == "/b" && boldDepth > 0) {
          --boldDepth;
        } else if (tag == "i" || tag == "/i") {
          // No italic face: the tag is dropped and the text stays upright.
        } else if (tag.rfind("size=", 0) == 0 && sizeDepth < 15) {
          char* end = nullptr;
          float s = std::strtof(tag.c_str() + 5, &end);
          // The whole value must be a positive number; "size=20px" stops at 'p' and is shown as
          // text.
          if (end && *end == '\0' && s > 0) sizes[++sizeDepth] = s;
          else handled = false;
        } else if (tag == "/size" && sizeDepth > 0) {
          --sizeDepth;
        } else if (tag.rfind("color=", 0) == 0 && colorDepth < 15) {
          std::string value = tag.substr(6);
          // The length test keeps a lone quote from counting as both the opening and the closing
          // one.
          if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
          Color c;
          if (ParseColor(value, c)) colors[++colorDepth] = c;
          else handled = false;
        } else if (tag == "/color" && colorDepth > 0) {
          --colorDepth;
        } else {
          // Also reached by a closing tag with nothing open, so a stray "</b>" is displayed.
          handled = false;
        }
        if (handled) {
          i = close + 1;
          continue;
        }
      }
    }
    // A rejected tag emits just its '<', and scanning resumes right after it. In "<x<b>" the first
    // try reads "x<b" and fails, yet the inner "<b>" still turns bold on.
    StyledChar ch;
    ch.codepoint = DecodeUtf8(text, i);
    ch.bold = baseBold || boldDepth > 0;
    ch.size = sizes[sizeDepth];
    ch.color = colors[colorDepth];
    ch.tinted = colorDepth > 0;
    out.push_back(ch);
  }
}

void TextLabel::Fields(FieldVisitor& v) {
  v("text", text_);
  v("color", color_);
  v("fontSize", fontSize_);
  v.Choice("alignment", alignment_,
           {{kAlignNames[0], TextAlignment(0)}, {kAlignNames[1], TextAlignment(1)}, {kAlignNames[2], TextAlignment(2)},
            {kAlignNames[3], TextAlignment(3)}, {kAlignNames[4], TextAlignment(4)}, {kAlignNames[5], TextAlignment(5)},
            {kAlignNames[6], TextAlignment(6)}, {kAlignNames[7], TextAlignment(7)}, {kAlignNames[8], TextAlignment(8)}});
  v("bold", bold_);
  v("raycastTarget", raycastTarget_);
  v("richText", richText_);
  v("lineSpacing", lineSpacing_);
}

const std::vector<StyledChar>& TextLabel::Styled() const {
  // The string comparison comes last, so it is skipped when a cheaper field already differs. A
  // later reparse refills the same vector, so callers should not hold on to its elements.
  if (styledSize_ != fontSize_ || styledBold_ != bold_ || styledRich_ != richText_ || styledText_ != text_) {
    ParseRichText(text_, static_cast<float>(fontSize_), bold_, richText_, styled_);
    styledText_ = text_;
    styledSize_ = fontSize_;
    styledBold_ = bold_;
    styledRich_ = richText_;
  }
  return styled_;
}

}  // namespace Platform
