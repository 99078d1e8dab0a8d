#pragma once
// A small scene for picture tests: a fresh world, a camera at z = -10 and
// sprites made from solid or split textures.
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace render_test {

inline uint32_t Rgb(int r, int g, int b) {
  return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}
inline int R(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
inline int G(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
inline int B(uint32_t p) { return static_cast<int>(p & 0xFF); }
inline bool Near(uint32_t a, uint32_t b, int tol = 3) {
  return std::abs(R(a) - R(b)) <= tol && std::abs(G(a) - G(b)) <= tol && std::abs(B(a) - B(b)) <= tol;
}

// 10x10 pixels at 10 pixels per unit: one world unit square. `right` colours
// the right half, so mirroring shows.
inline engine::Sprite* SquareSprite(const std::string& name, uint32_t left, uint32_t right) {
  std::vector<uint32_t> px(100);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) px[static_cast<size_t>(y * 10 + x)] = x < 5 ? left : right;
  static std::vector<std::unique_ptr<engine::Texture>> keep;
  keep.push_back(std::make_unique<engine::Texture>(10, 10, std::move(px), name));
  return engine::Sprite::FromTexture(keep.back().get(), name, 10);
}

struct PictureScene {
  engine::World world;
  engine::Camera* cam = nullptr;
  engine::RenderSystem rs;
  // A 200x100 picture; camera size 5 gives 10 pixels per unit.
  explicit PictureScene(int w = 200, int h = 100) : rs(nullptr, w, h) {
    world.AddSystem(&rs);
    auto* o = engine::Object::Create("Main Camera");
    o->tag = "MainCamera";
    o->transform()->set_position({0, 0, -10});
    cam = o->AddComponent<engine::Camera>();
    cam->backgroundColor = {0, 0, 1, 1};
  }
  engine::SpriteRenderer* AddSprite(engine::Sprite* s, engine::Vec3 pos, const std::string& name = "Sprite") {
    auto* o = engine::Object::Create(name);
    o->transform()->set_position(pos);
    auto* sr = o->AddComponent<engine::SpriteRenderer>();
    sr->sprite = s;
    return sr;
  }
  engine::Surface Picture() {
    engine::Surface s;
    rs.RenderToSurface(s);
    return s;
  }
};

}  // namespace render_test
