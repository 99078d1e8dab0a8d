// The rasteriser's shortcuts (whole-quad blits, flat fills, colour runs,
// banded threads) must give the very pixels of the plain triangle path.
#include <gtest/gtest.h>

#include <random>

#include "RenderTestUtil.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;
using namespace render_test;

namespace {

Sprite* CutoutSprite() {
  // 16x16 with a see-through frame, a half-transparent band and a gradient.
  std::vector<uint32_t> px(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // The outer two pixels on each side are clear, rows 2 to 4 are half transparent and the rest
      // is opaque. For example (5, 3) gets 0x80, (5, 5) gets 0xFF and (14, 5) gets 0.
      uint32_t a = (x < 2 || y < 2 || x > 13 || y > 13) ? 0 : (y < 5 ? 0x80 : 0xFF);
      px[static_cast<size_t>(y * 16 + x)] = (a << 24) | (static_cast<uint32_t>(x * 16) << 16) |
                                            (static_cast<uint32_t>(y * 16) << 8) | 0x40u;
    }
  // The sprite is made from a raw texture pointer, so the static list keeps the texture alive
  // after the return. Holding it by unique_ptr means that growth of the list doesn't move it.
  static std::vector<std::unique_ptr<Texture>> keep;
  keep.push_back(std::make_unique<Texture>(16, 16, std::move(px), "cutout"));
  return Sprite::FromTexture(keep.back().get(), "cutout", 23);
}

// Compares whole pixels, alpha included, with no tolerance. It walks the pixels of a, so b must be
// at least as large.
int Differences(const Surface& a, const Surface& b) {
  int n = 0;
  for (size_t i = 0; i < a.pixels().size(); ++i) n += a.pixels()[i] != b.pixels()[i];
  return n;
}

}  // namespace

TEST(RasterPaths, ShortcutsAndBandsMatchTrianglePath) {
  PictureScene sc(640, 360);
  // The view is 14 units high and about 24.9 wide, slightly less than the ranges of x and y below,
  // so some sprites and lines cross the picture's edges.
  sc.cam->orthographicSize = 7;
  Sprite* opaque = SquareSprite("paths_opaque", Rgb(200, 40, 20), Rgb(20, 180, 60));
  Sprite* cut = CutoutSprite();
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> x(-13, 13), y(-8, 8), unit(0, 1), scale(0.3f, 3.0f);
  for (int i = 0; i < 300; ++i) {
    // Values in braces are evaluated left to right, so the random numbers are drawn in a fixed
    // order and the fixed seed repeats the scene.
    auto* sr = sc.AddSprite(i % 2 ? cut : opaque, {x(rng), y(rng), 0});
    sr->transform()->set_localScale({scale(rng), scale(rng), 1});
    sr->sortingOrder = i % 5;
    sr->flipX = i % 7 == 0;
    sr->flipY = i % 11 == 0;
    // Every third sprite is tinted, and every sixth is translucent too: i = 3 stays opaque, i = 6
    // gets alpha 0.6.
    if (i % 3 == 0) sr->color = {unit(rng), unit(rng), unit(rng), i % 6 == 0 ? 0.6f : 1.0f};
    // A turned sprite is no longer an upright rectangle, which mixes such quads in among the
    // upright ones.
    if (i % 9 == 0) sr->transform()->set_eulerAngles({0, 0, 360 * unit(rng)});
    if (i % 13 == 0) {
      MaterialPropertyBlock block;
      block.SetColor("_LerpColor", Color::green());
      block.SetFloat("_LerpAmount", 0.3f);
      sr->SetPropertyBlock(block);
    }
  }
  for (int i = 0; i < 40; ++i) {
    auto* lr = Object::Create("Line")->AddComponent<LineRenderer>();
    lr->positions = {{x(rng), y(rng), 0}, {x(rng), y(rng), 0}, {x(rng), y(rng), 0}};
    lr->startWidth = 0.15f;
    lr->endWidth = 0.01f;
    Color a{unit(rng), unit(rng), unit(rng), i % 4 == 0 ? 0.5f : 1.0f};
    lr->colorGradient = Gradient::Between(a, Color::white());
  }
  // A flat-colour square, drawn by the flat fill.
  auto* mo = Object::Create("Mesh");
  mo->AddComponent<MeshRenderer>()->material()->SetColor("_Color", {0.2f, 0.9f, 0.4f, 0.7f});
  Mesh* mesh = mo->AddComponent<MeshFilter>()->mesh();
  mesh->vertices = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
  mesh->triangles = {0, 1, 2, 0, 2, 3};

  DrawList list;
  // The frame is built once and every draw below uses the same list, so a difference can only come
  // from the raster options.
  RenderSystem::BuildFrame(sc.cam, sc.cam->ViewFor(640, 360), list);
  auto draw = [&](RasterOptions o) {
    Surface s(640, 360);
    s.Fill({0.1f, 0.1f, 0.3f, 1});
    SoftwareRasterizer::Draw(list, s, o);
    return s;
  };
  // One thread without shortcuts is the plain path that the others are measured against.
  Surface reference = draw({1, false});
  Surface fast = draw({1, true});
  int covered = 0;
  for (uint32_t p : reference.pixels()) covered += p != reference.pixels()[0];
  // An empty picture would make all the comparisons pass without testing anything. More than 57600
  // of the 230400 pixels must differ from the first one, which is taken as background.
  ASSERT_GT(covered, 640 * 360 / 4) << "the scene should cover much of the picture";
  EXPECT_EQ(Differences(reference, fast), 0);
  // The 360 rows divide evenly by 2 and 3 but not by 7, so uneven bands are tried as well.
  for (int threads : {2, 3, 7}) EXPECT_EQ(Differences(fast, draw({threads, true})), 0) << threads;
  EXPECT_EQ(Differences(reference, draw({4, false})), 0);
}

TEST(RasterPaths, BandEdgesAndOffPictureGeometry) {
  // Quads and triangles that straddle band borders and the picture's edges,
  // or are wildly out of range, draw the same in bands as in one go.
  DrawList list;
  DrawItem proto;
  // A white texture leaves the vertex colours as the only source of colour.
  proto.texture = Texture::White();
  list.Begin(proto);
  Color red{1, 0, 0, 1}, blue{0, 0, 1, 0.5f};
  auto v = [](float x, float y, const Color& c) { return MakeVertex({x, y, 0}, 0, 0, c); };
  list.AddQuad(v(-50, 10.5f, red), v(90.25f, 10.5f, red), v(90.25f, 70.5f, red), v(-50, 70.5f, red));
  list.AddQuad(v(5, 5, red), v(95, 30, blue), v(60, 99, blue), v(-20, 60, red));
  // Reaches a billion pixels past the picture on three sides, yet only the rows above y = 3 are
  // visible.
  list.AddQuad(v(-1e9f, -1e9f, red), v(1e9f, -1e9f, blue), v(1e9f, 3, blue), v(-1e9f, 3, red));
  // A sliver at most about one pixel wide that runs from above the picture to far below it,
  // crossing every band.
  int a = list.AddVertex(v(50, -5, blue)), b = list.AddVertex(v(50.0001f, 200, red)), c = list.AddVertex(v(49, 50, red));
  list.AddTriangle(a, b, c);
  list.Sort();
  Surface one(100, 64), many(100, 64);
  SoftwareRasterizer::Draw(list, one, {1, true});
  SoftwareRasterizer::Draw(list, many, {4, true});
  EXPECT_EQ(Differences(one, many), 0);
  EXPECT_EQ(one.At(80, 15), Rgb(255, 0, 0)) << "inside the first quad only";
  // This surface was never filled, so the expected value also shows that a new one starts opaque
  // black.
  EXPECT_EQ(one.At(95, 60), Rgb(0, 0, 0)) << "outside everything";

  // Clearing band by band gives the picture of clearing first, on any count
  // of threads, and covers rows no item touches.
  Color bg{0.2f, 0.4f, 0.6f, 0.3f};
  Surface cleared(100, 64);
  cleared.Fill(bg);
  SoftwareRasterizer::Draw(list, cleared, {1, true});
  for (int threads : {1, 4, 64}) {
    Surface banded(100, 64);
    // Green stands out from the background, so a row that the banded clear missed would count as
    // different.
    banded.Fill(Color::green());
    RasterOptions o{threads, true};
    o.background = bg;
    SoftwareRasterizer::Draw(list, banded, o);
    EXPECT_EQ(Differences(cleared, banded), 0) << threads;
  }
}
