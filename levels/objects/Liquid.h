#pragma once
// Puts a liquid's mesh at its sorting order.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/render/MeshRenderer.h"

class Liquid : public engine::Component {
 public:
  int orderInLayer = 0;
  engine::Ref<engine::MeshRenderer> meshRend;

  void Awake() override;

  static void Describe(engine::Fields<Liquid> f) { f("orderInLayer", &Liquid::orderInLayer); }
};
