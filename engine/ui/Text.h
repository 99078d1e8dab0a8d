#pragma once
// A text in a rect, drawn with SDL_ttf faces (DejaVu by default). Aligned by
// a TextAnchor, wrapped at the rect's width or left to overflow, cut at its
// height or left to overflow, optionally shrunk or grown to fit (best fit).
// Rich text: <b>, <i>, <size=N>, <color=#RRGGBB[AA]> (or a colour name) and
// their closers; unknown or unbalanced tags show as typed. "&lt;", "&gt;" and
// "&amp;" show '<', '>' and '&', so escaped untrusted text can never open a
// tag. With localizationKey set, the text is the localised text of that key.
// Layout is cached and redone only when the text, its settings, the rect's
// size or the canvas scale change; glyphs are rasterised once per face size.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

class Text : public Graphic {
 public:
  std::string text;
  std::string localizationKey;
  std::string font = "DejaVuSans";
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1;
  bool supportRichText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  Text() { raycastTarget = false; }

  // The text as shown (the localised one when keyed).
  std::string shownText() const;
  // Sizes for layout: the unwrapped width, and the height at the rect's width.
  float preferredWidth() const override;
  float preferredHeight() const override;
  // Lines of the current layout; the font size best fit chose.
  int lineCount();
  int fontSizeUsed();
  // Characters of the current layout that are drawn (tags and cut lines excluded).
  std::string visibleText();
  void Populate(UIMesh& mesh) override;

  // Layouts computed over the run (tests and benchmarks read it).
  static int64_t layoutsBuilt();
  // Times the text was parsed and broken into lines.
  static int64_t lineBreaksBuilt();
  // "<" and the like, written so the text shows literally in rich text.
  static std::string Escape(const std::string& s);

  static void Describe(Fields<Text> f);

 private:
  struct Quad {
    Vec2 lo, hi, uvLo, uvHi;
    Texture* atlas = nullptr;
    bool hasColor = false;
    Color color;
  };
  struct Layout {
    std::vector<Quad> quads;
    std::vector<uint32_t> visible;
    int lines = 0;
    int sizeUsed = 0;
    float width = 0, height = 0;
    bool fits = true;
  };
  struct Key {
    std::string text;
    std::string font;
    int fontSize = 0, style = 0, align = 0, hwrap = 0, vwrap = 0, bmin = 0, bmax = 0;
    float lineSpacing = 0, width = 0, height = 0, scale = 0;
    bool rich = false, best = false;
    bool operator==(const Key&) const = default;
  };
  // Characters and line breaks of the last layout: they don't depend on the
  // rect's height, so measuring a height and then drawing at it parse and
  // break the text once.
  struct Broken;
  std::shared_ptr<const Broken> BreakLines(const Key& k, int size) const;
  Key CurrentKey(float width, float height) const;
  void Build(Layout& out, const Key& k, int size, bool emit) const;
  const Layout& Current();
  float Scale() const;

  Key key_;
  Layout layout_;
  bool valid_ = false;
  mutable Key measureKey_;
  mutable float measuredW_ = 0, measuredH_ = 0;
  mutable bool measureValid_ = false;
  mutable std::shared_ptr<const Broken> broken_;
};

}  // namespace engine
