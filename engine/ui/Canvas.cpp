/*
 * Turns a tree of UI objects into laid-out rectangles and a flat list of graphics, then draws that
 * list. Layout sizes and scales a root canvas, then Walk goes down the tree, refreshing rects and
 * handing alpha, ray blocking and clipping from parent to child. Emit draws what the last Layout
 * collected, laying out again first if the picture size or the frame number has changed. Enabled
 * canvases sit in one shared registry, whose order decides which of two equally sorted canvases
 * ends up on top.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"
#include "engine/ui/UISystem.h"

namespace engine {

TUMBLER_COMPONENT(Canvas);
TUMBLER_COMPONENT(CanvasScaler);
TUMBLER_COMPONENT(RectMask2D);

namespace {
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> all;
  return all;
}
// Overlays draw above every scene sorting layer.
constexpr int kOverlayLayer = 1 << 20;
}  // namespace

void Canvas::Describe(Fields<Canvas> f) {
  Renderer::Describe(f);
  f("renderMode", &Canvas::renderMode)("worldCamera", &Canvas::worldCamera)("planeDistance", &Canvas::planeDistance)(
      "overrideSorting", &Canvas::overrideSorting);
}

void CanvasScaler::Describe(Fields<CanvasScaler> f) {
  f("uiScaleMode", &CanvasScaler::uiScaleMode)("scaleFactor", &CanvasScaler::scaleFactor)(
      "referenceResolution", &CanvasScaler::referenceResolution)("screenMatchMode", &CanvasScaler::screenMatchMode)(
      "matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)("referencePixelsPerUnit",
                                                                &CanvasScaler::referencePixelsPerUnit);
}

// Gives screen pixels per canvas unit, falling back to 1 when a size or the constant factor is not
// positive, which also keeps log2 away from zero. For a 1600x600 screen and an 800x600 reference,
// sx is 2 and sy is 1: Expand gives 1, Shrink gives 2, and a match of 0.5 blends the logs 1 and 0
// into 0.5, giving about 1.41.
float CanvasScaler::ComputeScale(float w, float h) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
  float sx = w / referenceResolution.x, sy = h / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(sx, sy);
    case ScreenMatchMode::Shrink: return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
      float m = Mathf::Clamp01(matchWidthOrHeight);
      float lw = std::log2(sx), lh = std::log2(sy);
      return std::pow(2.0f, lw + (lh - lw) * m);
    }
  }
}

Canvas::~Canvas() {
  // Covers a canvas destroyed without an OnDisable before it; if it has already left the registry,
  // this removes nothing.
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void Canvas::OnEnable() {
  Renderer::OnEnable();
  // The flag prevents a double entry. Enabling again after OnDisable appends at the end, so the
  // canvas then lies on top of others with the same sort key.
  if (!listed_) {
    Registry().push_back(this);
    listed_ = true;
  }
  UISystem::Install();
  // Children made right away lay out against the real screen rect.
  if (isRootCanvas()) Layout(Screen::width(), Screen::height());
}

void Canvas::OnDisable() {
  Renderer::OnDisable();
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  listed_ = false;
}

const std::vector<Canvas*>& Canvas::All() { return Registry(); }

bool Canvas::isRootCanvas() const {
  // The search starts at the parent, since starting here would find this canvas itself.
  Transform* p = transform()->parent();
  return !p || !p->gameObject()->GetComponentInParent<Canvas>(true);
}

Canvas* Canvas::rootCanvas() const {
  const Canvas* c = this;
  while (!c->isRootCanvas()) c = c->transform()->parent()->gameObject()->GetComponentInParent<Canvas>(true);
  return const_cast<Canvas*>(c);
}

const Canvas* Canvas::drawingCanvas() const {
  if (!isRootCanvas() && overrideSorting && renderMode == RenderMode::ScreenSpaceCamera) return this;
  return rootCanvas();
}

int64_t Canvas::SortKey() const {
  const Canvas* root = rootCanvas();
  int64_t layer = root->renderMode == RenderMode::ScreenSpaceOverlay ? kOverlayLayer : sortingLayerID();
  // The layer fills the high bits and the order the low 32, shifted by 2^31 so that negative
  // orders stay non-negative and cannot borrow from the layer. In layer 0, order -1 gives
  // 2147483647 and order 0 gives 2147483648; any order in layer 1 is larger than both.
  return (layer << 32) + static_cast<int64_t>(sortingOrder) + (int64_t{1} << 31);
}

std::vector<Canvas*> Canvas::DrawingCanvasesTopFirst() {
  std::vector<Canvas*> out;
  for (Canvas* c : Registry()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->isRootCanvas() || c->overrideSorting) out.push_back(c);
  }
  // Later registration draws later among equals, so it is on top.
  std::vector<std::pair<Canvas*, size_t>> keyed;
  for (size_t i = 0; i < out.size(); ++i) keyed.push_back({out[i], i});
  std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) {
    int64_t ka = a.first->SortKey(), kb = b.first->SortKey();
    if (ka != kb) return ka > kb;
    return a.second > b.second;
  });
  for (size_t i = 0; i < keyed.size(); ++i) out[i] = keyed[i].first;
  return out;
}

void Canvas::ForceUpdateCanvases() {
  // Copy: layout never adds canvases, but a handler could.
  auto list = Registry();
  for (Canvas* c : list)
    if (c->isActiveAndEnabled() && (c->isRootCanvas() || c->overrideSorting)) c->Layout(Screen::width(), Screen::height());
}

struct Canvas::Pass {
  float alpha = 1;
  bool blocks = true;
  bool clipOn = false;
  Rect clip;
};

void Canvas::Layout(int width, int height) {
  laidOutW_ = width;
  laidOutH_ = height;
  laidOutFrame_ = Time::frameCount();
  graphics_.clear();
  RectTransform* rt = GetComponent<RectTransform>();
  Pass st;
  // Groups above a nested canvas still count.
  st.alpha = 1;
  if (isRootCanvas()) {
    CanvasScaler* scaler = GetComponent<CanvasScaler>();
    float s = scaler && scaler->enabled() ? scaler->ComputeScale(static_cast<float>(width), static_cast<float>(height))
                                          : 1.0f;
    // Written as !(s > 0) so that NaN is caught too; s is a divisor just below.
    if (!(s > 0) || !std::isfinite(s)) s = 1;
    scaleFactor_ = s;
    // The size is in canvas units and the scale set below turns it back into pixels: 1600 pixels
    // at s = 2 become 800 units, drawn at scale 2.
    if (rt) rt->SetRootSize({width / s, height / s});
    Transform* t = transform();
    Vec3 want{width * 0.5f, height * 0.5f, 0};
    // Under a parent the world position is written on each layout; without one, the transform is
    // touched only when a value differs.
    if (t->parent()) t->set_position(want);
    else if (t->localPosition() != want) t->set_localPosition(want);
    if (t->localScale() != Vec3{s, s, 1}) t->set_localScale({s, s, 1});
    if (t->localRotation() != Quat::identity()) t->set_localRotation(Quat::identity());
  } else {
    scaleFactor_ = rootCanvas()->scaleFactor_;
    if (rt) rt->Refresh();
    // Walk starts at this object, so the groups of its ancestors have to be folded in here.
    for (Transform* p = transform()->parent(); p; p = p->parent())
      for (auto& c : p->gameObject()->components())
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->enabled()) {
          st.alpha *= g->alpha;
          st.blocks = st.blocks && g->blocksRaycasts;
        }
  }
  Walk(gameObject(), rt ? rt->rect() : Rect{}, st);
}

// Visits one object and then its active children, parents first, because a child's rect is
// computed from its parent's finished one. The pass state is taken by value, so what a branch
// changes does not leak to its siblings.
void Canvas::Walk(Object* o, const Rect& parentRect, Pass st) {
  RectTransform* rt = nullptr;
  LayoutGroup* group = nullptr;
  ContentSizeFitter* fitter = nullptr;
  bool mask = false;
  // All components are looked at before any graphic is recorded, so a group or mask on this object
  // affects its own graphics whatever the component order.
  for (auto& c : o->components()) {
    Component* comp = c.get();
    if (!rt) rt = dynamic_cast<RectTransform*>(comp);
    if (auto* g = dynamic_cast<CanvasGroup*>(comp); g && g->enabled()) {
      if (g->ignoreParentGroups) {
        st.alpha = 1;
        st.blocks = true;
      }
      st.alpha *= g->alpha;
      st.blocks = st.blocks && g->blocksRaycasts;
    }
    if (auto* lg = dynamic_cast<LayoutGroup*>(comp); lg && lg->enabled()) group = lg;
    if (auto* f = dynamic_cast<ContentSizeFitter*>(comp); f && f->enabled()) fitter = f;
    if (auto* m = dynamic_cast<RectMask2D*>(comp); m && m->enabled()) mask = true;
  }
  if (o != gameObject()) {
    // Such a canvas collects its subtree in its own Layout; going on here would draw those
    // graphics twice. The start object is exempt, or its own walk would end at once.
    if (auto* nested = o->GetComponent<Canvas>(); nested && nested->enabled() && nested->overrideSorting) return;
  }
  if (rt && !rt->rootDriven()) {
    // Fitting comes before the refresh, so that a size set by the fitter is in the rect the
    // children are given.
    if (fitter) fitter->Fit(rt, parentRect);
    rt->RefreshFrom(parentRect);
  }
  if (mask && rt) {
    Vec3 w[4];
    rt->GetWorldCorners(w);
    // The clip is the box around all four corners, so a rotated mask clips to its bounds: a
    // 100x100 square turned by 45 degrees gives a box about 141 wide.
    Rect r{std::min({w[0].x, w[1].x, w[2].x, w[3].x}), std::min({w[0].y, w[1].y, w[2].y, w[3].y}), 0, 0};
    r.width = std::max({w[0].x, w[1].x, w[2].x, w[3].x}) - r.x;
    r.height = std::max({w[0].y, w[1].y, w[2].y, w[3].y}) - r.y;
    if (st.clipOn) {
      // Nested masks intersect: x from 100 to 300 inside a clip from 200 to 500 leaves 200 to 300.
      // Without overlap the size is held at 0 instead of going negative.
      float x0 = std::max(r.x, st.clip.x), y0 = std::max(r.y, st.clip.y);
      float x1 = std::min(r.xMax(), st.clip.xMax()), y1 = std::min(r.yMax(), st.clip.yMax());
      r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    st.clipOn = true;
    st.clip = r;
  }
  for (auto& c : o->components()) {
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) {
      g->groupAlpha = st.alpha;
      g->groupBlocksRaycasts = st.blocks;
      g->clipped = st.clipOn;
      g->clipRect = st.clip;
      graphics_.push_back(g);
    }
  }
  // Runs after this rect is final and before the children are walked, so they refresh with
  // whatever the group has arranged.
  if (group && rt) group->SetLayout(rt);
  // An object without a rect transform passes its parent's rect through to its children.
  const Rect& mine = rt ? rt->rect() : parentRect;
  for (Transform* child : o->transform()->children()) {
    Object* co = child->gameObject();
    if (!co->activeSelf() || co->pendingDestroy()) continue;
    Walk(co, mine, st);
  }
}

void Canvas::Emit(DrawList& list, const RenderView& view) {
  if (!isVisible) return;
  if (!isRootCanvas() && !overrideSorting) return;
  // The lists hold for one frame and one picture size, so drawing a second view of another size
  // lays out again.
  if (view.width != laidOutW_ || view.height != laidOutH_ || laidOutFrame_ != Time::frameCount())
    Layout(view.width, view.height);
  DrawItem proto = Proto(nullptr, 0);
  const Canvas* root = drawingCanvas();
  if (root->renderMode == RenderMode::ScreenSpaceOverlay) {
    proto.layer = kOverlayLayer;
    proto.depth = 0;
  } else {
    proto.depth = planeDistance;
  }
  UIMesh mesh(list, proto, static_cast<float>(view.height));
  for (Graphic* g : graphics_) {
    if (g->destroyed() || !g->isActiveAndEnabled()) continue;
    if (g->FinalColor().a <= 0) continue;
    mesh.SetMatrix(g->transform()->localToWorldMatrix());
    mesh.SetClip(g->clipped, g->clipRect);
    g->Populate(mesh);
  }
  mesh.Finish();
}

}  // namespace engine
