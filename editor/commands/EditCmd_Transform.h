/*
 * Pairs each object's identity with a start and an end capture, so Do and Undo can alternate any
 * number of times without measuring anything again.
 */
#pragma once
// Moves or turns objects between two captured places.
#include <vector>

#include "editor/commands/EditCommand.h"
#include "editor/commands/TransformData.h"
#include "editor/tag/ObjectRef.h"

class EditCmd_Transform : public EditCommand {
 public:
  struct Entry {
    ObjectRef objectRef;
    TransformData startData;
    TransformData endData;
  };

  std::vector<Entry> entries;

  void Do() override;
  void Undo() override;

 private:
  void Apply(bool end);
};
