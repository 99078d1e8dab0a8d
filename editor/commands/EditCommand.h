#pragma once
// One undoable change of a map. Commands name objects by identity and find
// them again each time they run, so they never hold a destroyed object.
class EditCommand {
 public:
  virtual ~EditCommand() = default;
  virtual void Do() = 0;
  virtual void Undo() = 0;
};
