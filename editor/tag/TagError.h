#pragma once
// Raised while reading or writing tag data: an end of data, an unknown kind,
// a hostile count, a wrong cast or a list kind mismatch.
#include <stdexcept>
#include <string>

class TagError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
