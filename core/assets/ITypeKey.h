#pragma once

// An asset that files itself under a key in an SO_AssetDB.
template <typename TKey>
class ITypeKey {
 public:
  virtual ~ITypeKey() = default;
  virtual TKey GetKey() const = 0;
};
