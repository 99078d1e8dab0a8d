#pragma once
// The undo and redo lists of the editor. Both together never hold more than
// maxSize transactions; newest first in each.
#include <memory>
#include <vector>

#include "editor/commands/EditCommandTransaction.h"

class EditCommandStack {
 public:
  using TransactionPtr = std::shared_ptr<EditCommandTransaction>;

  explicit EditCommandStack(int maxSize);

  std::vector<TransactionPtr> m_Undo;
  std::vector<TransactionPtr> m_Redo;
  int maxSize = 0;
  TransactionPtr currentTransaction;

  void Reset();
  int undoCount() const { return static_cast<int>(m_Undo.size()); }
  int redoCount() const { return static_cast<int>(m_Redo.size()); }

  // Newest on the undo list; the redo list empties. Not run here.
  void Put(TransactionPtr transaction);
  // Moves the newest done transaction to the redo list, then undoes it.
  // False when there is nothing to undo.
  bool Undo();
  // Moves the newest undone transaction back, then does it again.
  bool Redo();

  bool StartTransaction();
  // Appends to the open transaction, without running the command.
  bool PutInsideTransaction(std::shared_ptr<EditCommand> cmd);
  // Puts the open transaction on the undo list and closes it.
  bool EndTransaction();
  // Closes the open transaction without keeping it; its commands are undone
  // last-first. False with none open.
  bool CancelTransaction();
  bool hasOpenTransaction() const { return currentTransaction != nullptr; }

 private:
  void TrimToSize();
};
