#include "editor/commands/EditCommandTransaction.h"

void EditCommandTransaction::Do() {
  // A command may add to the list while it runs; only those present now run.
  const size_t n = commands.size();
  for (size_t i = 0; i < n; ++i) commands[i]->Do();
}

void EditCommandTransaction::Undo() {
  for (size_t i = commands.size(); i-- > 0;) commands[i]->Undo();
}
