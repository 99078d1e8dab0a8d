#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "UITestUtil.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIMesh.h"

using namespace engine;
using namespace ui_test;

namespace {

struct TextScene : UIScene {
  Text* text = nullptr;
  RectTransform* rt = nullptr;
  TextScene(float w = 300, float h = 200) {
    Canvas* canvas = MakeCanvas();
    rt = MakeRect(canvas, "Text", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {w, h});
    text = rt->gameObject()->AddComponent<Text>();
    text->fontSize = 20;
    Step();
  }
  // Draws the text and returns how many quads it made.
  int Draw() {
    DrawList list;
    list.Begin(DrawItem{});
    UIMesh mesh(list, DrawItem{}, 600);
    mesh.SetMatrix(text->transform()->localToWorldMatrix());
    text->Populate(mesh);
    mesh.Finish();
    return mesh.quadCount();
  }
};

TEST(TextTest, RichTextTagsApplyAndEscapesShowLiterally) {
  TextScene sc;
  sc.text->text = "<b>Bold</b> <color=#FF0000>red</color> <size=30>big</size>";
  EXPECT_EQ(sc.text->visibleText(), "Bold red big");
  // Escaped untrusted text can't open or close a tag.
  sc.text->text = "<color=#00FF00>" + Text::Escape("<b>x</color>&lt;") + "</color>";
  EXPECT_EQ(sc.text->visibleText(), "<b>x</color>&lt;");
  // Unknown, malformed and unbalanced tags show as typed.
  sc.text->horizontalOverflow = HorizontalWrapMode::Overflow;
  sc.text->text = "<blink>a</i><size=abc>b<color=#12>c";
  EXPECT_EQ(sc.text->visibleText(), "<blink>a</i><size=abc>b<color=#12>c");
  // Without rich text everything is literal, entities included.
  sc.text->supportRichText = false;
  sc.text->text = "<b>&lt;</b>";
  EXPECT_EQ(sc.text->visibleText(), "<b>&lt;</b>");
  // Each visible glyph is one quad (spaces draw nothing).
  sc.text->supportRichText = true;
  sc.text->text = "<color=#FF000080>ab</color> c";
  EXPECT_EQ(sc.Draw(), 3);
}

TEST(TextTest, WrapsTruncatesAndFitsBest) {
  TextScene sc(120, 60);
  sc.text->text = "one two three four five six seven";
  EXPECT_GE(sc.text->lineCount(), 2);
  float lineH = Font::Get("DejaVuSans", FontStyle::Normal, 20)->lineHeight();
  // Only whole lines that fit the height are kept.
  EXPECT_EQ(sc.text->lineCount(), static_cast<int>(60 / lineH));
  sc.text->verticalOverflow = VerticalWrapMode::Overflow;
  int all = sc.text->lineCount();
  EXPECT_GT(all, static_cast<int>(60 / lineH));
  EXPECT_NEAR(sc.text->preferredHeight(), all * lineH, 0.5f);
  sc.text->horizontalOverflow = HorizontalWrapMode::Overflow;
  EXPECT_EQ(sc.text->lineCount(), 1);
  EXPECT_GT(sc.text->preferredWidth(), 120);

  // Best fit shrinks until everything fits, within the limits.
  sc.text->horizontalOverflow = HorizontalWrapMode::Wrap;
  sc.text->verticalOverflow = VerticalWrapMode::Truncate;
  sc.text->resizeTextForBestFit = true;
  sc.text->resizeTextMinSize = 6;
  sc.text->resizeTextMaxSize = 40;
  int used = sc.text->fontSizeUsed();
  EXPECT_LT(used, 20);
  EXPECT_GE(used, 6);
  std::string shown = sc.text->visibleText();
  shown.erase(std::remove(shown.begin(), shown.end(), '\n'), shown.end());
  EXPECT_EQ(shown, "one two three four five six seven");
  sc.text->text = "Hi";
  // A short text grows to the largest size whose line fits the height.
  EXPECT_EQ(sc.text->fontSizeUsed(), 40);
}

TEST(TextTest, UnchangedTextIsNeitherLaidOutNorRasterisedAgain) {
  TextScene sc;
  sc.text->text = "Cached text, drawn many times \xD0\x96";
  sc.Draw();
  int64_t layouts = Text::layoutsBuilt(), glyphs = Font::rasterizedGlyphs();
  for (int i = 0; i < 10; ++i) {
    sc.Step();
    sc.Draw();
  }
  EXPECT_EQ(Text::layoutsBuilt(), layouts);
  EXPECT_EQ(Font::rasterizedGlyphs(), glyphs);
  // A change lays out again, but known glyphs are reused.
  sc.text->text = "Cached text, drawn many times";
  sc.Draw();
  EXPECT_GT(Text::layoutsBuilt(), layouts);
  EXPECT_EQ(Font::rasterizedGlyphs(), glyphs);
  // A different rect size counts as a change.
  layouts = Text::layoutsBuilt();
  sc.rt->set_sizeDelta({200, 200});
  sc.Draw();
  EXPECT_GT(Text::layoutsBuilt(), layouts);
}

// A panel sized to its text: the measure and the drawn layout share one parse
// and line break; a narrower rect breaks again.
TEST(TextTest, MeasuringThenDrawingAtThatHeightBreaksTheTextOnce) {
  TextScene sc(120, 40);
  sc.text->verticalOverflow = VerticalWrapMode::Overflow;
  sc.text->alignment = TextAnchor::LowerLeft;
  sc.text->text = "one two three four five six seven eight";
  const int64_t breaks = Text::lineBreaksBuilt();
  const float h = sc.text->preferredHeight();
  sc.rt->set_sizeDelta({120, h + 50});
  const int lines = sc.text->lineCount();
  EXPECT_EQ(Text::lineBreaksBuilt(), breaks + 1);
  EXPECT_NEAR(h, lines * Font::Get("DejaVuSans", FontStyle::Normal, 20)->lineHeight(), 0.5f);
  EXPECT_EQ(sc.Draw(), 32) << "every letter drawn";
  sc.rt->set_sizeDelta({60, h + 50});
  EXPECT_GT(sc.text->lineCount(), lines);
  EXPECT_EQ(Text::lineBreaksBuilt(), breaks + 2);
}

TEST(TextTest, AlignmentPlacesLinesInTheRect) {
  TextScene sc(300, 100);
  sc.text->text = "Wide";
  auto box = [&] {
    DrawList list;
    UIMesh mesh(list, DrawItem{}, 600);
    mesh.SetMatrix(sc.text->transform()->localToWorldMatrix());
    sc.text->Populate(mesh);
    mesh.Finish();
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (auto& v : list.vertices) {
      x0 = std::min(x0, v.x);
      x1 = std::max(x1, v.x);
      y0 = std::min(y0, v.y);
      y1 = std::max(y1, v.y);
    }
    return std::array<float, 4>{x0, y0, x1, y1};
  };
  // The rect spans x 250..550, screen y (down) 250..350.
  sc.text->alignment = TextAnchor::UpperLeft;
  auto ul = box();
  EXPECT_NEAR(ul[0], 250, 3);
  EXPECT_NEAR(ul[1], 250, 8);
  sc.text->alignment = TextAnchor::LowerRight;
  auto lr = box();
  EXPECT_NEAR(lr[2], 550, 3);
  EXPECT_NEAR(lr[3], 350, 8);
  sc.text->alignment = TextAnchor::MiddleCenter;
  auto mc = box();
  EXPECT_NEAR((mc[0] + mc[2]) / 2, 400, 3);
}

}  // namespace
