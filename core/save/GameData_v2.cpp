/*
 * Loads the save document from disk into one shared object and writes it back as JSON. Load ends
 * with a document in place: the parsed one, or defaults when the file is absent, blank, oversized,
 * unreadable or not a document. Save turns the document into text on the calling thread and hands
 * that text to the background writer, so later changes to the document can't alter a write already
 * handed over. WaitForPendingSave waits on that same writer.
 */
#include "core/save/GameData_v2.h"

#include <fmt/format.h>

#include <filesystem>

#include "core/save/BackgroundFileWriter.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

std::unique_ptr<GameDataContainer> GameData_v2::data;

namespace {

// Built on first use and shared by Save and WaitForPendingSave, so the wait covers the saves
// handed over earlier.
BackgroundFileWriter& Writer() {
  static BackgroundFileWriter writer;
  return writer;
}

bool OnlyWhitespace(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

void KeepAsideAndReport(const fs::path& path, const std::string& why) {
  fs::path aside = engine::Files::KeepAside(path);
  if (aside.empty())
    engine::LogError(fmt::format("Save file {} {}; it could not be moved aside; using defaults", path.string(), why));
  else
    engine::LogError(fmt::format("Save file {} {}; kept as {}; using defaults", path.string(), why, aside.string()));
}

}  // namespace

std::string GameData_v2::dataFolderPath() { return engine::Files::DataDir().string(); }

std::string GameData_v2::dataPath() { return dataFolderPath() + "/" + FileName; }

void GameData_v2::Load() {
  data.reset();
  const fs::path path = dataPath();
  // With an error code these file checks don't throw; a failed exists check counts as no file and
  // leads to defaults.
  std::error_code ec;
  if (fs::exists(path, ec)) {
    auto size = fs::file_size(path, ec);
    std::optional<std::string> text;
    // When the size can't be had, ec is set, the limit is passed over and ReadText decides.
    if (!ec && size > MaxFileBytes)
      KeepAsideAndReport(path, fmt::format("is too large ({} bytes)", size));
    else if (!(text = engine::Files::ReadText(path)))
      KeepAsideAndReport(path, "can't be read");
    else if (OnlyWhitespace(*text))
      engine::LogWarning(fmt::format("Save file {} is empty; using defaults", path.string()));
    else {
      auto result = GameDataContainer::FromJson(*text);
      if (!result.document) {
        KeepAsideAndReport(path, "is not a save document (" + result.error + ")");
      } else {
        if (result.ignoredCount > 0) {
          std::string names;
          for (const auto& n : result.ignored) names += (names.empty() ? "" : ", ") + n;
          // ignored holds only the first few names while ignoredCount counts them all: 3 names and
          // a count of 5 end in " and 2 more".
          if (result.ignoredCount > static_cast<int>(result.ignored.size()))
            names += fmt::format(" and {} more", result.ignoredCount - static_cast<int>(result.ignored.size()));
          engine::LogWarning(fmt::format("Save file {}: values of the wrong kind left at their defaults: {}",
                                         path.string(), names));
        }
        if (result.slotsNormalised)
          engine::LogWarning(fmt::format("Save file {}: stunt slots set back to {}", path.string(),
                                         GameDataContainer::StuntSlotsCount));
        data = std::make_unique<GameDataContainer>(std::move(*result.document));
      }
    }
  }
  if (!data) data = std::make_unique<GameDataContainer>();
}

void GameData_v2::Init() { Load(); }

void GameData_v2::Save() {
  if (!data) {
    // Nothing was loaded: writing now could replace progress never read.
    engine::LogWarning("Save skipped: the save document is not loaded");
    return;
  }
  Writer().Write(dataPath(), data->ToJson());
}

void GameData_v2::InGameSave() { Save(); }

bool GameData_v2::WaitForPendingSave() { return Writer().Wait(); }
