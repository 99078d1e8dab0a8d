#pragma once
#include <string>
// The map the editor opens next.
struct MapEditorLoadArgs {
  std::string mapGUID;
};
