/*
 * Turns a string into textured glyph quads inside a rect, and measures text for layout. Parse
 * splits the string into styled characters, BreakLines measures and wraps them, Build aligns the
 * lines and emits quads, and Populate adds colours and fills the mesh. Current rebuilds only when
 * a Key of the layout's inputs differs from the last one, and BreakLines keeps its latest result
 * so a new height or alignment doesn't wrap again. Glyphs are fetched at pixel size, so their
 * metrics are divided by the scale.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/locale/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"
#include "engine/ui/Utf8.h"

namespace engine {

TUMBLER_COMPONENT(Text);

namespace {
int64_t g_layouts = 0;
int64_t g_breaks = 0;

struct Ch {
  uint32_t cp;
  int style;
  int size;
  bool hasColor;
  Color color;
};

bool NamedColor(const std::string& n, Color& c) {
  static const std::pair<const char*, Color> names[] = {
      {"red", {1, 0, 0, 1}},        {"green", {0, 0.5f, 0, 1}},      {"blue", {0, 0, 1, 1}},
      {"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},         {"yellow", {1, 1, 0, 1}},
      {"orange", {1, 0.65f, 0, 1}}, {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"lime", {0, 1, 0, 1}},
      {"purple", {0.5f, 0, 0.5f, 1}}, {"brown", {0.65f, 0.16f, 0.16f, 1}}};
  for (auto& [name, col] : names)
    if (n == name) {
      c = col;
      return true;
    }
  return false;
}

// Splits rich text into styled characters; anything that isn't a known tag
// or entity stays literal.
void Parse(const std::string& s, bool rich, int baseSize, int baseStyle, std::vector<Ch>& out) {
  out.clear();
  // Open tags nest as stacks, so closing a size or colour returns to the enclosing one. A closing
  // tag with nothing open matches no branch and stays literal.
  std::vector<int> bold, italic, sizes;
  std::vector<Color> colors;
  auto current = [&](uint32_t cp) {
    int st = baseStyle;
    // Bits 1 and 2 stand for bold and italic. They are added to the base style, so closing a bold
    // tag doesn't undo a bold base.
    if (!bold.empty()) st |= 1;
    if (!italic.empty()) st |= 2;
    Ch c{cp, st, sizes.empty() ? baseSize : sizes.back(), !colors.empty(), colors.empty() ? Color{} : colors.back()};
    out.push_back(c);
  };
  for (size_t i = 0; i < s.size();) {
    if (rich && s[i] == '&') {
      static const std::pair<const char*, char> ents[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
      bool hit = false;
      for (auto& [e, ch] : ents) {
        size_t n = std::strlen(e);
        if (s.compare(i, n, e) == 0) {
          current(static_cast<uint32_t>(ch));
          i += n;
          hit = true;
          break;
        }
      }
      if (hit) continue;
    }
    if (rich && s[i] == '<') {
      size_t close = s.find('>', i + 1);
      if (close != std::string::npos && close - i <= 40) {
        std::string tag = s.substr(i + 1, close - i - 1);
        bool ok = true;
        if (tag == "b") bold.push_back(1);
        else if (tag == "i") italic.push_back(1);
        else if (tag == "/b" && !bold.empty()) bold.pop_back();
        else if (tag == "/i" && !italic.empty()) italic.pop_back();
        else if (tag == "/size" && !sizes.empty()) sizes.pop_back();
        else if (tag == "/color" && !colors.empty()) colors.pop_back();
        else if (tag.rfind("size=", 0) == 0) {
          std::string v = tag.substr(5);
          char* end = nullptr;
          long n = std::strtol(v.c_str(), &end, 10);
          // Whole numbers from 1 to 500 pass; 0 or 12px leaves the tag literal. The size is
          // absolute, so best fit changes only text outside size tags.
          ok = !v.empty() && end && *end == '\0' && n > 0 && n <= 500;
          if (ok) sizes.push_back(static_cast<int>(n));
        } else if (tag.rfind("color=", 0) == 0) {
          std::string v = tag.substr(6);
          if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
          Color c;
          ok = (v.size() == 7 || v.size() == 9) && v[0] == '#' ? Color::FromHex(v.c_str(), c) : NamedColor(v, c);
          if (ok) colors.push_back(c);
        } else {
          ok = false;
        }
        if (ok) {
          i = close + 1;
          continue;
        }
      }
    }
    current(utf8::Next(s, i));
  }
}

// A half-open range of characters: the newline that ended the line is outside it, trailing spaces
// are inside. Measures are in canvas units.
struct BrokenLine {
  size_t begin, end;
  float width, height, ascent;
};

// Remembers fonts by style and pixel size but not by family, so one instance must serve one family
// only. Size 14 at scale 1.5 asks for 21 pixels.
struct FontPick {
  Font* Get(const std::string& family, int style, int size, float scale) {
    int px = std::max(1, static_cast<int>(std::lround(size * scale)));
    for (auto& e : cache)
      if (e.style == style && e.px == px) return e.font;
    Font* f = Font::Get(family, static_cast<FontStyle>(style), px);
    cache.push_back({style, px, f});
    return f;
  }
  struct E {
    int style, px;
    Font* font;
  };
  std::vector<E> cache;
};
}  // namespace

void Text::Describe(Fields<Text> f) {
  Graphic::Describe(f);
  f("text", &Text::text)("localizationKey", &Text::localizationKey)("font", &Text::font)("fontSize", &Text::fontSize)(
      "fontStyle", &Text::fontStyle)("lineSpacing", &Text::lineSpacing)("supportRichText", &Text::supportRichText)(
      "alignment", &Text::alignment)("horizontalOverflow", &Text::horizontalOverflow)(
      "verticalOverflow", &Text::verticalOverflow)("resizeTextForBestFit", &Text::resizeTextForBestFit)(
      "resizeTextMinSize", &Text::resizeTextMinSize)("resizeTextMaxSize", &Text::resizeTextMaxSize);
}

int64_t Text::layoutsBuilt() { return g_layouts; }
int64_t Text::lineBreaksBuilt() { return g_breaks; }

// Parse in rich mode turns these entities back into characters, so escaped text shows as typed and
// can't open a tag.
std::string Text::Escape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
  return out;
}

// A localisation key takes precedence over text. It is looked up on each call, so a changed
// translation changes the layout key too.
std::string Text::shownText() const {
  return localizationKey.empty() ? text : Localization::Get(localizationKey);
}

float Text::Scale() const {
  Canvas* c = canvas();
  float s = c ? c->rootCanvas()->scaleFactor() : 1.0f;
  // Layout divides by the scale, so zero and below become 1.
  return s > 0 ? s : 1.0f;
}

// Whatever affects the layout must be copied here, or Current would keep returning a stale one.
// Colour and alpha are absent because Populate applies them.
Text::Key Text::CurrentKey(float width, float height) const {
  Key k;
  k.text = shownText();
  k.font = font;
  k.fontSize = fontSize;
  k.style = static_cast<int>(fontStyle);
  k.align = static_cast<int>(alignment);
  k.hwrap = static_cast<int>(horizontalOverflow);
  k.vwrap = static_cast<int>(verticalOverflow);
  k.bmin = resizeTextMinSize;
  k.bmax = resizeTextMaxSize;
  k.lineSpacing = lineSpacing;
  k.width = width;
  k.height = height;
  k.scale = Scale();
  k.rich = supportRichText;
  k.best = resizeTextForBestFit;
  return k;
}

struct Text::Broken {
  // What the breaks depend on: the key without the height and the vertical wrap.
  std::string text, font;
  int size = 0, style = 0, hwrap = 0;
  float lineSpacing = 0, width = 0, scale = 0;
  bool rich = false;
  std::vector<Ch> chars;
  std::vector<BrokenLine> lines;
  std::vector<float> adv;
  // Without wrapping the width can't move a break, so it is ignored. sz is the size being tried,
  // which under best fit can differ from the key's fontSize.
  bool Matches(const Key& k, int sz) const {
    const bool wraps = k.hwrap == static_cast<int>(HorizontalWrapMode::Wrap);
    return sz == size && k.style == style && k.hwrap == hwrap && k.lineSpacing == lineSpacing &&
           (!wraps || k.width == width) && k.scale == scale && k.rich == rich && k.font == font && k.text == text;
  }
};

std::shared_ptr<const Text::Broken> Text::BreakLines(const Key& k, int size) const {
  // One result is kept. The caller shares ownership, so replacing broken_ later doesn't free what
  // it is using.
  if (broken_ && broken_->Matches(k, size)) return broken_;
  ++g_breaks;
  auto b = std::make_shared<Broken>();
  b->text = k.text;
  b->font = k.font;
  b->size = size;
  b->style = k.style;
  b->hwrap = k.hwrap;
  b->lineSpacing = k.lineSpacing;
  b->width = k.width;
  b->scale = k.scale;
  b->rich = k.rich;
  std::vector<Ch>& chars = b->chars;
  Parse(k.text, k.rich, size, k.style, chars);
  const float scale = k.scale;
  FontPick pick;
  const float maxW = k.hwrap == static_cast<int>(HorizontalWrapMode::Wrap) ? k.width : std::numeric_limits<float>::infinity();

  std::vector<BrokenLine>& lines = b->lines;
  std::vector<float>& adv = b->adv;
  adv.assign(chars.size(), 0.f);
  for (size_t i = 0; i < chars.size(); ++i) {
    if (chars[i].cp == '\n') continue;
    Font* f = pick.Get(k.font, chars[i].style, chars[i].size, scale);
    adv[i] = f->GetGlyph(chars[i].cp).advance / scale;
  }
  auto isSpace = [&](size_t i) { return chars[i].cp == ' ' || chars[i].cp == '\t'; };
  auto finish = [&](size_t from, size_t e) {
    BrokenLine l{from, e, 0, 0, 0};
    // Trailing spaces stay in the line but not in its width, so centred and right-aligned text
    // lines up by its last visible character.
    size_t trimmed = e;
    while (trimmed > from && isSpace(trimmed - 1)) --trimmed;
    for (size_t i = from; i < trimmed; ++i) l.width += adv[i];
    Font* base = pick.Get(k.font, k.style, size, scale);
    float h = 0, a = 0;
    for (size_t i = from; i < e; ++i) {
      Font* f = pick.Get(k.font, chars[i].style, chars[i].size, scale);
      h = std::max(h, f->lineHeight() / scale);
      a = std::max(a, f->ascent() / scale);
    }
    if (h == 0) {
      h = base->lineHeight() / scale;
      a = base->ascent() / scale;
    }
    l.height = h * k.lineSpacing;
    l.ascent = a;
    lines.push_back(l);
  };
  size_t lineStart = 0, lastBreak = std::string::npos;
  float x = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (chars[i].cp == '\n') {
      finish(lineStart, i);
      lineStart = i + 1;
      lastBreak = std::string::npos;
      x = 0;
      continue;
    }
    if (isSpace(i)) {
      x += adv[i];
      lastBreak = i + 1;
      continue;
    }
    // With advances of 10 and a limit of 45, "ab cd" overflows at d (40 + 10). The line is cut at
    // index 3, after the space, and x restarts at 10 for the c carried over. A word with no break
    // before it on the line is cut at i, and i > lineStart leaves at least one character on a
    // wrapped line, so the loop moves on.
    if (x + adv[i] > maxW + 1e-3f && i > lineStart) {
      size_t cut = (lastBreak != std::string::npos && lastBreak > lineStart) ? lastBreak : i;
      finish(lineStart, cut);
      lineStart = cut;
      lastBreak = std::string::npos;
      x = 0;
      for (size_t j = cut; j < i; ++j) x += adv[j];
    }
    x += adv[i];
  }
  // Runs even for empty text, so there is always at least one line, and a final newline adds an
  // empty one.
  finish(lineStart, chars.size());
  broken_ = b;
  return b;
}

// With emit false it stops after the measurements, which is enough for best fit and the preferred
// sizes.
void Text::Build(Layout& out, const Key& k, int size, bool emit) const {
  ++g_layouts;
  out = Layout{};
  out.sizeUsed = size;
  const std::shared_ptr<const Broken> broken = BreakLines(k, size);
  const std::vector<Ch>& chars = broken->chars;
  const std::vector<BrokenLine>& lines = broken->lines;
  const std::vector<float>& adv = broken->adv;
  const float scale = k.scale;
  FontPick pick;

  // Lines that don't fit the height are cut.
  size_t kept = lines.size();
  float total = 0;
  if (k.vwrap == static_cast<int>(VerticalWrapMode::Truncate)) {
    kept = 0;
    for (auto& l : lines) {
      // With height 50 and lines of 20, the third would reach 60, so two are kept, total is 40 and
      // fits becomes false. Half a unit of overrun is tolerated.
      if (total + l.height > k.height + 0.5f) break;
      total += l.height;
      ++kept;
    }
  } else {
    for (auto& l : lines) total += l.height;
  }
  out.fits = kept == lines.size();
  float widest = 0;
  for (size_t li = 0; li < kept; ++li) widest = std::max(widest, lines[li].width);
  if (k.hwrap == static_cast<int>(HorizontalWrapMode::Overflow) && widest > k.width + 0.5f) out.fits = false;
  out.lines = static_cast<int>(kept);
  out.width = widest;
  out.height = total;
  if (!emit) return;

  int row = k.align / 3, col = k.align % 3;
  // Y grows upwards from the rect's lower edge. Alignment 4 is row 1, column 1; with height 100
  // and total 40 the block's top is at 70.
  float top = row == 0 ? k.height : row == 1 ? (k.height + total) / 2 : total;
  const float px = 1 / scale;
  // Rounds to whole screen pixels: at scale 2, 10.3 becomes 10.5. Line starts and baselines are
  // snapped, the advances within a line are not.
  auto snap = [&](float v) { return std::round(v * scale) * px; };
  for (size_t li = 0; li < kept; ++li) {
    const BrokenLine& l = lines[li];
    float pen = col == 0 ? 0 : col == 1 ? (k.width - l.width) / 2 : k.width - l.width;
    pen = snap(pen);
    float baseline = snap(top - l.ascent);
    for (size_t i = l.begin; i < l.end; ++i) {
      const Ch& c = chars[i];
      out.visible.push_back(c.cp);
      Font* f = pick.Get(k.font, c.style, c.size, scale);
      const Font::Glyph& g = f->GetGlyph(c.cp);
      if (g.w > 0 && g.atlas) {
        Quad q;
        float gx = pen + g.offX * px;
        // offTop counts down from the font's ascent line. Adding the glyph's own ascent to the
        // shared baseline keeps mixed sizes on one baseline.
        float gTop = baseline + f->ascent() * px - g.offTop * px;
        q.lo = {gx, gTop - g.h * px};
        q.hi = {gx + g.w * px, gTop};
        q.uvLo = {g.u0, g.v1};
        q.uvHi = {g.u1, g.v0};
        q.atlas = g.atlas;
        q.hasColor = c.hasColor;
        q.color = c.color;
        out.quads.push_back(q);
      }
      pen += adv[i];
    }
    if (li + 1 < kept) out.visible.push_back('\n');
    top -= l.height;
  }
}

const Text::Layout& Text::Current() {
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  Key k = CurrentKey(r.width, r.height);
  if (valid_ && k == key_) return layout_;
  key_ = k;
  valid_ = true;
  int size = fontSize;
  if (k.best) {
    int lo = std::max(1, std::min(k.bmin, k.bmax)), hi = std::max(k.bmin, k.bmax);
    Layout probe;
    int best = lo;
    // Binary search for the largest size that fits: limits 10 and 40 try 25 first, then 33 if it
    // fits or 17 if not. best starts at the lower limit, which is used when nothing fits.
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      Build(probe, k, mid, false);
      if (probe.fits) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    size = best;
  }
  Build(layout_, k, size, true);
  return layout_;
}

int Text::lineCount() { return Current().lines; }
int Text::fontSizeUsed() { return Current().sizeUsed; }
std::string Text::visibleText() { return utf8::Encode(Current().visible); }

float Text::preferredWidth() const {
  Key k = CurrentKey(0, 0);
  // Without wrapping, only typed newlines break lines, so this is the widest line's natural width
  // at fontSize; best fit isn't applied.
  k.hwrap = static_cast<int>(HorizontalWrapMode::Overflow);
  k.vwrap = static_cast<int>(VerticalWrapMode::Overflow);
  Layout l;
  Build(l, k, fontSize, false);
  return l.width;
}

float Text::preferredHeight() const {
  RectTransform* rt = rectTransform();
  float w = rt ? rt->rect().width : 0;
  // The key's height is 0, so setting the rect's height from the result doesn't force another
  // measurement. The result is kept apart from layout_, which stays valid.
  Key k = CurrentKey(w, 0);
  k.vwrap = static_cast<int>(VerticalWrapMode::Overflow);
  if (measureValid_ && k == measureKey_) return measuredH_;
  Layout l;
  Build(l, k, fontSize, false);
  measureKey_ = k;
  measuredH_ = l.height;
  measureValid_ = true;
  return l.height;
}

void Text::Populate(UIMesh& mesh) {
  const Layout& l = Current();
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  Color base = FinalColor();
  Vec2 o{r.x, r.y};
  for (const Quad& q : l.quads) {
    mesh.SetTexture(q.atlas);
    Color c = base;
    // A colour tag replaces the text's own colour but still takes the tint, and its alpha is
    // multiplied by the final alpha so fades reach it.
    if (q.hasColor) c = {q.color.r * tint_.r, q.color.g * tint_.g, q.color.b * tint_.b, q.color.a * base.a};
    mesh.Quad(q.lo + o, q.hi + o, q.uvLo, q.uvHi, c);
  }
}

}  // namespace engine
