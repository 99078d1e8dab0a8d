#pragma once
// Removes objects; undo brings them back from the records taken when the
// command was made.
#include <memory>
#include <vector>

#include "editor/commands/EditCommand.h"
#include "editor/tag/ObjectRef.h"
#include "engine/Ref.h"

class MapObject;
class TagContainer;

class EditCmd_Remove : public EditCommand {
 public:
  explicit EditCmd_Remove(const std::vector<engine::Ref<MapObject>>& objects);

  std::vector<ObjectRef> objectsToRemove;
  std::vector<std::shared_ptr<TagContainer>> objectsData;

  void Do() override;
  void Undo() override;
};
