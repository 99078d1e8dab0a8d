#pragma once
// Puts one object into a new stored state; undo restores the old one.
#include <memory>

#include "editor/commands/EditCommand.h"
#include "editor/tag/ObjectRef.h"

class TagContainer;

class EditCmd_EditData : public EditCommand {
 public:
  EditCmd_EditData(ObjectRef objectRef_, std::shared_ptr<TagContainer> oldData_, std::shared_ptr<TagContainer> newData_)
      : objectRef(std::move(objectRef_)), oldData(std::move(oldData_)), newData(std::move(newData_)) {}

  ObjectRef objectRef;
  std::shared_ptr<TagContainer> oldData;
  std::shared_ptr<TagContainer> newData;

  void Do() override;
  void Undo() override;
};
