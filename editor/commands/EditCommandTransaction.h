#pragma once
// Commands that are done and undone as one step.
#include <memory>
#include <vector>

#include "editor/commands/EditCommand.h"

class EditCommandTransaction {
 public:
  EditCommandTransaction() = default;
  explicit EditCommandTransaction(std::shared_ptr<EditCommand> cmd) { Add(std::move(cmd)); }

  std::vector<std::shared_ptr<EditCommand>> commands;

  void Add(std::shared_ptr<EditCommand> cmd) { commands.push_back(std::move(cmd)); }
  // First to last.
  void Do();
  // Last to first.
  void Undo();
};
