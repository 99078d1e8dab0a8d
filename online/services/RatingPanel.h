#pragma once
// The local store's rating panel: a title, five stars and a close button.
#include "engine/Component.h"

class RatingPanel : public engine::Component {
 public:
  static constexpr int SortingOrder = 31000;
  static RatingPanel* Open();
  void Close();
};
