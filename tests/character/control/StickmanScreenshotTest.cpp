#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "character/skeleton/SAController.h"
#include "character/skeleton/SAnimationLimb.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SoftwareRasterizer.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Pictures of 180 x 240 pixels at 100 pixels per metre; the stickman's root is
// at the origin, on the ground, facing right.
constexpr int kW = 180, kH = 240;
constexpr float kPpm = 100;
constexpr float kCamY = 0.95f;
const Color kBackground{0.20f, 0.45f, 0.30f, 1};

struct Point {
  int x, y;
};

Point Pixel(const Vec3& world) {
  return {static_cast<int>(kW / 2 + world.x * kPpm), static_cast<int>(kH / 2 - (world.y - kCamY) * kPpm)};
}
const int kGroundRow = Pixel({0, 0, 0}).y;

bool IsBackground(uint32_t p) {
  uint32_t b = PackColor(kBackground);
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 12) return false;
  return true;
}

// Where the figure is in a picture: its box and how many pixels it covers.
struct Figure {
  int left = kW, right = -1, top = kH, bottom = -1, pixels = 0;
  explicit Figure(const Surface& s) {
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x) {
        if (IsBackground(s.At(x, y))) continue;
        ++pixels;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  }
};

struct StickmanPictures : ::testing::Test {
  World world;
  RenderSystem rs{nullptr, kW, kH};
  testing_support::TempDir dir{"stickman-shots"};
  SAController* sa = nullptr;
  Transform* head = nullptr;
  Transform* rfoot = nullptr;
  Transform* lfoot = nullptr;

  void SetUp() override {
    world.AddSystem(&rs);
    Object* camObj = Object::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform()->set_position({0, kCamY, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = kH / kPpm / 2;
    cam->backgroundColor = kBackground;
    Object* root = Object::Instantiate(Resources::LoadTemplate("Stickman"));
    ASSERT_NE(root, nullptr);
    sa = root->GetComponentInChildren<SAController>();
    ASSERT_NE(sa, nullptr);
    ASSERT_NE(sa->anim.get(), nullptr);
    head = sa->animationLimbs[3]->GetTransform();
    rfoot = sa->animationLimbs[10]->GetTransform();
    lfoot = sa->animationLimbs[13]->GetTransform();
  }
  // The pictures judge the pose, so the run's travel is taken back each frame.
  void Frame(float dt) {
    const engine::Vec3 home = sa->transform()->position();
    world.Frame(dt);
    sa->transform()->set_position(home);
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) Frame(1.0f / 60);
  }
  // Through the screenshot file, as a person would see it.
  Surface Shot(const std::string& name) {
    auto path = (dir / (name + ".png")).string();
    auto err = rs.SaveScreenshot(path);
    EXPECT_FALSE(err) << *err;
    Surface s;
    EXPECT_TRUE(s.LoadPNG(path)) << path;
    return s;
  }
  Animator* anim() const { return sa->anim.get(); }
  Point HeadCentre() const { return Pixel(head->TransformPoint({0, 0.15f, 0})); }
};

TEST_F(StickmanPictures, IdleRunAndFlipLookLikeAStickman) {
  struct Pose {
    std::string name;
    Surface picture;
  };
  std::vector<Pose> poses;
  sa->PlayRunIdleAnimation();
  Step(30);
  poses.push_back({"standing_idle", Shot("standing_idle")});
  Point idleHead = HeadCentre();
  sa->PlayRunAnimation(0.5f);
  Step(60);  // past the cross-fade
  ASSERT_EQ(sa->anim->currentStateName(), "run");
  poses.push_back({"run", Shot("run")});
  Point runHead = HeadCentre();
  Point runFeet = Pixel(rfoot->position()), runOtherFoot = Pixel(lfoot->position());
  sa->PlayStunt("stunt_flip_0");
  Step(10);
  poses.push_back({"stunt_flip_0", Shot("stunt_flip_0")});
  Point flipHead = HeadCentre();

  Figure idle(poses[0].picture), run(poses[1].picture), flip(poses[2].picture);
  // Standing: about as tall as the figure (1.85 m), narrow, feet on the ground
  // line, the head at the top, in the middle of the picture.
  EXPECT_GT(idle.bottom - idle.top, 170);
  EXPECT_LT(idle.right - idle.left, 70);
  EXPECT_NEAR(idle.bottom, kGroundRow, 3);
  EXPECT_NEAR(idle.top, idleHead.y - 15, 4);
  EXPECT_FALSE(IsBackground(poses[0].picture.At(idleHead.x, idleHead.y)));
  EXPECT_NEAR((idle.left + idle.right) / 2, kW / 2, 25);
  // Running: a stride (the feet well apart), on the ground, head on top.
  EXPECT_GT(std::abs(runFeet.x - runOtherFoot.x), 20);
  EXPECT_GT(run.bottom, kGroundRow - 5);
  EXPECT_LE(run.bottom, kGroundRow + 1);
  EXPECT_NEAR(run.top, runHead.y - 15, 4);
  EXPECT_FALSE(IsBackground(poses[1].picture.At(runHead.x, runHead.y)));
  // The tucked flip: folded small, off the ground, head still above the feet.
  EXPECT_LT(flip.bottom - flip.top, 130);
  EXPECT_LT(flip.bottom, kGroundRow - 5);
  EXPECT_LT(flipHead.y, Pixel(rfoot->position()).y);
  EXPECT_FALSE(IsBackground(poses[2].picture.At(flipHead.x, flipHead.y)));
  // Everything else is background: the corners, and well away from the figure.
  for (auto& p : poses) {
    Figure f(p.picture);
    for (Point c : {Point{0, 0}, Point{kW - 1, 0}, Point{0, kH - 1}, Point{kW - 1, kH - 1}})
      EXPECT_TRUE(IsBackground(p.picture.At(c.x, c.y))) << p.name;
    int outside = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if ((x < f.left - 1 || x > f.right + 1 || y < f.top - 1 || y > f.bottom + 1) &&
            !IsBackground(p.picture.At(x, y)))
          ++outside;
    EXPECT_EQ(outside, 0) << p.name;
    EXPECT_GT(f.pixels, 800) << p.name;  // drawn limbs, not a stray line
  }

  // The strip a person looks at: the three side by side.
  Surface strip(kW * 3, kH);
  for (int i = 0; i < 3; ++i)
    for (int y = 0; y < kH; ++y)
      std::copy_n(poses[i].picture.pixels().data() + y * kW, kW, strip.data() + y * strip.width() + i * kW);
  auto stripPath = (dir / "stickman_strip.png").string();
  EXPECT_FALSE(strip.SavePNG(stripPath));
  Surface back;
  ASSERT_TRUE(back.LoadPNG(stripPath));
  EXPECT_EQ(back.width(), kW * 3);
  EXPECT_EQ(back.At(kW + runHead.x, runHead.y), poses[1].picture.At(runHead.x, runHead.y));
}

TEST_F(StickmanPictures, RunningFeetStayOnTheGroundThroughTheCycle) {
  sa->PlayRunIdleAnimation();
  anim()->SetFloat(SAController::kRunSpeed, SAController::RunSpeedFor(0.5f));
  anim()->Play(SAController::kRun);
  Step(1);
  // Sixteen pictures across one cycle: some foot always touches the ground
  // line, and none sinks below it.
  double start = anim()->normalizedTime();
  for (int i = 0; i < 16; ++i) {
    double target = start + i / 16.0;
    for (int guard = 0; anim()->normalizedTime() < target && guard < 600; ++guard) Frame(1.0f / 240);
    Surface s;
    rs.RenderToSurface(s);
    Figure f(s);
    EXPECT_GT(f.bottom, kGroundRow - 5) << "cycle " << i << "/16";
    EXPECT_LE(f.bottom, kGroundRow + 1) << "cycle " << i << "/16";
    EXPECT_LT(f.top, HeadCentre().y - 10) << i;
  }
}

}  // namespace
