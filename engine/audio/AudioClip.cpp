/*
 * Turns sound files into interleaved stereo float samples and caches them by content path. Load
 * resolves a path to a file, decodes it with SDL alone for .wav or through SDL_mixer otherwise,
 * and stores the finished clip in a shared map. LoadFolder collects file stems and hands each to
 * Load, while FromSamples builds a clip that its caller owns and the cache never sees. A failed
 * load is logged but not remembered, so the next Load of that path tries again.
 */
#include "engine/audio/AudioClip.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/audio/AudioDevice.h"

namespace engine {
namespace {

constexpr uint32_t kMaxFileBytes = 64u << 20;

// The map owns the clips. Entries are not erased or replaced, which is what keeps the raw pointers
// handed out by Load valid.
struct ClipCache {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<AudioClip>> clips;
};
ClipCache& Cache() {
  // Allocated once and not deleted, so clips stay usable while other statics are destroyed at
  // exit.
  static ClipCache* c = new ClipCache();
  return *c;
}

std::shared_ptr<ClipData> FromFloatStereo(const Uint8* bytes, uint32_t len, int rate) {
  auto d = std::make_shared<ClipData>();
  d->rate = rate;
  d->samples.resize(len / sizeof(float));
  // A trailing half frame is dropped, so left and right samples stay paired.
  if (d->samples.size() % 2) d->samples.pop_back();
  std::memcpy(d->samples.data(), bytes, d->samples.size() * sizeof(float));
  return d;
}

// WAV through SDL alone, so clips load and time even without a device.
std::shared_ptr<ClipData> DecodeWav(const std::filesystem::path& file, std::string* why) {
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(file.string().c_str(), &spec, &buf, &len)) {
    *why = SDL_GetError();
    return nullptr;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 2, AudioDevice::kRate) < 0) {
    *why = SDL_GetError();
    SDL_FreeWAV(buf);
    return nullptr;
  }
  // SDL converts in place and the data can grow on the way, so the buffer is sized by len_mult for
  // the largest stage. At an unchanged rate, 16-bit mono takes 2 bytes a frame and float stereo
  // takes 8.
  std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(work.data(), buf, len);
  SDL_FreeWAV(buf);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(len);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    *why = SDL_GetError();
    return nullptr;
  }
  // len_cvt is the size after conversion; when none was needed, the bytes are already in the
  // output format.
  uint32_t outLen = cvt.needed ? static_cast<uint32_t>(cvt.len_cvt) : len;
  return FromFloatStereo(work.data(), outLen, AudioDevice::kRate);
}

std::shared_ptr<ClipData> DecodeOther(const std::filesystem::path& file, std::string* why) {
  // SDL_mixer converts a chunk to the format of the open device, so the device must be open first.
  // FromFloatStereo relies on that format being float stereo at kRate.
  if (!AudioDevice::Open()) {
    *why = "no audio decoder without a device";
    return nullptr;
  }
  Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
  if (!chunk) {
    *why = Mix_GetError();
    return nullptr;
  }
  auto d = FromFloatStereo(chunk->abuf, chunk->alen, AudioDevice::kRate);
  Mix_FreeChunk(chunk);
  return d;
}

}  // namespace

AudioClip* AudioClip::Load(const std::string& path) {
  auto& c = Cache();
  // Held through the decoding as well, so two threads asking for the same new path don't decode it
  // twice. The mutex is not recursive, so nothing called from here may call Load.
  std::lock_guard l(c.mutex);
  if (auto it = c.clips.find(path); it != c.clips.end()) return it->second.get();
  if (!Resources::ValidPath(path)) {
    LogError("Bad sound path '" + path + "'");
    return nullptr;
  }
  std::error_code ec;
  std::filesystem::path file;
  // When both files exist, the .wav wins.
  for (const char* ext : {".wav", ".ogg"}) {
    auto f = Files::Content(path + ext);
    if (std::filesystem::is_regular_file(f, ec)) {
      file = f;
      break;
    }
  }
  if (file.empty()) {
    LogError("Sound file '" + path + "' not found");
    return nullptr;
  }
  // If the size can't be read, file_size returns the largest possible value, so that case is
  // rejected here too.
  if (std::filesystem::file_size(file, ec) > kMaxFileBytes) {
    LogError("Sound file '" + path + "' is too large");
    return nullptr;
  }
  std::string why;
  auto data = file.extension() == ".wav" ? DecodeWav(file, &why) : DecodeOther(file, &why);
  if (!data) {
    LogError("Sound '" + path + "' can't be decoded: " + why);
    return nullptr;
  }
  auto clip = std::make_unique<AudioClip>();
  clip->path = path;
  clip->name = file.stem().string();
  clip->data = std::move(data);
  AudioClip* raw = clip.get();
  c.clips[path] = std::move(clip);
  return raw;
}

std::vector<AudioClip*> AudioClip::LoadFolder(const std::string& folder) {
  std::vector<AudioClip*> out;
  if (!Resources::ValidPath(folder)) {
    LogError("Bad sound folder '" + folder + "'");
    return out;
  }
  std::error_code ec;
  auto dir = Files::Content(folder);
  std::vector<std::string> stems;
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    auto ext = it->path().extension();
    if (it->is_regular_file() && (ext == ".wav" || ext == ".ogg")) stems.push_back(it->path().stem().string());
  }
  if (ec) LogError("Sound folder '" + folder + "' can't be read: " + ec.message());
  std::sort(stems.begin(), stems.end());
  // click.wav and click.ogg both give the stem "click"; sorting puts them side by side so that
  // unique leaves one.
  stems.erase(std::unique(stems.begin(), stems.end()), stems.end());
  for (auto& s : stems)
    if (AudioClip* clip = Load(folder + "/" + s)) out.push_back(clip);
  return out;
}

std::unique_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> stereo, int rate) {
  auto clip = std::make_unique<AudioClip>();
  clip->name = clip->path = std::move(name);
  auto d = std::make_shared<ClipData>();
  d->rate = rate;
  d->samples = std::move(stereo);
  if (d->samples.size() % 2) d->samples.pop_back();
  clip->data = std::move(d);
  return clip;
}

}  // namespace engine
