/*
 * Keeps the history as two lists with the newest transaction at the front, and moves transactions
 * between them on Undo and Redo. Commands collect in currentTransaction until EndTransaction hands
 * it to Put. Nothing is run on the way in, so the caller must already have made the change.
 */
#include "editor/commands/EditCommandStack.h"

#include "core/util/Log.h"

namespace {
constexpr const char* kNotStarted = "Trascation hasn't been started!";
}

// A limit below 1 becomes 1; with 0, Put would trim away the very transaction it had just added.
EditCommandStack::EditCommandStack(int maxSize_) : maxSize(maxSize_ < 1 ? 1 : maxSize_) { Reset(); }

void EditCommandStack::Reset() {
  m_Undo = {};
  m_Redo = {};
}

void EditCommandStack::Put(TransactionPtr transaction) {
  if (!transaction) return;
  m_Undo.insert(m_Undo.begin(), std::move(transaction));
  m_Redo.clear();
  TrimToSize();
}

void EditCommandStack::TrimToSize() {
  while (static_cast<int>(m_Undo.size() + m_Redo.size()) > maxSize) {
    // The back of each list lies furthest from the present state, so dropping there leaves an
    // unbroken run of steps around it.
    if (!m_Redo.empty()) m_Redo.pop_back();
    else m_Undo.pop_back();
  }
}

bool EditCommandStack::Undo() {
  if (m_Undo.empty()) return false;
  TransactionPtr t = m_Undo.front();
  m_Undo.erase(m_Undo.begin());
  m_Redo.insert(m_Redo.begin(), t);
  t->Undo();
  return true;
}

bool EditCommandStack::Redo() {
  if (m_Redo.empty()) return false;
  TransactionPtr t = m_Redo.front();
  m_Redo.erase(m_Redo.begin());
  // The total stays the same when a transaction changes lists, so no trim is needed here or in
  // Undo.
  m_Undo.insert(m_Undo.begin(), t);
  t->Do();
  return true;
}

bool EditCommandStack::StartTransaction() {
  if (currentTransaction) {
    Log::Error("Can't start edit command transaction inside other transaction");
    return false;
  }
  currentTransaction = std::make_shared<EditCommandTransaction>();
  return true;
}

bool EditCommandStack::PutInsideTransaction(std::shared_ptr<EditCommand> cmd) {
  if (!currentTransaction) {
    Log::Error(kNotStarted);
    return false;
  }
  currentTransaction->Add(std::move(cmd));
  return true;
}

bool EditCommandStack::EndTransaction() {
  if (!currentTransaction) {
    Log::Error(kNotStarted);
    return false;
  }
  TransactionPtr t = std::move(currentTransaction);
  currentTransaction = nullptr;
  Put(std::move(t));
  return true;
}

bool EditCommandStack::CancelTransaction() {
  if (!currentTransaction) return false;
  TransactionPtr t = std::move(currentTransaction);
  // Closed before the commands are undone, so hasOpenTransaction is already false while they run.
  currentTransaction = nullptr;
  t->Undo();
  return true;
}
