#pragma once
// Something that closes when the player asks to go back (Escape).
class ICloseEventHandler {
 public:
  virtual ~ICloseEventHandler() = default;
  virtual void CloseEvent() = 0;
};
