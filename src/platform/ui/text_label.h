// TextLabel: rich text in a rectangle (DejaVu Sans, bold face for <b>): tags <b>, </b>,
// <color=#rrggbb[aa]> or a colour name, </color>, <size=N>, </size>; anything else shows as
// written. Words wrap at the rectangle's width; alignment places the block in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/tween_targets.h"
#include "platform/ui/ui_change.h"

namespace Platform {

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

// One character of parsed rich text with its style.
struct StyledChar {
  uint32_t codepoint = 0;
  bool bold = false;
  float size = 14;
  Color color;
  bool tinted = false;  // colour from a tag (its alpha is multiplied by the label's)
};

class TextLabel final : public Component, public ColorTarget {
 public:
  void Fields(FieldVisitor& v) override;
  void OnEnable() override { MarkUiChanged(*this); }
  void OnDisable() override { MarkUiChanged(*this); }

  const std::string& Text() const { return text_; }
  void SetText(const std::string& t) { SetUiField(*this, text_, t); }
  Color GetColor() const override { return color_; }
  void SetColor(Color c) override { SetUiField(*this, color_, c); }
  int FontSize() const { return fontSize_; }
  void SetFontSize(int s) { SetUiField(*this, fontSize_, s); }
  bool Bold() const { return bold_; }
  void SetBold(bool b) { SetUiField(*this, bold_, b); }
  TextAlignment Alignment() const { return alignment_; }
  void SetAlignment(TextAlignment a) { SetUiField(*this, alignment_, a); }
  bool RaycastTarget() const { return raycastTarget_; }
  bool RichText() const { return richText_; }
  float LineSpacing() const { return lineSpacing_; }

  // The text parsed into styled characters; cached until the text or the base style changes.
  const std::vector<StyledChar>& Styled() const;

 private:
  std::string text_;
  Color color_ = Color::White();
  int fontSize_ = 24;
  TextAlignment alignment_ = TextAlignment::UpperLeft;
  bool bold_ = false;
  bool raycastTarget_ = false;
  bool richText_ = true;
  float lineSpacing_ = 1;

  mutable std::vector<StyledChar> styled_;
  mutable std::string styledText_;
  mutable int styledSize_ = -1;
  mutable bool styledBold_ = false;
  mutable bool styledRich_ = true;
};

// Parses rich text into `out` (cleared first).
void ParseRichText(const std::string& text, float baseSize, bool baseBold, bool rich, std::vector<StyledChar>& out);
const char* TextAlignmentName(TextAlignment a);

}  // namespace Platform
