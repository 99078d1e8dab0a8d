// Renders stickman clips headless into one PNG strip to look at while
// authoring: one row per state, `--frames` cells across the clip (a pose or a
// one-shot shows its first frames to its end). The ground line is drawn grey.
//
//   clip_strip --out /tmp/strip.png standing_idle run stunt_flip_0
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "character/skeleton/SAController.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SoftwareRasterizer.h"

using namespace engine;

int main(int argc, char** argv) {
  CLI::App app{"Renders stickman clips into a PNG strip"};
  std::string out = "clip_strip.png";
  std::vector<std::string> states;
  int frames = 6, cell = 240;
  float runSpeed = 0.5f;
  app.add_option("--out", out, "PNG file to write");
  app.add_option("--frames", frames, "cells per state across one play of its clip")->check(CLI::Range(1, 32));
  app.add_option("--cell", cell, "cell height in pixels (width is 3/4 of it)")->check(CLI::Range(64, 1024));
  app.add_option("--run-speed", runSpeed, "run speed share 0..1 for the run clip")->check(CLI::Range(0.0f, 1.0f));
  app.add_option("states", states, "animator states to show")->required();
  CLI11_PARSE(app, argc, argv);

  const int w = cell * 3 / 4, h = cell;
  World world;
  RenderSystem rs(nullptr, w, h);
  world.AddSystem(&rs);
  Object* camObj = Object::Create("Main Camera");
  camObj->tag = "MainCamera";
  camObj->transform()->set_position({0, 0.95f, -10});
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 1.2f;
  cam->backgroundColor = {0.93f, 0.93f, 0.90f, 1};
  Object* root = Object::Instantiate(Resources::LoadTemplate("Stickman"));
  SAController* sa = root ? root->GetComponentInChildren<SAController>() : nullptr;
  if (!sa || !sa->anim) {
    std::fprintf(stderr, "clip_strip: the Stickman template did not load\n");
    return 1;
  }
  Animator* anim = sa->anim.get();
  world.Frame(1.0f / 60);

  Surface strip(w * frames, h * static_cast<int>(states.size()));
  strip.Fill(cam->backgroundColor);
  const int groundRow = static_cast<int>(cam->ViewFor(w, h).worldToScreen.MultiplyPoint({0, 0, 0}).y);
  for (size_t row = 0; row < states.size(); ++row) {
    const std::string& st = states[row];
    if (!anim->HasState(st)) {
      std::fprintf(stderr, "clip_strip: no state '%s'\n", st.c_str());
      return 1;
    }
    // Hands and feet of these follow their IK tracks; stunts key every limb.
    const bool withIK = st == SAController::kStandingIdle || st == SAController::kRun ||
                        st == SAController::kJumpBlend || st == SAController::kClimbLadder || st == "hang_to_run";
    if (withIK) {
      sa->PlayRunIdleAnimation();
      anim->SetFloat(SAController::kRunSpeed, SAController::RunSpeedFor(runSpeed));
      anim->SetFloat(SAController::kLadderClimbSpeed, 1);
      anim->Play(st);
    } else {
      sa->PlayStunt(st);
    }
    for (int f = 0; f < frames; ++f) {
      // Steps in small game-time frames up to this cell's share of the clip.
      double target = static_cast<double>(f) / frames;
      for (int guard = 0; anim->normalizedTime() < target && guard < 6000; ++guard) world.Frame(1.0f / 120);
      world.Frame(0);  // writes the pose even for the first cell
      Surface pic;
      rs.RenderToSurface(pic, w, h);
      int gy = std::clamp(groundRow, 0, h - 1);
      for (int x = 0; x < w; ++x)
        if (pic.At(x, gy) == PackColor(cam->backgroundColor)) pic.data()[gy * w + x] = PackColor({0.6f, 0.6f, 0.6f, 1});
      for (int y = 0; y < h; ++y)
        std::copy_n(pic.pixels().data() + y * w, w, strip.data() + (static_cast<size_t>(row) * h + y) * strip.width() + f * w);
    }
  }
  if (auto err = strip.SavePNG(out)) {
    std::fprintf(stderr, "clip_strip: %s\n", err->c_str());
    return 1;
  }
  std::printf("%s: %zu states x %d frames\n", out.c_str(), states.size(), frames);
  return 0;
}
