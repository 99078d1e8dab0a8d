/*
 * Checks how the remote config is read from JSON and written back. Reading starts from defaults
 * and replaces just the members present in the text; a member of the wrong type or out of range
 * makes the whole text fail with a runtime_error that says what was wrong.
 */
#include "core/app/GameRemoteConfig.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// ok decides which columns count: the two numbers for accepted texts, the error fragment for
// refused ones.
struct Case {
  const char* name;
  const char* text;
  bool ok;
  float adShowRate;
  int passedLevelsToAskReview;
  const char* error;  // a fragment of the refusal
};

TEST(GameRemoteConfigTest, ReadsMembersKeepsMissingOnesAndRefusesWrongTypes) {
  // The range cases guard against silent conversion: 4294967296 is 2 to the 32nd and would wrap to
  // 0 in a 32-bit int, and 1e300 is beyond what a float can hold.
  const Case cases[] = {
      {"all defaults", "{}", true, 80, 15, ""},
      {"one member", R"({"adShowRate":120})", true, 120, 15, ""},
      {"unknown members", R"({"adShowRate":120,"future":[1,2]})", true, 120, 15, ""},
      {"int as float field", R"({"adShowRate":90,"passedLevelsToAskReview":3})", true, 90, 3, ""},
      {"null text", R"({"event_theme":null})", true, 80, 15, ""},
      {"not JSON", "adShowRate=120", false, 0, 0, "parse"},
      {"not an object", "[1]", false, 0, 0, "array"},
      {"text for number", R"({"adShowRate":"fast"})", false, 0, 0, "\"adShowRate\" is string"},
      {"fraction for int", R"({"passedLevelsToAskReview":15.5})", false, 0, 0, "passedLevelsToAskReview"},
      {"int out of range", R"({"passedLevelsToAskReview":4294967296})", false, 0, 0, "passedLevelsToAskReview"},
      {"number for bool", R"({"promo":1})", false, 0, 0, "\"promo\" is number"},
      {"number for text", R"({"event_theme":5})", false, 0, 0, "event_theme"},
      {"huge float", R"({"adShowRate":1e300})", false, 0, 0, "adShowRate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.ok) {
      GameRemoteConfig r = GameRemoteConfig::FromJsonText(c.text);
      EXPECT_EQ(r.adShowRate, c.adShowRate);
      EXPECT_EQ(r.passedLevelsToAskReview, c.passedLevelsToAskReview);
      // No case sets these two members, so they must keep their defaults whatever else the text
      // holds.
      EXPECT_EQ(r.adFreeFromAppStart, 40);
      EXPECT_FALSE(r.forceInternetToGetMoney);
    } else {
      try {
        GameRemoteConfig::FromJsonText(c.text);
        // Reached only if nothing was thrown. It records the failure without throwing, so the
        // handler below does not run.
        ADD_FAILURE() << "accepted";
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      }
    }
  }
}

TEST(GameRemoteConfigTest, NewYearThemeIsTheExactWord) {
  // The comparison ignores neither case nor a trailing space.
  const std::pair<const char*, bool> themes[] = {{"new_year", true}, {"New_Year", false}, {"", false}, {"new_year ", false}};
  for (auto [theme, want] : themes) {
    GameRemoteConfig c;
    c.event_theme = theme;
    EXPECT_EQ(c.isNewYearTheme(), want) << theme;
  }
}

TEST(GameRemoteConfigTest, WrittenTextReadsBackInFieldOrder) {
  GameRemoteConfig c;
  // 33.5 has an exact binary form, so the value read back can be compared with plain equality.
  c.adShowRate = 33.5f;
  c.promo = true;
  // The quotes must be escaped on writing, or the text would not parse again.
  c.promo_text = "Play \"this\"";
  c.passedLevelsToAskReview = 7;
  const std::string text = c.ToJsonText();
  EXPECT_LT(text.find("adShowRate"), text.find("adFreeFromAppStart"));
  EXPECT_LT(text.find("passedLevelsToAskReview"), text.find("forceInternetToGetMoney"));
  GameRemoteConfig back = GameRemoteConfig::FromJsonText(text);
  EXPECT_EQ(back.adShowRate, 33.5f);
  EXPECT_TRUE(back.promo);
  EXPECT_EQ(back.promo_text, "Play \"this\"");
  EXPECT_EQ(back.passedLevelsToAskReview, 7);
}

}  // namespace
