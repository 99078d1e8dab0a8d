// The same scene drawn through a real window (under a private X server) and
// through the software rasteriser must look the same.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "support/SystemLibraryLeaks.h"
#include "support/XServer.h"
#include "RenderTestUtil.h"
#include "engine/Window.h"

using namespace engine;
using namespace render_test;

TEST(WindowPicture, MatchesSoftwarePicture) {
  testing_support::IgnoreSystemLibraryLeaks windowLibraries;
  testing_support::XServer x("640x480x24");
  if (!x.Start()) GTEST_SKIP() << x.why();
  x.UseHere();
  {
    Window win;
    std::string err;
    // The server answered, so a window that will not open is a fault.
    ASSERT_TRUE(win.Open("picture test", 200, 100, &err)) << err;
    PictureScene sc(win.drawableWidth(), win.drawableHeight());
    sc.AddSprite(SquareSprite("wr", Rgb(255, 0, 0), Rgb(0, 255, 0)), {2, 1, 0});
    auto* b = sc.AddSprite(SquareSprite("wy", Rgb(255, 255, 0), Rgb(255, 255, 0)), {-3, -2, 0});
    b->transform()->set_eulerAngles({0, 0, 30});
    b->sortingOrder = 3;
    auto* c = sc.AddSprite(SquareSprite("ww", Rgb(255, 255, 255), Rgb(255, 255, 255)), {-5, 2, 0});
    c->color = {1, 1, 1, 0.5f};

    Surface soft = sc.Picture();
    RenderView view = sc.cam->ViewFor(soft.width(), soft.height());
    DrawList list;
    RenderSystem::BuildFrame(sc.cam, view, list);
    Surface shown;
    win.DrawFrame(list, sc.cam->backgroundColor, &shown);
    ASSERT_EQ(shown.width(), soft.width());
    ASSERT_EQ(shown.height(), soft.height());
    EXPECT_EQ(shown.At(3, 3), Rgb(0, 0, 255));
    EXPECT_TRUE(Near(shown.At(117, 40), Rgb(255, 0, 0)));
    EXPECT_TRUE(Near(shown.At(122, 40), Rgb(0, 255, 0)));
    EXPECT_TRUE(Near(shown.At(50, 30), Rgb(128, 128, 255), 4));
    // Edges may differ by a pixel between the two; count clear differences.
    int differing = 0;
    for (int y = 0; y < soft.height(); ++y)
      for (int xx = 0; xx < soft.width(); ++xx)
        if (!Near(soft.At(xx, y), shown.At(xx, y), 8)) ++differing;
    EXPECT_LT(differing, soft.width() * soft.height() / 100) << "more than 1% of the pixels differ";
  }
}
