#pragma once
// Text (UTF-8) or none; none and empty are stored differently (FF and 00).
#include <optional>
#include <string>

#include "editor/tag/TagBase.h"

class TagString : public TagBase {
 public:
  static constexpr TagType kType = TagType::String;
  TagString() = default;
  explicit TagString(std::optional<std::string> v) : value(std::move(v)) {}

  TagType type() const override { return kType; }
  void Write(TagStream& stream) const override;
  void Read(TagStream& stream) override;

  std::optional<std::string> value = std::string();
};
