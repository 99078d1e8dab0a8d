#pragma once
// Copies objects onto themselves and selects the copies. The copies'
// identities come from a generator seeded with `seed`, so a redo makes the
// same identities and later commands on the copies still find them.
#include <cstdint>
#include <vector>

#include "editor/commands/EditCommand.h"
#include "editor/tag/ObjectRef.h"

class EditCmd_Copy : public EditCommand {
 public:
  explicit EditCmd_Copy(std::vector<ObjectRef> objectRefs_);

  std::vector<ObjectRef> objectRefs;
  std::vector<ObjectRef> copyObjectRefs;
  int32_t seed = 0;

  void Do() override;
  void Undo() override;
};
