#pragma once
// Lists the JSON resources of one content folder, for loading "every asset
// in a folder".
#include <string>
#include <vector>

class ResourceFolder {
 public:
  // Resource paths ("WorldsInfo/Default") of the folder's .json files, in
  // name order; empty (with a log line) for a bad or missing folder.
  static std::vector<std::string> List(const std::string& folder);
};
