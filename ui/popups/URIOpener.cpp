/*
 * Checks a link's length, characters and scheme, then hands it to SDL. OpenURI goes through
 * IsAllowed first, so a refused link reaches neither the platform nor the headless log.
 */
#include "ui/popups/URIOpener.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>

#include "core/util/Log.h"
#include "engine/Application.h"

namespace {
std::string Lower(std::string s) {
  // std::tolower is undefined for negative values, hence the unsigned char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

bool URIOpener::IsAllowed(const std::string& url) {
  if (url.empty() || url.size() > MaxLength) return false;
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return false;
  const size_t colon = url.find(':');
  if (colon == std::string::npos) return false;
  const std::string scheme = Lower(url.substr(0, colon));
  const std::string rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.compare(0, 2, "//") == 0;
  if (scheme == "market") return rest.compare(0, 10, "//details?") == 0;
  return false;
}

bool URIOpener::OpenURI(const std::string& url) {
  if (!IsAllowed(url)) {
    // Never echo a long or odd text whole into the log.
    std::string shown = url.substr(0, 80);
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    Log::Warning("URIOpener: refused link '" + shown + "' (" + std::to_string(url.size()) + " bytes)");
    return false;
  }
  auto* app = engine::Application::current();
  // Having no application counts as headless, and the link is reported as opened.
  if (!app || app->options().headless) {
    Log::Info("Open URL: " + url);
    return true;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Error("Can't open " + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}
