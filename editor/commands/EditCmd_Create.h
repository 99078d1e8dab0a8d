#pragma once
// Creates one object of a kind at a place; undo removes it again.
#include "editor/commands/EditCommand.h"
#include "editor/tag/ObjectRef.h"
#include "engine/Math.h"

class SO_MapObjectInfo;

struct CreateObjectArgs {
  const SO_MapObjectInfo* info = nullptr;
  engine::Vec2 position;
};

class EditCmd_Create : public EditCommand {
 public:
  explicit EditCmd_Create(CreateObjectArgs args_);

  CreateObjectArgs args;
  ObjectRef createRef;

  void Do() override;
  void Undo() override;
};
