#pragma once
// A decoded sound by content path without the extension ("sounds/click" is
// data/sounds/click.wav or .ogg). Clips are loaded once and kept for the run.
#include <memory>
#include <string>
#include <vector>

#include "engine/Reflect.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

class AudioClip {
 public:
  std::string name;  // file stem
  std::string path;  // content path it was loaded by

  // Seconds at pitch 1.
  float length() const { return data ? static_cast<float>(data->seconds()) : 0.0f; }
  int frequency() const { return data ? data->rate : 0; }
  int64_t samples() const { return data ? data->frames() : 0; }
  std::shared_ptr<const ClipData> data;

  // Null (with a log line) when the file is missing or can't be decoded.
  static AudioClip* Load(const std::string& path);
  // Every clip of a content folder ("sounds"), in name order.
  static std::vector<AudioClip*> LoadFolder(const std::string& folder);
  // A clip made in code (tests, tools).
  static std::unique_ptr<AudioClip> FromSamples(std::string name, std::vector<float> stereo, int rate);
};

template <>
struct FieldIO<AudioClip*> {
  static void Read(AudioClip*& c, const Json& j, LoadContext& ctx) {
    if (j.is_null() || !j.is_string() || j.get<std::string>().empty()) {
      c = nullptr;
      return;
    }
    c = AudioClip::Load(j.get<std::string>());
    if (!c) ctx.Warn("missing sound '" + j.get<std::string>() + "'");
  }
  static void Write(AudioClip* const& c, Json& j, const SaveContext&) { j = c ? Json(c->path) : Json(nullptr); }
  static void Copy(AudioClip*& d, AudioClip* const& s, CloneContext&) { d = s; }
};

}  // namespace engine
