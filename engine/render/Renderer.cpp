/*
 * Keeps the list of enabled renderers and the sorting layer names, orders draw items, and resolves
 * the material values a renderer draws with. OnEnable and OnDisable maintain the list that the
 * render system walks; Proto then starts each item with the layer position, order and depth that
 * DrawList::Sort later compares. Layers are looked up by name each time, so a new layer list
 * applies from the next item made.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<Renderer*>& registry() {
  static std::vector<Renderer*> r;
  return r;
}
std::vector<std::string>& layerNames() {
  static std::vector<std::string> names{"Background", "Default", "Foreground", "Effects", "Overlay"};
  return names;
}
}  // namespace

const std::vector<std::string>& SortingLayer::layers() { return layerNames(); }

void SortingLayer::SetLayers(std::vector<std::string> names) {
  // The name lookup falls back to "Default", so it must exist. Adding it at the front shifts the
  // others: {"A", "B"} becomes {"Default", "A", "B"}, and "A" is now position 1.
  if (std::find(names.begin(), names.end(), "Default") == names.end()) names.insert(names.begin(), "Default");
  layerNames() = std::move(names);
}

int SortingLayer::GetLayerValueFromName(const std::string& name) {
  auto& n = layerNames();
  auto it = std::find(n.begin(), n.end(), name);
  if (it == n.end()) it = std::find(n.begin(), n.end(), "Default");
  return static_cast<int>(it - n.begin());
}

// Sorts indices and leaves the items in place. Within one pass, layer and order, the larger depth
// goes first, so an item at depth 10 is drawn before one at 2 and ends up beneath it; `seq`
// settles ties.
void DrawList::Sort() {
  order.resize(items.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
    const DrawItem& x = items[a];
    const DrawItem& y = items[b];
    if (x.pass != y.pass) return x.pass < y.pass;
    if (x.layer != y.layer) return x.layer < y.layer;
    if (x.order != y.order) return x.order < y.order;
    if (x.depth != y.depth) return x.depth > y.depth;
    return x.seq < y.seq;
  });
}

Renderer::Renderer() = default;

Renderer::~Renderer() {
  // Covers destruction without a prior OnDisable, which would leave a dangling pointer in the
  // list.
  if (registered_) {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
  }
}

void Renderer::OnEnable() {
  if (registered_) return;
  registry().push_back(this);
  registered_ = true;
}

void Renderer::OnDisable() {
  if (!registered_) return;
  auto& r = registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  registered_ = false;
}

// This is the live list: enabling or disabling a renderer while looping over it can invalidate the
// loop's iterators.
const std::vector<Renderer*>& Renderer::All() { return registry(); }

Material* Renderer::material() {
  // Once the copy exists, effectiveMaterial prefers it, so later changes to sharedMaterial no
  // longer show on this renderer.
  if (!own_) {
    own_ = std::make_unique<Material>(*(sharedMaterial ? sharedMaterial : Material::Default()));
    own_->name += " (Instance)";
  }
  return own_.get();
}

const Material* Renderer::effectiveMaterial() const {
  if (own_) return own_.get();
  return sharedMaterial ? sharedMaterial : Material::Default();
}

Color Renderer::TintColor() const {
  if (block_.HasColor("_Color")) return block_.GetColor("_Color");
  return effectiveMaterial()->color();
}

Texture* Renderer::MaterialTexture() const {
  if (block_.HasTexture("_MainTex")) return block_.GetTexture("_MainTex");
  return effectiveMaterial()->mainTexture();
}

DrawItem Renderer::Proto(Texture* tex, float depth) const {
  DrawItem it;
  it.layer = sortingLayerID();
  it.order = sortingOrder;
  it.depth = depth;
  it.texture = tex ? tex : Texture::White();
  const Material* m = effectiveMaterial();
  auto lerpColor = [&](const char* n) {
    return block_.HasColor(n) ? block_.GetColor(n) : m->HasColor(n) ? m->GetColor(n) : Color::clear();
  };
  auto lerpAmount = [&](const char* n) {
    return block_.HasFloat(n) ? block_.GetFloat(n) : m->GetFloat(n);
  };
  it.lerpColor = lerpColor("_LerpColor");
  // The rasteriser scales this to 0..256, so 0.5 becomes 128 and 1 replaces the colour fully;
  // values outside 0..1 would overshoot the blend.
  it.lerpAmount = Mathf::Clamp01(lerpAmount("_LerpAmount"));
  return it;
}

void Renderer::Describe(Fields<Renderer> f) {
  f("sortingLayerName", &Renderer::sortingLayerName)("sortingOrder", &Renderer::sortingOrder)(
      "sharedMaterial", &Renderer::sharedMaterial);
}

}  // namespace engine
