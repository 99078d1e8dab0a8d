#pragma once
// A touch area at the screen's side: a pointer leaving it while the ray
// still hits the mask itself counts as a release, so a drag that slides off
// never leaves it held.
#include "ui/controls/CustomButton.h"

class SideDragMask : public CustomButton {
 public:
  static void Describe(engine::Fields<SideDragMask> f) { CustomButton::Describe(f); }

 protected:
  void PointerExit(engine::PointerEventData* data) override;
};
