#pragma once
// Texts by key from data/locale/<lang>.json (one flat object of key -> text).
// English ("en") is complete and is the fallback for a key another language
// lacks; a key no table has shows as the key itself, logged once. Texts take
// positional arguments "{0}", "{1}", ...
#include <string>
#include <vector>

namespace engine {

class Localization {
 public:
  // Loads a language; false (current one kept) when there's no such table.
  static bool SetLanguage(const std::string& lang);
  static const std::string& language();
  // The system's preferred language among the tables, else English.
  static std::string SystemLanguage();
  static bool UseSystemLanguage() { return SetLanguage(SystemLanguage()); }
  // Picks `wanted` (or its two-letter base, "pt-BR" -> "pt") when a table
  // exists for it, else "en".
  static std::string PickLanguage(const std::string& wanted);
  static std::vector<std::string> AvailableLanguages();

  static std::string Get(const std::string& key);
  static std::string Format(const std::string& key, const std::vector<std::string>& args);
  template <typename... A>
  static std::string Format(const std::string& key, const A&... args) {
    return Format(key, std::vector<std::string>{ToText(args)...});
  }
  // Whether the current language or English has the key.
  static bool HasKey(const std::string& key);
  // Keys of the current language's table (English's when it is missing some).
  static std::vector<std::string> Keys();
  // "{0}"-style arguments put into a text.
  static std::string ApplyArgs(const std::string& text, const std::vector<std::string>& args);
  // Forgets loaded tables and logged keys (tests, content reload).
  static void Reset();

 private:
  static std::string ToText(const std::string& s) { return s; }
  static std::string ToText(const char* s) { return s ? s : ""; }
  template <typename N>
  static std::string ToText(const N& n) { return std::to_string(n); }
};

}  // namespace engine
