// Cross-promotion on the booted game against a loopback file server serving
// the sample promotion files.
#include "online/crosspromo/CrossPromoManager.h"

#include <gtest/gtest.h>

#include <chrono>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/app/App.h"
#include "engine/Window.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SoftwareRasterizer.h"
#include "online/crosspromo/CrossPromoCanvas.h"
#include "support/GameFixture.h"
#include "support/LocalHttpServer.h"
#include "support/SystemLibraryLeaks.h"
#include "support/TempDir.h"
#include "support/XServer.h"

namespace {

using testing_support::GameFixture;

// A file that cannot be opened reads as an empty string, so a missing copy or sample shows up as a
// failed comparison and not as an error of its own.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Sample(const std::string& name) { return ReadAll("tests/online/crosspromo/files/" + name); }

// The first entry belongs to another app and points at a different address, so a reader that took
// the first link instead of matching the bundle id would go to the wrong place.
std::string Index(const std::string& bundleId, const std::string& address) {
  return "<CrossPromoFtpManager><appsLinks><FtpAppLink><appBundleID>com.someone.else</appBundleID>"
         "<fullDirectory>http://127.0.0.1:1/x.xml</fullDirectory></FtpAppLink><FtpAppLink><appBundleID>" +
         bundleId + "</appBundleID><fullDirectory>" + address + "</fullDirectory></FtpAppLink></appsLinks>"
         "</CrossPromoFtpManager>";
}

// Only the first match is replaced, and text without a match comes back unchanged, so a pattern
// that no longer fits the sample leaves it as it was.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// A server with the samples under /promo/, the game booted with it as the storage.
struct Promo {
  // Declared before the game so that it is destroyed after it: requests still running during the
  // game's teardown keep a server to talk to.
  testing_support::LocalHttpServer server;
  std::unique_ptr<GameFixture> game;
  CrossPromoManager* manager = nullptr;
  CrossPromoCanvas* canvas = nullptr;

  explicit Promo(const std::string& appFile = "app_interstitial.xml") {
    server.routes["/promo/cross-promo-manager.xml"] = {200, ""};
    server.routes["/promo/apps/tumbler.xml"] = {200, Sample(appFile)};
    server.routes["/promo/icon.png"] = {200, Sample("icon.png")};
    server.routes["/promo/interstitial.png"] = {200, Sample("interstitial.png")};
    server.Start();
    server.routes["/promo/cross-promo-manager.xml"] = {200, Index("com.tumbler.game", server.Url("/promo/apps/tumbler.xml"))};
    setenv("TUMBLER_CROSS_PROMO_URL", server.Url("/promo/").c_str(), 1);
    game = std::make_unique<GameFixture>("main_menu");
    // The pair sits inert in the main menu; the tests drive it.
    manager = engine::Object::FindObjectOfType<CrossPromoManager>();
    canvas = manager ? manager->crossPromoCanvas.get() : nullptr;
    EXPECT_NE(canvas, nullptr);
  }
  ~Promo() {
    // The game ends first, while the variable and the server are still there.
    game.reset();
    unsetenv("TUMBLER_CROSS_PROMO_URL");
  }
  // One whole sequence; true when it showed a panel.
  bool Run() {
    // The log keeps the lines of earlier runs, so a shown panel is told by the growth of this
    // count and not by its being above zero.
    const int before = game->log().Count("Cross-promo attribute ");
    manager->RunCrossPromo();
    // The downloads are real loopback requests on the web workers' threads:
    // wait for them on the wall clock, with a bound far beyond any of them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The XML and the icon load in separate coroutines, and either one still running means the
    // sequence has not ended. Each pass gives the game one frame of 1/60 s in which they can move
    // on.
    while (manager->xmlReplicationCoroutine.running() || manager->appIconLoadCoroutine.running()) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the cross-promotion downloads did not end";
        break;
      }
      game->Step();
    }
    return game->log().Count("Cross-promo attribute ") > before;
  }
  std::filesystem::path Copy(const char* name) const { return game->dataDir() / name; }
};

TEST(CrossPromoTest, WithShowRateTwoRunsOneFourAndSevenShow) {
  Promo p;
  // The seven runs share one booted game, so what is counted between runs carries over. Two quiet
  // runs follow a shown one: 1 shows, 2 and 3 do not, 4 shows, 5 and 6 do not, 7 shows.
  std::vector<int> shown;
  for (int run = 1; run <= 7; ++run)
    if (p.Run()) shown.push_back(run);
  EXPECT_EQ(shown, (std::vector<int>{1, 4, 7}));
}

TEST(CrossPromoTest, CopiesAreKeptIndentedTwoSpacesWithCrlfAndABadDownloadKeepsThem) {
  Promo p;
  ASSERT_TRUE(p.Run());
  const std::string index = ReadAll(p.Copy("cross-promo-manager.xml"));
  EXPECT_NE(index.find("<CrossPromoFtpManager>\r\n  <appsLinks>\r\n    <FtpAppLink>\r\n"), std::string::npos) << index;
  EXPECT_EQ(index.find("\n", index.size() - 1), index.size() - 1);
  // The CRLF rule holds for the whole file, so each line feed is checked for a carriage return
  // before it, not just those in the opening lines.
  for (size_t at = index.find('\n'); at != std::string::npos; at = index.find('\n', at + 1))
    ASSERT_EQ(index[at - 1], '\r');
  const std::string app = ReadAll(p.Copy("cross-promo-app.xml"));
  EXPECT_NE(app.find("\r\n  <targetAppBundleID>com.example.other</targetAppBundleID>\r\n"), std::string::npos);

  const std::pair<const char*, const char*> bad[] = {{"/promo/cross-promo-manager.xml", "Error!"},
                                                     {"/promo/apps/tumbler.xml", "App cross promo loading error!"}};
  for (auto [path, text] : bad) {
    SCOPED_TRACE(path);
    // The working answer is put back at the end of the pass, so that the second pass gets past the
    // index and reaches the broken app file.
    const auto good = p.server.routes[path];
    // The cut-off XML comes with status 200, so it is the parsing and not the transfer that has to
    // fail.
    p.server.routes[path] = {200, "<CrossPromoFtpManager><appsLinks>"};
    const int errors = p.game->log().Count(text);
    EXPECT_FALSE(p.Run());
    EXPECT_EQ(p.game->log().Count(text), errors + 1);
    EXPECT_EQ(ReadAll(p.Copy("cross-promo-manager.xml")), index);
    EXPECT_EQ(ReadAll(p.Copy("cross-promo-app.xml")), app);
    p.server.routes[path] = good;
  }
}

TEST(CrossPromoTest, AnIndexWithoutThisAppRequestsNothingMore) {
  Promo p;
  p.server.routes["/promo/cross-promo-manager.xml"] = {200, Index("com.not.us", p.server.Url("/promo/apps/tumbler.xml"))};
  EXPECT_FALSE(p.Run());
  // The one request is the index itself; neither the app file nor a picture is asked for.
  EXPECT_EQ(p.server.requests(), 1);
  EXPECT_FALSE(std::filesystem::exists(p.Copy("cross-promo-app.xml")));
}

TEST(CrossPromoTest, EachFailureEndsTheSequenceWithItsText) {
  std::string big(300 << 10, ' ');
  std::string hugeSide = Sample("icon.png");
  // A PNG keeps its width as a big-endian 32-bit number in bytes 16 to 19, so 00 00 13 88 reads as
  // 0x1388.
  hugeSide[16] = 0, hugeSide[17] = 0, hugeSide[18] = 0x13, hugeSide[19] = 0x88;  // 5000 wide
  struct Case {
    const char* name;
    const char* path;
    std::pair<int, std::string> answer;
    const char* text;
  };
  // The cases follow the order of the sequence, and the routes ahead of the broken one keep their
  // good answers so that the run gets that far. The oversized icon is the sample with 4 << 20 =
  // 4194304 zero bytes added, so it passes 4 MiB by the sample's own size.
  const Case cases[] = {
      {"no index", "/promo/cross-promo-manager.xml", {404, "gone"}, "Error!"},
      {"index too large", "/promo/cross-promo-manager.xml", {200, "<a>" + big + "</a>"}, "Error!"},
      {"no promotion", "/promo/apps/tumbler.xml", {500, "down"}, "App cross promo loading error!"},
      {"no icon", "/promo/icon.png", {404, "gone"}, "Failed load image!"},
      {"icon not a picture", "/promo/icon.png", {200, "GIF89a"}, "Failed load image!"},
      {"icon too wide", "/promo/icon.png", {200, hugeSide}, "Failed load image!"},
      {"icon over 4 MiB", "/promo/icon.png", {200, Sample("icon.png") + std::string(4 << 20, '\0')}, "Failed load image!"},
      {"no interstitial", "/promo/interstitial.png", {404, "gone"}, "Failed load interstitial!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Promo p;
    p.server.routes[c.path] = c.answer;
    EXPECT_FALSE(p.Run());
    EXPECT_EQ(p.game->log().Count(c.text), 1);
  }
}

TEST(CrossPromoTest, OutsideAddressesPathsAndIdsAreCheckedBeforeUse) {
  struct Case {
    const char* name;
    std::string fullDirectory;  // empty: the sample's
    std::pair<std::string, std::string> edit;
    const char* text;
  };
  // In a/../../x.png the first .. only undoes a and the second leaves the folder, so looking at
  // the start of a path is not enough to refuse it. The store id patterns end in < so that they
  // match the text right up to its closing tag.
  const Case cases[] = {
      {"ftp address", "ftp://127.0.0.1/app.xml", {}, "App cross promo loading error! Refused address"},
      {"file address from a web storage", "file:///etc/hostname", {}, "App cross promo loading error! Refused address"},
      {"icon path climbs", "", {"<iconLocalPath>icon.png", "<iconLocalPath>../icon.png"}, "Cross-promo app refused"},
      {"icon path absolute", "", {"<iconLocalPath>icon.png", "<iconLocalPath>/etc/icon.png"}, "Cross-promo app refused"},
      {"picture path climbs", "", {"<value>interstitial.png", "<value>a/../../x.png"}, "Cross-promo app refused"},
      {"store id with a query", "", {"com.example.other<", "com.example.other&x=1<"}, "Cross-promo app refused"},
      {"empty store id", "", {"com.example.other<", "<"}, "Cross-promo app refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Promo p;
    if (!c.fullDirectory.empty())
      p.server.routes["/promo/cross-promo-manager.xml"] = {200, Index("com.tumbler.game", c.fullDirectory)};
    if (!c.edit.first.empty())
      p.server.routes["/promo/apps/tumbler.xml"].second =
          Replace(p.server.routes["/promo/apps/tumbler.xml"].second, c.edit.first, c.edit.second);
    EXPECT_FALSE(p.Run());
    EXPECT_EQ(p.game->log().Count(c.text), 1);
    EXPECT_FALSE(p.game->log().Contains("Open URL"));
  }
}

TEST(CrossPromoTest, TheOpenButtonFadesOutAndOpensTheStorePageThroughTheOpener) {
  Promo p;
  ASSERT_TRUE(p.Run());
  CrossPromoInterstitialTarget& t = p.canvas->verticalInterstitialTarget;
  ASSERT_EQ(p.canvas->currentInterstitialTarget, &t);
  p.game->Step(60);
  EXPECT_TRUE(t.notificationRootObject->activeSelf());
  EXPECT_EQ(t.appNameText->text, "Other Game");
  ASSERT_NE(t.interstitialImage->sprite, nullptr);
  EXPECT_EQ(t.interstitialImage->sprite->rect.height, 320);
  EXPECT_EQ(t.appIconImage->sprite->pivot.x, 1);
  EXPECT_EQ(t.appIconImage->sprite->pivot.y, 0);
  t.openButton->onClick.Invoke();
  // Checked before any further frame: the page opens in the click itself, while the panel gets
  // another 60 frames, one second, to fade out.
  EXPECT_TRUE(p.game->log().Contains("Open URL: market://details?id=com.example.other"));
  p.game->Step(60);
  EXPECT_FALSE(t.notificationRootObject->activeSelf());
}

TEST(CrossPromoTest, AVerticalPanelShrinksAHorizontalVideoAndMutesUntilClosed) {
  Promo p("app_video.xml");
  // The sources have to exist, and the exception list has to be filled, before Run shows the panel
  // and mutes. Their volumes differ, so a value given back to the wrong source would be noticed.
  engine::Object* music = engine::Object::Create("Music");
  engine::AudioSource* a = music->AddComponent<engine::AudioSource>();
  a->volume = 0.8f;
  engine::AudioSource* b = engine::Object::Create("Wind")->AddComponent<engine::AudioSource>();
  b->volume = 0.5f;
  engine::AudioSource* kept = engine::Object::Create("Promo sound")->AddComponent<engine::AudioSource>();
  kept->volume = 0.7f;
  p.canvas->muteExceptions = {engine::Ref<engine::AudioSource>(kept)};
  ASSERT_TRUE(p.Run());
  CrossPromoVideoTarget& t = p.canvas->verticalVideoTarget;
  // This is the factor for 1280x720: 720 / 1280 = 0.5625, and 0.5625 squared is 0.31640625. It
  // goes on the height only.
  EXPECT_FLOAT_EQ(t.videoRenderer->transform()->localScale().y, 0.31640625f);
  EXPECT_FLOAT_EQ(t.videoRenderer->transform()->localScale().x, 1);
  EXPECT_TRUE(t.videoPlayer->isPlaying);
  EXPECT_EQ(t.videoPlayer->url, p.server.Url("/promo/video.mp4"));
  EXPECT_EQ(a->volume, 0);
  EXPECT_EQ(b->volume, 0);
  EXPECT_EQ(kept->volume, 0.7f);
  // Muting again first gives the volumes back, so none is lost.
  p.canvas->MuteSounds(p.canvas->muteExceptions);
  // A source gone while muted is skipped.
  engine::Object::Destroy(music);
  p.game->Step();
  t.closeButton->onClick.Invoke();
  // Had the second mute recorded the volume as it stood, 0, closing would have left this source at
  // 0 instead of 0.5.
  EXPECT_EQ(b->volume, 0.5f);
  EXPECT_TRUE(p.canvas->mutedAudioSources.empty());
  EXPECT_FALSE(t.videoPlayer->isPlaying);
  EXPECT_EQ(t.videoPlayer->stops, 1);
}

// The shown interstitial panel, headless and through a real window under a
// private X server; TUMBLER_PICTURES_DIR keeps the pictures for a look.
TEST(CrossPromoTest, TheInterstitialPanelShowsThePictureTheIconAndTheButtons) {
  // Declared first so that it outlives the game and the window, whose teardown then still runs
  // with leak tracking off.
  testing_support::IgnoreSystemLibraryLeaks windowLibraries;
  testing_support::TempDir tmp;
  std::filesystem::path out = tmp.path();
  if (const char* keep = std::getenv("TUMBLER_PICTURES_DIR")) out = keep;
  std::filesystem::create_directories(out);
  testing_support::XServer x("640x1024x24");
  const bool window = x.Start();
  // Done before the game boots and the window opens, so that both find the private display. If no
  // X server starts, the test goes on with the headless picture alone.
  if (window) x.UseHere();
  Promo p;
  engine::Window win;
  std::string err;
  if (window) {
    engine::AudioSystem::Install();
    ASSERT_TRUE(win.Open("promo picture", 360, 640, &err)) << err;
  }
  const int w = window ? win.drawableWidth() : 360, h = window ? win.drawableHeight() : 640;
  ASSERT_TRUE(p.Run());
  p.game->Step(60);  // faded in
  std::vector<engine::Surface> shots(1);
  engine::RenderSystem::current()->RenderToSurface(shots[0], w, h);
  EXPECT_FALSE(shots[0].SavePNG((out / "cross_promo_headless.png").string()));
  if (window) {
    engine::Camera* cam = engine::Camera::main();
    engine::DrawList list;
    engine::RenderSystem::BuildFrame(cam, cam->ViewFor(w, h), list);
    shots.emplace_back();
    win.DrawFrame(list, cam->backgroundColor, &shots[1]);
    EXPECT_FALSE(shots[1].SavePNG((out / "cross_promo_window.png").string()));
    win.Close();
  }
  for (const engine::Surface& s : shots) {
    int picture = 0, iconYellow = 0, green = 0;
    for (int y = 0; y < h; ++y)
      for (int xx = 0; xx < w; ++xx) {
        const uint32_t px = s.At(xx, y);
        const int r = (px >> 16) & 255, g = (px >> 8) & 255, b = px & 255;
        // Red falls as blue rises, so their sum stays near 190 across the whole fade: (150, 62,
        // 40) and (40, 62, 150) both count.
        if (g > 50 && g < 75 && std::abs(r + b - 190) < 30) ++picture;  // the sample's red-to-blue fade
        if (r > 230 && g > 170 && g < 210 && b < 60) ++iconYellow;
        if (g > 150 && r < 110 && b < 110) ++green;
      }
    EXPECT_GT(picture, w * h / 8) << "the promoted app's picture";
    EXPECT_GT(iconYellow, 100) << "its icon";
    EXPECT_GT(green, 500) << "the open button";
  }
}

TEST(CrossPromoTest, VideoScaleFactorsAndTheSampleIsWrittenOnlyInDevelopment) {
  // The factor is height over width, squared, so a wide video gets less than 1 and the tall
  // 720x1280 one gets about 3.16.
  EXPECT_FLOAT_EQ(*CrossPromoCanvas::VideoScaleFactor("1280x720"), 0.31640625f);
  EXPECT_FLOAT_EQ(*CrossPromoCanvas::VideoScaleFactor("720x1280"), 1280.0f * 1280 / (720.0f * 720));
  // None of these holds a usable pair: a side is missing, the width is zero, the text is not a
  // number or there is a third part. The result is then an empty optional.
  for (const char* bad : {"", "1280", "x720", "1280x", "0x720", "axb", "1280x720x2"})
    EXPECT_FALSE(CrossPromoCanvas::VideoScaleFactor(bad).has_value()) << bad;
  Promo p;
  p.manager->SaveXML();
  EXPECT_FALSE(std::filesystem::exists(p.Copy("sample.xml")));
  App::isEditor = true;
  p.manager->SaveXML();
  // The flag is static, so it is set back at once; otherwise tests later in the same process would
  // run as if in the editor.
  App::isEditor = false;
  EXPECT_NE(ReadAll(p.Copy("sample.xml")).find("<CrossPromoApp>\r\n"), std::string::npos);
}

}  // namespace
