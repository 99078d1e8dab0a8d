#pragma once
// Downloads a picture for the menus (the promoted app's icon) and decodes it
// only when it is safe to: web addresses only, at most 4 MiB, a PNG or JPEG
// whose size (read from its header before decoding) is at most 4096 x 4096.
#include <functional>
#include <memory>
#include <string>

#include "engine/Routine.h"
#include "engine/render/Texture.h"

class RemoteImageLoader {
 public:
  static constexpr size_t MaxBytes = size_t{4} << 20;
  static constexpr int MaxSide = 4096;

  struct Result {
    std::unique_ptr<engine::Texture> texture;  // null on failure
    std::string error;
    long status = 0;
    size_t bytes = 0;
  };

  static bool AllowedUrl(const std::string& url);
  // Width and height from a PNG or JPEG header; false for anything else.
  static bool ReadSize(const std::string& bytes, int& width, int& height);
  static Result Decode(const std::string& bytes, const std::string& name);
  // Fetches and decodes on the routine's owner; `done` runs on the main thread.
  static engine::Routine Download(std::string url, std::function<void(Result&)> done);
};
