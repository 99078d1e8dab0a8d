/*
 * Looks up display texts by key in per-language tables that are read from disk on first use and
 * then kept in one shared state. Lookups go through Load, which hands back a cached table, reads
 * the file, or remembers a failure so the disk isn't tried again until Reset. Get tries the
 * current language, then English, then gives the key itself, and Format fills arguments into the
 * result. The state has no lock, so calls must not overlap between threads.
 */
#include "engine/locale/Localization.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Reflect.h"

namespace engine {

namespace {
using Table = std::unordered_map<std::string, std::string>;

struct State {
  std::string language = "en";
  // Map nodes don't move when others are added, so the table pointers Load gives out hold until
  // Reset.
  std::map<std::string, Table> tables;
  std::set<std::string> missingTables;
  // Holds two kinds of entry: "de:key" for a text taken from English, and the bare key for one
  // found nowhere.
  std::set<std::string> logged;
};
State& S() {
  static State s;
  return s;
}

// The code becomes part of a file name, so dots and slashes must fail here. Digits fail too:
// "es-419" is refused.
bool ValidCode(const std::string& lang) {
  if (lang.size() < 2 || lang.size() > 8) return false;
  for (char c : lang)
    if (!(std::islower(static_cast<unsigned char>(c)) || c == '-' || c == '_' ||
          std::isupper(static_cast<unsigned char>(c))))
      return false;
  return true;
}

std::filesystem::path TablePath(const std::string& lang) {
  return Files::ContentDir() / "locale" / (lang + ".json");
}

const Table* Load(const std::string& lang) {
  auto& s = S();
  auto it = s.tables.find(lang);
  if (it != s.tables.end()) return &it->second;
  if (!ValidCode(lang) || s.missingTables.count(lang)) return nullptr;
  std::error_code ec;
  auto path = TablePath(lang);
  if (!std::filesystem::exists(path, ec)) {
    s.missingTables.insert(lang);
    return nullptr;
  }
  auto text = Files::ReadText(path);
  if (!text) {
    LogWarning("Localisation table '" + lang + "' can't be read");
    s.missingTables.insert(lang);
    return nullptr;
  }
  // Filled apart from the cache, so a file that fails halfway leaves no partial table behind.
  Table parsed;
  bool ok = true;
  try {
    Json j = Json::parse(*text);
    // Values that aren't strings are skipped without a warning.
    for (auto& [k, v] : j.items())
      if (v.is_string()) parsed[k] = v.get<std::string>();
  } catch (const std::exception& e) {
    LogWarning("Localisation table '" + lang + "' is malformed: " + e.what());
    ok = false;
  }
  if (!ok) {
    s.missingTables.insert(lang);
    return nullptr;
  }
  auto placed = s.tables.emplace(lang, std::move(parsed)).first;
  return &placed->second;
}

const std::string* Lookup(const Table* t, const std::string& key) {
  if (!t) return nullptr;
  auto it = t->find(key);
  return it == t->end() ? nullptr : &it->second;
}
}  // namespace

bool Localization::SetLanguage(const std::string& lang) {
  if (!Load(lang)) {
    LogWarning("No localisation table for '" + lang + "'; keeping '" + S().language + "'");
    return false;
  }
  S().language = lang;
  return true;
}

const std::string& Localization::language() { return S().language; }

std::vector<std::string> Localization::AvailableLanguages() {
  std::vector<std::string> out;
  std::error_code ec;
  auto dir = Files::ContentDir() / "locale";
  for (auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

// "pt_BR" is tried as "pt-BR", then as "pt". Only the base is lowercased; the full code keeps its
// case.
std::string Localization::PickLanguage(const std::string& wanted) {
  std::string w = wanted;
  for (auto& c : w) c = c == '_' ? '-' : c;
  if (!w.empty() && Load(w)) return w;
  std::string base = w.substr(0, w.find('-'));
  for (auto& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!base.empty() && Load(base)) return base;
  return "en";
}

std::string Localization::SystemLanguage() {
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    std::string found;
    for (SDL_Locale* l = locales; l->language && found.empty(); ++l) {
      std::string pick = PickLanguage(l->language);
      // PickLanguage answers "en" for no match as well, so "en" counts only if the system asked
      // for it; otherwise the next preference gets its turn.
      if (pick != "en" || std::string(l->language) == "en") found = pick;
    }
    SDL_free(locales);
    if (!found.empty()) return found;
  }
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v && std::string(v) != "C" && std::string(v) != "POSIX") {
      std::string code(v);
      // "de_DE.UTF-8" is cut to "de_DE". The first usable variable decides, even when it ends in
      // English.
      code = code.substr(0, code.find_first_of(".@"));
      return PickLanguage(code);
    }
  }
  return "en";
}

std::string Localization::Get(const std::string& key) {
  auto& s = S();
  if (const std::string* v = Lookup(Load(s.language), key)) return *v;
  if (const std::string* v = Lookup(Load("en"), key)) {
    if (s.language != "en" && s.logged.insert(s.language + ":" + key).second)
      LogWarning("Localisation key '" + key + "' missing in '" + s.language + "'; English used");
    return *v;
  }
  if (s.logged.insert(key).second) LogWarning("Missing localisation key '" + key + "'");
  return key;
}

// Works in one pass over the text, so a "{0}" inside an argument is not expanded again.
std::string Localization::ApplyArgs(const std::string& text, const std::vector<std::string>& args) {
  if (args.empty()) return text;
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      // Takes at most three digits, which keeps stoul in range; "{1000}" stays as text.
      size_t j = i + 1;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])) && j - i <= 3) ++j;
      if (j > i + 1 && j < text.size() && text[j] == '}') {
        size_t n = std::stoul(text.substr(i + 1, j - i - 1));
        // An index with no argument leaves the placeholder standing: "{0} of {1}" with just "3"
        // gives "3 of {1}".
        if (n < args.size()) {
          out += args[n];
          i = j;
          continue;
        }
      }
    }
    out += text[i];
  }
  return out;
}

std::string Localization::Format(const std::string& key, const std::vector<std::string>& args) {
  return ApplyArgs(Get(key), args);
}

bool Localization::HasKey(const std::string& key) {
  return Lookup(Load(S().language), key) || Lookup(Load("en"), key);
}

std::vector<std::string> Localization::Keys() {
  std::set<std::string> keys;
  for (const char* lang : {"en"})
    if (const Table* t = Load(lang))
      for (auto& [k, v] : *t) keys.insert(k);
  if (const Table* t = Load(S().language))
    for (auto& [k, v] : *t) keys.insert(k);
  return {keys.begin(), keys.end()};
}

// The language returns to English as well, so a caller reloading content has to set its language
// again.
void Localization::Reset() {
  auto& s = S();
  s.tables.clear();
  s.missingTables.clear();
  s.logged.clear();
  s.language = "en";
}

}  // namespace engine
