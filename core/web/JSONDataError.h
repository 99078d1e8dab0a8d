#pragma once
// Why a JSON record could not be delivered.
#include <string>

class JSONDataError {
 public:
  virtual ~JSONDataError() = default;
  std::string message;
};

// The download did not complete (failed, refused address, non-2xx status).
class JSONDataLoadError : public JSONDataError {};

// The text arrived but is not the expected JSON record.
class JSONDataParseError : public JSONDataError {};
