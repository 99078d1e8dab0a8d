#pragma once
// Base of everything drawn in the scene. Enabled renderers on active objects
// register themselves; the render system collects them each drawn frame and
// sorts by sorting layer, then order in layer, then distance.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace engine {

// Sorting layers, back to front. "Default" always exists.
class SortingLayer {
 public:
  static const std::vector<std::string>& layers();
  static void SetLayers(std::vector<std::string> names);
  // Position of the layer, back to front; unknown names count as "Default".
  static int GetLayerValueFromName(const std::string& name);
};

class Renderer : public Component {
 public:
  Renderer();
  ~Renderer() override;

  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  // The shared material (null: the default one). material() makes this
  // renderer's own copy on first use, like setting values on a renderer.
  Material* sharedMaterial = nullptr;
  Material* material();
  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  bool isVisible = true;  // false hides without disabling

  int sortingLayerID() const { return SortingLayer::GetLayerValueFromName(sortingLayerName); }

  // World-space box of what it draws.
  virtual Bounds bounds() const { return Bounds{}; }
  // Adds this frame's geometry.
  virtual void Emit(DrawList& list, const RenderView& view) = 0;

  void OnEnable() override;
  void OnDisable() override;

  // Every renderer currently taking part, in enable order.
  static const std::vector<Renderer*>& All();

  static void Describe(Fields<Renderer> f);

 protected:
  // Material values as drawn: property block over own copy over shared.
  Color TintColor() const;
  Texture* MaterialTexture() const;
  // An item for this renderer with its sorting and blend values filled in.
  DrawItem Proto(Texture* tex, float depth) const;
  const Material* effectiveMaterial() const;

 private:
  std::unique_ptr<Material> own_;
  MaterialPropertyBlock block_;
  bool registered_ = false;
};

}  // namespace engine
