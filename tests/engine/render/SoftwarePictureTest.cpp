/*
 * Draws small scenes in software and checks chosen pixels against positions and colours worked out
 * by hand. Most tests build a PictureScene, change its objects and call Picture again, so each
 * picture reflects the state left by the steps before it. The default scene is 200 x 100 at 10
 * pixels per unit: world (x, y) lands at pixel (100 + 10x, 50 - 10y), with rows counted downwards,
 * and uncovered pixels are the camera's blue. Exact comparisons are used where no rounding is
 * expected, and Near where blending rounds. The particle tests step the system by hand and check
 * counts and positions instead of pixels.
 */
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Screen.h"
#include "support/TempDir.h"

using namespace engine;
using namespace render_test;

TEST(SoftwarePicture, BackgroundAndSpriteWhereExpected) {
  PictureScene sc;
  Sprite* red = SquareSprite("red", Rgb(255, 0, 0), Rgb(255, 0, 0));
  // World (2, 1) is 20 px right of and 10 px above the picture centre (100, 50).
  sc.AddSprite(red, {2, 1, 0});
  Surface pic = sc.Picture();
  ASSERT_EQ(pic.width(), 200);
  ASSERT_EQ(pic.height(), 100);
  EXPECT_EQ(pic.At(3, 3), Rgb(0, 0, 255));
  EXPECT_EQ(pic.At(120, 40), Rgb(255, 0, 0));
  // The square covers x 115..124, y 35..44 exactly.
  EXPECT_EQ(pic.At(115, 35), Rgb(255, 0, 0));
  // The far edges lie at x = 125 and y = 45, so the last pixels inside are 124 and 44. The checks
  // around the square catch a shift of a single pixel.
  EXPECT_EQ(pic.At(124, 44), Rgb(255, 0, 0));
  EXPECT_EQ(pic.At(114, 40), Rgb(0, 0, 255));
  EXPECT_EQ(pic.At(125, 40), Rgb(0, 0, 255));
  EXPECT_EQ(pic.At(120, 45), Rgb(0, 0, 255));

  // The camera moving right moves the sprite left on the picture.
  sc.cam->transform()->set_position({1, 0, -10});
  Surface moved = sc.Picture();
  // The sprite is now one unit right of the camera, centred on x = 110 and covering 105 to 114, so
  // its old centre at 120 shows background.
  EXPECT_EQ(moved.At(110, 40), Rgb(255, 0, 0));
  EXPECT_EQ(moved.At(120, 40), Rgb(0, 0, 255));
}

TEST(SoftwarePicture, TurnedHalfAboutVerticalAxisDrawsMirrored) {
  PictureScene sc;
  Sprite* s = SquareSprite("lr", Rgb(255, 0, 0), Rgb(0, 255, 0));
  auto* sr = sc.AddSprite(s, {0, 0, 0});
  Surface straight = sc.Picture();
  // The unit square covers x 95 to 104 and changes colour at 100, so 97 and 102 are well inside
  // the two halves.
  EXPECT_EQ(straight.At(97, 50), Rgb(255, 0, 0));
  EXPECT_EQ(straight.At(102, 50), Rgb(0, 255, 0));
  // Half a turn shows the sprite from behind, so it must be drawn mirrored and not dropped as a
  // back face.
  sr->transform()->set_eulerAngles({0, 180, 0});
  Surface turned = sc.Picture();
  EXPECT_EQ(turned.At(97, 50), Rgb(0, 255, 0));
  EXPECT_EQ(turned.At(102, 50), Rgb(255, 0, 0));
  // flipX mirrors the same way.
  sr->transform()->set_eulerAngles({0, 0, 0});
  sr->flipX = true;
  EXPECT_EQ(sc.Picture().At(97, 50), Rgb(0, 255, 0));
  // A turn about z is drawn rotated: 90 degrees puts the red half at the bottom.
  sr->flipX = false;
  sr->transform()->set_eulerAngles({0, 0, 90});
  Surface rolled = sc.Picture();
  EXPECT_EQ(rolled.At(100, 53), Rgb(255, 0, 0));
  EXPECT_EQ(rolled.At(100, 47), Rgb(0, 255, 0));
}

TEST(SoftwarePicture, SortingLayerThenOrderThenDistance) {
  PictureScene sc;
  Sprite* red = SquareSprite("r", Rgb(255, 0, 0), Rgb(255, 0, 0));
  Sprite* green = SquareSprite("g", Rgb(0, 255, 0), Rgb(0, 255, 0));
  auto* a = sc.AddSprite(red, {0, 0, 0});
  auto* b = sc.AddSprite(green, {0, 0, 0});
  EXPECT_EQ(sc.Picture().At(100, 50), Rgb(0, 255, 0)) << "equal keys: later one on top";
  a->sortingOrder = 5;
  EXPECT_EQ(sc.Picture().At(100, 50), Rgb(255, 0, 0));
  // Object b still has order 0 against 5 for a, so only the layer can bring it to the front.
  b->sortingLayerName = "Foreground";
  EXPECT_EQ(sc.Picture().At(100, 50), Rgb(0, 255, 0)) << "layer beats order";
  b->sortingLayerName = "Default";
  a->sortingOrder = 0;
  // With layer and order equal again, distance decides: b is 15 units from the camera and a is 10.
  // Without it, b would win as the later one.
  b->transform()->set_position({0, 0, 5});  // farther away: behind
  EXPECT_EQ(sc.Picture().At(100, 50), Rgb(255, 0, 0));
  // Disabled renderers and inactive objects draw nothing.
  a->set_enabled(false);
  b->gameObject()->SetActive(false);
  EXPECT_EQ(sc.Picture().At(100, 50), Rgb(0, 0, 255));
}

TEST(SoftwarePicture, ColourTintMaterialBlendAndAlpha) {
  PictureScene sc;
  Sprite* white = SquareSprite("w", Rgb(255, 255, 255), Rgb(255, 255, 255));
  auto* sr = sc.AddSprite(white, {0, 0, 0});
  sr->color = {1, 0.5f, 0, 1};
  // 0.5 x 255 is 127.5, so the tolerance of Near absorbs the rounding.
  EXPECT_TRUE(Near(sc.Picture().At(100, 50), Rgb(255, 128, 0)));
  sr->color = Color::white();
  sr->material()->SetColor("_Color", {0, 1, 0, 1});
  EXPECT_TRUE(Near(sc.Picture().At(100, 50), Rgb(0, 255, 0)));
  MaterialPropertyBlock block;
  block.SetColor("_LerpColor", Color::red());
  block.SetFloat("_LerpAmount", 0.5f);
  sr->SetPropertyBlock(block);
  // The block mixes on top of the material's colour: halfway from green (0, 1, 0) to red (1, 0, 0)
  // is (0.5, 0.5, 0).
  EXPECT_TRUE(Near(sc.Picture().At(100, 50), Rgb(128, 128, 0)));
  block.Clear();
  sr->SetPropertyBlock(block);
  // The green would otherwise carry over into the alpha check, as settings stay on the renderer
  // between pictures.
  sr->material()->SetColor("_Color", Color::white());
  sr->color = {1, 1, 1, 0.5f};  // half over the blue background
  EXPECT_TRUE(Near(sc.Picture().At(100, 50), Rgb(128, 128, 255)));
}

TEST(SoftwarePicture, SlicedKeepsBordersAndTiledRepeats) {
  PictureScene sc;
  // 10x10 with a 2-pixel red frame around green.
  std::vector<uint32_t> px(100, Rgb(0, 255, 0));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      if (x < 2 || x >= 8 || y < 2 || y >= 8) px[static_cast<size_t>(y * 10 + x)] = Rgb(255, 0, 0);
  Texture tex(10, 10, px, "frame");
  Sprite* s = Sprite::FromTexture(&tex, "frame", 10);
  // Border widths are in texture pixels and match the painted frame.
  s->borderL = s->borderR = s->borderB = s->borderT = 2;
  auto* sr = sc.AddSprite(s, {0, 0, 0});
  sr->drawMode = SpriteDrawMode::Sliced;
  sr->size = {6, 4};  // 60 x 40 px, centred: x 70..129, y 30..69
  Surface pic = sc.Picture();
  // Plain stretching would widen the 2-pixel frame to 12 pixels across and 8 down. Sliced, red
  // ends after x = 71 and starts again at 128.
  EXPECT_EQ(pic.At(71, 50), Rgb(255, 0, 0)) << "left border stays 2 px";
  EXPECT_EQ(pic.At(72, 50), Rgb(0, 255, 0));
  EXPECT_EQ(pic.At(127, 50), Rgb(0, 255, 0));
  EXPECT_EQ(pic.At(128, 50), Rgb(255, 0, 0));
  EXPECT_EQ(pic.At(100, 31), Rgb(255, 0, 0));
  EXPECT_EQ(pic.At(100, 32), Rgb(0, 255, 0));
  // The bounds follow the size set on the renderer, not the sprite's own one unit.
  EXPECT_NEAR(sr->bounds().size().x, 6, 1e-4);

  sr->drawMode = SpriteDrawMode::Tiled;
  sr->size = {2.5f, 1};  // two whole tiles and a half one: x 87..111
  Surface tiled = sc.Picture();
  // Tiles start at x = 87.5, 97.5 and 107.5, and the last is cut at 112.5. It shows its left frame
  // and some green but never reaches its right frame, so 110 is green and 113 is background.
  EXPECT_EQ(tiled.At(88, 50), Rgb(255, 0, 0));   // first tile's left frame
  EXPECT_EQ(tiled.At(98, 50), Rgb(255, 0, 0));   // second tile's left frame
  EXPECT_EQ(tiled.At(108, 50), Rgb(255, 0, 0));  // third, cut in half
  EXPECT_EQ(tiled.At(110, 50), Rgb(0, 255, 0));
  EXPECT_EQ(tiled.At(113, 50), Rgb(0, 0, 255));
}

TEST(SoftwarePicture, LineGradientAndMeshColours) {
  PictureScene sc;
  auto* lo = Object::Create("Line");
  auto* line = lo->AddComponent<LineRenderer>();
  line->positions = {{-8, 2, 0}, {8, 2, 0}};
  line->startWidth = line->endWidth = 1;
  line->colorGradient = Gradient::Between(Color::red(), Color::green());
  Surface pic = sc.Picture();
  // The line runs from x = 20 to 180 on the picture, so the samples sit about 1% from either end
  // and at the middle, where red and green are each near 128.
  uint32_t left = pic.At(21, 30), right = pic.At(178, 30), mid = pic.At(100, 30);
  EXPECT_GT(R(left), 240);
  EXPECT_LT(G(left), 15);
  EXPECT_GT(G(right), 240);
  EXPECT_LT(R(right), 15);
  EXPECT_NEAR(R(mid), 128, 4);
  EXPECT_EQ(pic.At(100, 22), Rgb(0, 0, 255)) << "half a unit wide either side";

  auto* mo = Object::Create("Mesh");
  mo->transform()->set_position({0, -3, 0});
  auto* filter = mo->AddComponent<MeshFilter>();
  mo->AddComponent<MeshRenderer>();
  Mesh* mesh = filter->mesh();
  mesh->vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  mesh->colors = {Color::white(), Color::white(), Color::white(), Color::white()};
  mesh->triangles = {0, 1, 2, 0, 2, 3};
  // The square is centred on world (0, -3), which is pixel (100, 80).
  EXPECT_EQ(sc.Picture().At(100, 80), Rgb(255, 255, 255));
  // Rewritten next frame: now a red triangle on the left only.
  mesh->Clear();
  mesh->vertices = {{-1, -1, 0}, {0, -1, 0}, {-1, 1, 0}};
  mesh->colors = {Color::red(), Color::red(), Color::red()};
  // Index 99 is past the three vertices, so that triangle is dropped while the valid one before it
  // is still drawn.
  mesh->triangles = {0, 1, 2, 0, 1, 99};  // a bad index is skipped, not read
  Surface m2 = sc.Picture();
  EXPECT_EQ(m2.At(92, 88), Rgb(255, 0, 0));
  // This pixel was white in the last picture, so blue shows that none of the old square is left.
  EXPECT_EQ(m2.At(105, 80), Rgb(0, 0, 255));
}

TEST(SoftwarePicture, QuadSharedEdgeIsBlendedOnce) {
  PictureScene sc;
  auto* mo = Object::Create("Mesh");
  auto* filter = mo->AddComponent<MeshFilter>();
  auto* mr = mo->AddComponent<MeshRenderer>();
  mr->material()->SetColor("_Color", {1, 1, 1, 0.5f});
  Mesh* mesh = filter->mesh();
  // A rotated square, so it takes the triangle path.
  mesh->vertices = {{0, -3, 0}, {3, 0, 0}, {0, 3, 0}, {-3, 0, 0}};
  // Both triangles share the edge from vertex 0 to vertex 2, a vertical line at picture column x =
  // 100.
  mesh->triangles = {0, 1, 2, 0, 2, 3};
  Surface pic = sc.Picture();
  // One half blend of white over blue gives (128, 128, 255). Blending the edge twice would give
  // about (191, 191, 255), and leaving it out would keep pure blue. The rows stay inside the
  // square's 20 to 80.
  for (int y = 30; y < 70; ++y) EXPECT_TRUE(Near(pic.At(100, y), Rgb(128, 128, 255))) << y;
}

TEST(SoftwarePicture, HeadlessDrawsOnlyWhenAsked) {
  PictureScene sc;
  sc.AddSprite(SquareSprite("x", Rgb(1, 2, 3), Rgb(1, 2, 3)), {0, 0, 0});
  // Running world frames alone must not draw; the count rises only when a picture is asked for.
  for (int i = 0; i < 5; ++i) sc.world.Frame(1.0f / 60);
  EXPECT_EQ(sc.rs.framesDrawn(), 0);
  sc.Picture();
  EXPECT_EQ(sc.rs.framesDrawn(), 1);
}

TEST(SoftwarePicture, ScreenshotFileMatchesPicture) {
  testing_support::TempDir dir;
  PictureScene sc;
  // Two colours placed off centre, so a mirrored picture or swapped colour channels would not pass
  // as equal.
  sc.AddSprite(SquareSprite("s", Rgb(200, 10, 30), Rgb(10, 200, 30)), {-3, 2, 0});
  auto path = (dir.path() / "shot.png").string();
  auto err = sc.rs.SaveScreenshot(path);
  // The result is empty on success and otherwise holds the error, which is printed here.
  ASSERT_FALSE(err) << *err;
  Surface back;
  ASSERT_TRUE(back.LoadPNG(path));
  EXPECT_EQ(back.pixels(), sc.Picture().pixels());
  // An unwritable place is an error, not a crash.
  EXPECT_TRUE(sc.rs.SaveScreenshot((dir.path() / "no" / "such" / "x.png").string()));
}

TEST(SoftwarePicture, ScreenPointsRoundTrip) {
  PictureScene sc;
  engine::Screen::SetSize(200, 100);
  sc.cam->transform()->set_position({3, -1, -10});
  // The point is one unit right of and one above the camera, so it is 10 px from the centre (100,
  // 50) each way.
  Vec3 s = sc.cam->WorldToScreenPoint({4, 0, 0});
  EXPECT_NEAR(s.x, 110, 1e-3);
  EXPECT_NEAR(s.y, 60, 1e-3);  // from the bottom
  // The third number is the distance from the camera: 10 units from z = -10 reaches the plane z =
  // 0.
  Vec3 w = sc.cam->ScreenToWorldPoint({110, 60, 10});
  EXPECT_NEAR(w.x, 4, 1e-4);
  EXPECT_NEAR(w.y, 0, 1e-4);
}

TEST(Particles, EmitMoveDieAndReuseStorage) {
  World world;
  auto* o = Object::Create("PS");
  auto* ps = o->AddComponent<ParticleSystem>();
  EXPECT_TRUE(ps->isPlaying()) << "plays on awake by default";
  // The system is already playing, so it is stopped and emptied first; otherwise its own emission
  // could add to the counts below.
  ps->Stop(true);
  ps->maxParticles = 50;
  ps->startLifetime = 1;
  ps->startSpeed = 2;
  ps->shapeAngle = 0;
  ps->Emit(80);
  EXPECT_EQ(ps->particleCount(), 50) << "capped at maxParticles";
  const auto* storage = ps->particles().data();
  ps->Simulate(0.5f);
  // Speed 2 for 0.5 s moves a particle 1 unit, straight up because the shape angle is 0.
  EXPECT_NEAR(ps->particles()[0].position.y, 1.0f, 1e-4);
  // The total age becomes 1.1 s, past the lifetime of 1 s, so all of them die in this step.
  ps->Simulate(0.6f);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Emit(10);
  EXPECT_EQ(ps->particles().data(), storage) << "no new allocation for a new burst";

  // Bursts and rate while playing; Stop keeps the live ones unless asked.
  ps->Clear();
  ps->rateOverTime = 10;
  ps->bursts = {{0, 5}};
  ps->loop = false;
  ps->duration = 1;
  ps->Play();
  ps->Simulate(0.1f);
  // The burst at time 0 gives 5, and a rate of 10 per second adds 1 in 0.1 s.
  EXPECT_EQ(ps->particleCount(), 6);
  // With emission off no more are added, and at 0.2 s the existing ones are far from their 1 s
  // lifetime, so the count stays put.
  ps->emissionEnabled = false;
  ps->Simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 6);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 6);
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST(SoftwarePicture, AWaterMeshIsDarkerBelowAndLighterOnItsCrests) {
  PictureScene sc;
  auto* mo = Object::Create("Water");
  auto* filter = mo->AddComponent<MeshFilter>();
  auto* rend = mo->AddComponent<MeshRenderer>();
  MaterialPropertyBlock tint;
  tint.SetColor("_Color", {0.2f, 0.4f, 0.8f, 1});
  rend->SetPropertyBlock(tint);
  Mesh* mesh = filter->mesh();
  // Two columns from x = -8 to 8, 4 high; the right top raised 1 above rest.
  mesh->vertices = {{-8, -4, 0}, {-8, 0, 0}, {8, -4, 0}, {8, 1, 0}};
  // The last two numbers of each entry repeat the vertex's height relative to the resting surface:
  // -4 at the bottom, 0 at rest and 1 at the raised corner.
  mesh->uv4 = {{0, 0, -4, -4}, {0, 1, 0, 0}, {1, 0, -4, -4}, {1, 1, 1, 1}};
  mesh->triangles = {0, 1, 3, 0, 3, 2};
  Surface pic = sc.Picture();
  // These pixels lie at heights of about -3.8, -0.2 and 0.5. The last is above the resting level
  // but still under the raised edge.
  uint32_t low = pic.At(30, 88), high = pic.At(30, 52), crest = pic.At(178, 45);
  EXPECT_LT(B(low) + 40, B(high)) << "darker towards the bottom";
  EXPECT_GT(B(low), 80);
  EXPECT_GT(R(crest), R(high) + 60) << "the raised crest is lighter";
  EXPECT_EQ(pic.At(30, 20), Rgb(0, 0, 255)) << "nothing above the surface";
}

TEST(SoftwarePicture, ParticlesOfAMeshShapeStartOnItsTriangles) {
  PictureScene sc;
  auto* o = Object::Create("Burst");
  o->transform()->set_position({2, 1, 0});
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->loop = false;
  ps->rateOverTime = 0;
  // Without speed the particles stay where they were born, so their positions show the starting
  // points.
  ps->startSpeed = 0;
  ps->maxParticles = 500;
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh->triangles = {0, 1, 2};
  ps->shapeMesh = mesh;
  ps->shapeMeshScale = {2, 3, 1};
  ParticleBurst burst;
  burst.count = 300;
  ps->SetBurst(0, burst);
  ps->Play();
  ps->Simulate(0.01f);
  ASSERT_EQ(ps->particleCount(), 300);
  for (auto& p : ps->particles()) {
    // Undoes the system's position and the mesh scale to get back to the unit triangle, where
    // inside means u and v are not negative and u + v is at most 1. For example (3, 2.5) gives u =
    // 0.5 and v = 0.5, right on the slanted edge.
    float u = (p.position.x - 2) / 2, v = (p.position.y - 1) / 3;
    EXPECT_GE(u, -1e-4f);
    EXPECT_GE(v, -1e-4f);
    EXPECT_LE(u + v, 1 + 1e-4f);
  }
  // A new count for the next play.
  burst.count = 7;
  // Setting entry 0 again replaces the old burst. The 300 live particles must also be cleared
  // before playing, or they would be counted along with the new 7.
  ps->SetBurst(0, burst);
  ps->Stop(true);
  ps->Play();
  ps->Simulate(0.01f);
  EXPECT_EQ(ps->particleCount(), 7);
}
