// The map editor played by the game binary with the shipped input scripts:
// a map made from the menu, built, edited, saved and played; then reopened
// and changed again.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "e2e/GameProcess.h"
#include "editor/map/MapManager.h"
#include "editor/map/MapObjectType.h"
#include "editor/map/Tag.h"
#include "editor/tag/TagContainer.h"
#include "editor/tag/TagList.h"
#include "support/TempDir.h"

namespace {

using testing_support::RunGame;

// With the error_code overload a missing maps folder gives an empty list instead of an exception,
// so the caller's size check reports it. Directory order is unspecified, which does not matter
// while exactly one map is expected.
std::vector<std::filesystem::path> MapFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(dir / "maps", ec))
    if (e.path().extension() == ".map") out.push_back(e.path());
  return out;
}

// Keeps the order in which the objects are stored, which the tests rely on when they index the
// result. An unreadable map or one without an object list gives an empty vector. The cast is
// unchecked, so each list entry has to be a TagContainer.
std::vector<std::shared_ptr<TagContainer>> Records(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  auto root = MapManager::ReadMapContnet(in);
  std::vector<std::shared_ptr<TagContainer>> out;
  if (!root) return out;
  if (auto list = root->GetTag<TagList>(Tag::ObjectsList))
    for (auto& t : list->tagList) out.push_back(std::static_pointer_cast<TagContainer>(t));
  return out;
}

bool Near(Vec2 a, Vec2 b) { return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f; }

TEST(EditorAutoplay, BuildCopyMoveTurnUndoRedoSaveAndPlayThenReopenAndRemove) {
  testing_support::TempDir dir;
  const std::string shot = (dir / "play.png").string();
  auto run = RunGame("--headless --dev --scene main_menu --autoplay tests/e2e/scripts/editor_build.json --frames 1800 "
                     "--data-dir " + dir.path().string() + " --screenshot " + shot);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("'main_menu'(0) -> 'map_editor'"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("'map_editor'(1) -> 'map_play'"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Can't find object!"), std::string::npos);
  EXPECT_EQ(run.output.find("Can't save map"), std::string::npos);

  auto files = MapFiles(dir.path());
  ASSERT_EQ(files.size(), 1u);
  auto records = Records(files[0]);
  ASSERT_EQ(records.size(), 3u);
  // A set drops duplicates, so three entries from three records prove that the copied block
  // received a reference of its own.
  std::set<std::string> ids;
  for (auto& r : records) {
    // The None default makes a record without a type fail the comparison.
    EXPECT_EQ(r->GetEnum(Tag::Type, MapObjectType::None), MapObjectType::Ground_0);
    ids.insert(r->GetObjectRef(Tag::ObjectRef, ObjectRef::None).ToString());
  }
  EXPECT_EQ(ids.size(), 3u);
  // The floor over cells 4..13, the block at (17, 5) and its copy moved to
  // (23, 5) and turned a quarter.
  EXPECT_TRUE(Near(records[0]->GetVector2(Tag::Position), {18, -1}));
  // Cells are two units wide, so cells 4 to 13 span x from 8 to 28: width 20, centre 18.
  EXPECT_TRUE(Near(records[0]->GetVector2(Tag::SpriteSize), {20, 2}));
  EXPECT_TRUE(Near(records[1]->GetVector2(Tag::Position), {17, 5}));
  EXPECT_TRUE(Near(records[1]->GetVector2(Tag::SpriteSize), {2, 2}));
  EXPECT_TRUE(Near(records[2]->GetVector2(Tag::Position), {23, 5}));
  EXPECT_NEAR(records[2]->GetFloat(Tag::Rotation), 90, 1.0);

  // The run started once and the player never fell back to the start.
  size_t stages = 0;
  // Searching again from at + 1 steps past the current match; starting at the same offset would
  // find it forever.
  for (size_t at = run.output.find("LoadStage:"); at != std::string::npos; at = run.output.find("LoadStage:", at + 1))
    ++stages;
  EXPECT_EQ(stages, 1u);
  // The last picture: the stickman lies on the user's floor.
  SDL_Surface* raw = IMG_Load(shot.c_str());
  ASSERT_NE(raw, nullptr);
  // Converting to ARGB8888 fixes the channel positions, so the shifts by 16, 8 and 0 hold whatever
  // format the PNG loaded as. The result is a separate surface, so the raw one can be freed at
  // once.
  SDL_Surface* pic = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  int white = 0, grass = 0;
  for (int y = 0; y < pic->h; ++y)
    for (int x = 0; x < pic->w; ++x) {
      // pitch is the row length in bytes and may include padding, so the row offset comes from
      // pitch / 4 and not from the width.
      uint32_t p = static_cast<const uint32_t*>(pic->pixels)[y * pic->pitch / 4 + x];
      int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      if (r > 235 && g > 235 && b > 235) {
        // A white pixel with grass within 40 px under it.
        for (int d = 1; d <= 40 && y + d < pic->h; ++d) {
          uint32_t q = static_cast<const uint32_t*>(pic->pixels)[(y + d) * pic->pitch / 4 + x];
          int qr = (q >> 16) & 255, qg = (q >> 8) & 255, qb = q & 255;
          if (qg > 140 && qr < 140 && qb < 120) {
            ++white;
            // Stops at the first grass pixel, so each white pixel counts once however much grass
            // lies below it.
            break;
          }
        }
      }
      if (g > 140 && r < 140 && b < 120) ++grass;
    }
  SDL_FreeSurface(pic);
  EXPECT_GT(grass, 500);
  EXPECT_GT(white, 30);

  // Reopen from the list, remove part of the floor, save: one record fewer.
  auto again = RunGame("--headless --dev --scene main_menu --autoplay tests/e2e/scripts/editor_reopen.json --frames 450 "
                       "--data-dir " + dir.path().string());
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_EQ(again.output.find("Can't load map file"), std::string::npos) << again.output;
  // The same path is read again, so the second run must have saved over the map it opened instead
  // of creating another.
  auto after = Records(files[0]);
  ASSERT_EQ(after.size(), 2u);
  // With the floor gone the other records move up one place: the block from index 1 is now at 0
  // and the copy from index 2 is at 1. The copy's reference must survive loading and saving.
  EXPECT_TRUE(Near(after[0]->GetVector2(Tag::Position), {17, 5}));
  EXPECT_EQ(after[1]->GetObjectRef(Tag::ObjectRef, ObjectRef::None), records[2]->GetObjectRef(Tag::ObjectRef, ObjectRef::None));
}

}  // namespace

namespace {

// Plays the same build script but stops at frame 880, while the copy is still selected, so the
// final picture shows the editor and not the played map.
TEST(EditorAutoplay, AHeadlessPictureMidEditShowsTheSelectionOutlineAndTheActiveTool) {
  testing_support::TempDir dir;
  const std::string shot = (dir / "mid.png").string();
  auto run = RunGame("--headless --dev --scene main_menu --autoplay tests/e2e/scripts/editor_build.json --frames 880 "
                     "--data-dir " + dir.path().string() + " --screenshot " + shot);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  SDL_Surface* raw = IMG_Load(shot.c_str());
  ASSERT_NE(raw, nullptr);
  SDL_Surface* pic = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  // Holds only the surface pointer, so this lambda and the one built on it can be used only until
  // the surface is freed at the end.
  auto rgb = [pic](int x, int y) {
    uint32_t p = static_cast<const uint32_t*>(pic->pixels)[y * pic->pitch / 4 + x];
    return std::array<int, 3>{static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
                              static_cast<int>(p & 255)};
  };
  // The moved and turned copy (x 440..480, y 400..440) is outlined in white.
  int outline = 0;
  // Rows 404 to 436 in steps of 4 give nine samples, of which seven must be white. Three columns
  // allow the edge to sit one pixel either side of x 440, and the break counts a row once.
  for (int y = 404; y <= 436; y += 4)
    for (int x = 439; x <= 441; ++x) {
      auto c = rgb(x, y);
      if (c[0] > 225 && c[1] > 225 && c[2] > 225) {
        ++outline;
        break;
      }
    }
  EXPECT_GE(outline, 7);
  // The rotate tool's icon is tinted blue; the hand's is white.
  auto brightest = [&](int cx, int cy) {
    // Brightness is the sum of the channels over a 29 by 29 square, which picks the icon out from
    // darker pixels around it. On a tie the first pixel found stays.
    std::array<int, 3> best{0, 0, 0};
    for (int y = cy - 14; y <= cy + 14; ++y)
      for (int x = cx - 14; x <= cx + 14; ++x) {
        auto c = rgb(x, y);
        if (c[0] + c[1] + c[2] > best[0] + best[1] + best[2]) best = c;
      }
    return best;
  };
  auto rotate = brightest(50, 395), hand = brightest(50, 140);
  EXPECT_GT(rotate[2], 230);
  EXPECT_LT(rotate[0], 120);
  // The sum must exceed 675, an average above 225 a channel.
  EXPECT_GT(hand[0] + hand[1] + hand[2], 3 * 225);
  SDL_FreeSurface(pic);
}

}  // namespace
