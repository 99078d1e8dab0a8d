/*
 * Checks key lookup, argument filling, language choice and the refusal of bad tables, first with
 * small tables in a temporary folder and then with the shipped ones. Localization and Files keep
 * state between tests, so the fixture resets the first and restores the content folder of the
 * second. UseTables has to run before the lookups that should see its tables.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/locale/Localization.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Files::ContentDir();
    Localization::Reset();
  }
  void TearDown() override {
    Files::SetContentDir(saved_);
    Localization::Reset();
  }
  void UseTables(const std::string& en, const std::string& xx) {
    std::filesystem::create_directories(dir.path() / "locale");
    // The unnamed stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(dir.path() / "locale" / "en.json") << en;
    std::ofstream(dir.path() / "locale" / "xx.json") << xx;
    Files::SetContentDir(dir.path());
    // Reset comes after the folder change, so later lookups start from the new tables.
    Localization::Reset();
  }
  testing_support::TempDir dir;
  std::filesystem::path saved_;
};

TEST_F(LocalizationTest, ArgumentsFallbackAndMissingKeyLoggedOnce) {
  UseTables(R"({"HELLO": "Hello {0}, you have {1}", "ONLY_EN": "english", "BYE": "Bye"})",
            R"({"HELLO": "Salut {1} / {0} {2}", "BYE": "Adieu"})");
  EXPECT_EQ(Localization::Format("HELLO", "Ann", 5), "Hello Ann, you have 5");
  ASSERT_TRUE(Localization::SetLanguage("xx"));
  // Arguments go where the text puts them; one with no argument stays.
  EXPECT_EQ(Localization::Format("HELLO", "Ann", 5), "Salut 5 / Ann {2}");
  EXPECT_EQ(Localization::Get("BYE"), "Adieu");
  // The xx table lacks this key, so the English text answers; a key in neither table comes back as
  // itself.
  EXPECT_EQ(Localization::Get("ONLY_EN"), "english");
  EXPECT_TRUE(Localization::HasKey("ONLY_EN"));
  EXPECT_FALSE(Localization::HasKey("NOPE"));
  {
    LogCapture cap;
    EXPECT_EQ(Localization::Get("NOPE"), "NOPE");
    EXPECT_EQ(Localization::Get("NOPE"), "NOPE");
    EXPECT_EQ(cap.Count("Missing localisation key 'NOPE'"), 1);
  }
  EXPECT_EQ(Localization::Keys(), (std::vector<std::string>{"BYE", "HELLO", "ONLY_EN"}));
  // An unknown or hostile language keeps the current one.
  EXPECT_FALSE(Localization::SetLanguage("zz"));
  EXPECT_FALSE(Localization::SetLanguage("../en"));
  EXPECT_EQ(Localization::language(), "xx");
}

TEST_F(LocalizationTest, PickFallsBackToEnglish) {
  UseTables(R"({"A": "a"})", R"({"A": "x"})");
  EXPECT_EQ(Localization::PickLanguage("xx"), "xx");
  // The region after '-' or '_' is dropped when only the plain language has a table.
  EXPECT_EQ(Localization::PickLanguage("xx-YY"), "xx");
  EXPECT_EQ(Localization::PickLanguage("xx_YY"), "xx");
  EXPECT_EQ(Localization::PickLanguage("de"), "en");
  EXPECT_EQ(Localization::PickLanguage(""), "en");
}

TEST_F(LocalizationTest, MalformedTableIsRefusedWithALogLine) {
  UseTables(R"({"A": "a"})", R"({"A": )");
  LogCapture cap;
  // The cut-off table makes the switch fail, and lookups go on in English.
  EXPECT_FALSE(Localization::SetLanguage("xx"));
  EXPECT_EQ(Localization::Get("A"), "a");
  EXPECT_TRUE(cap.Contains("malformed"));
}

TEST_F(LocalizationTest, ShippedLanguagesHaveEveryKey) {
  auto langs = Localization::AvailableLanguages();
  ASSERT_GE(langs.size(), 2u);
  ASSERT_TRUE(Localization::SetLanguage("en"));
  // The English list is the yardstick for the other languages.
  auto english = Localization::Keys();
  EXPECT_TRUE(Localization::HasKey("DO_YOU_WANT_PURCHASE"));
  for (const auto& lang : langs) {
    ASSERT_TRUE(Localization::SetLanguage(lang)) << lang;
    EXPECT_EQ(Localization::Keys(), english) << lang;
    LogCapture cap;
    for (const auto& k : english) Localization::Get(k);
    EXPECT_TRUE(cap.Lines().empty()) << lang;
  }
  // Switching changes the texts.
  Localization::SetLanguage("ru");
  // Held as a string of its own, so the switch back to English cannot change it before the
  // comparison.
  std::string ru = Localization::Get("YES");
  Localization::SetLanguage("en");
  EXPECT_NE(ru, Localization::Get("YES"));
}

}  // namespace
