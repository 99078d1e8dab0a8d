#pragma once
// The two folders the game knows: the read-only content folder (data/ of the
// source tree or next to the executable) and the persistent data folder where
// saves, settings, maps and logs live.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::Files {

namespace fs = std::filesystem;

// Persistent data folder. Chosen by SetDataDir (from --data-dir), else
// $TUMBLER_DATA_DIR, else $XDG_DATA_HOME/tumbler, else ~/.local/share/tumbler.
// Created on first use.
const fs::path& DataDir();
void SetDataDir(const fs::path& dir);

// Read-only game content ("data/"). $TUMBLER_CONTENT_DIR overrides.
const fs::path& ContentDir();
void SetContentDir(const fs::path& dir);

// Resolves a content-relative path ("scenes/main_menu.json").
fs::path Content(std::string_view relative);

std::optional<std::string> ReadText(const fs::path& path);

// Writes to "<path>.tmp-<pid>", flushes it to disk, then renames it over path,
// so readers see the old file or the new one, never a torn one. On failure the
// old file is untouched and the error text is returned.
std::optional<std::string> WriteAtomic(const fs::path& path, std::string_view bytes);

// Moves a file that failed to parse aside as "<name>.bad-<unix time>" and
// returns the new path (empty on failure).
fs::path KeepAside(const fs::path& path);

}  // namespace engine::Files
