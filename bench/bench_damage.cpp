// The player and nine enemies piled in a narrow shaft, in constant contact,
// one physics step per frame: with every contact going through the damage
// handlers (effects on), and with the limbs' contact handlers detached.
#include <benchmark/benchmark.h>

#include <vector>

#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "character/roles/SEnemy.h"
#include "character/roles/SPlayer.h"
#include "core/effects/EffectsManager.h"
#include "core/effects/FX.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "support/TempDir.h"

namespace {

// Measures a physics frame of ten stickmen crammed into a walled shaft, with and without the
// limbs' own contact handlers. The scene's constructor builds the shaft, stacks the figures, hooks
// counters into their collision events and lets them settle; the run then times single world
// frames and divides the counters by the frames.
engine::Object* Wall(engine::Vec3 at, engine::Vec3 size) {
  engine::Object* o = engine::Object::Create("Wall");
  o->layer = engine::Layers::NameToLayer("ground");
  o->transform()->set_position(at);
  o->AddComponent<engine::BoxCollider>()->size = size;
  return o;
}

// Members are destroyed in reverse order, so the world goes before the temporary folder that holds
// the settings file. The callbacks capture this object, so it must stay in place while the figures
// live.
struct Pile {
  testing_support::TempDir dir{"tumbler-bench-damage"};
  engine::World world;
  std::vector<SController*> men;
  int contacts = 0, damaging = 0;
  explicit Pile(bool handlers) {
    engine::LogSetQuiet(true);
    engine::Time::Reset();
    engine::Settings::Open(dir / "settings.db");
    EffectsManager::instance();
    engine::Object::Create("FX")->AddComponent<FX>()->Init();
    Wall({0, -0.5f, 0}, {20, 1, 2});
    // The walls are 0.4 wide and centred at 1.4 on either side, which leaves 2.4 units between
    // their inner faces, from -1.2 to 1.2.
    Wall({-1.4f, 5, 0}, {0.4f, 12, 2});
    Wall({1.4f, 5, 0}, {0.4f, 12, 2});
    auto make = [](float y) {
      return engine::Object::Instantiate(engine::Resources::LoadTemplate("StickmanCharacter"), {0, y, 0},
                                         engine::Quat::identity());
    };
    SPlayer* p = make(0.2f)->GetComponent<SPlayer>();
    p->ConfigurePlayer({});
    p->InitializePlayer();
    p->controller->controllerState = SCState::physics;
    p->controller->EnableSPhysicsObject(true);
    men.push_back(p->controller.get());
    for (int i = 1; i < 10; ++i) {
      // Enemies start 1.2 apart above the player, from 1.4 for the first up to 11 for the ninth.
      SEnemy* e = make(0.2f + i * 1.2f)->GetComponent<SEnemy>();
      e->ConfigureEnemy();
      men.push_back(e->controller.get());
    }
    for (SController* c : men) {
      // Kept alive: a dead figure would fall out of the pile.
      c->SetMaxHealth(1e9f);
      c->OnLimbCollisionEvent.Add([this](const LimbCollisionInfo&) { ++damaging; });
      for (auto& l : c->physicsController->physicsLimbs) {
        // Clearing must come before the counter is added, or the counter would be removed with the
        // rest. Contacts are thus counted in both variants.
        if (!handlers) l->OnLimbCollision.Clear();
        l->OnLimbCollision.Add([this](const LimbCollisionInfo&) { ++contacts; });
      }
    }
    for (int i = 0; i < 150; ++i) world.Frame(0.02f);  // settled into the pile
    // Contacts made during the three simulated seconds of settling must not enter the averages.
    contacts = damaging = 0;
  }
  ~Pile() {
    engine::Settings::Close();
    engine::LogSetQuiet(false);
  }
};

void RunPile(benchmark::State& state, bool handlers) {
  Pile pile(handlers);
  int frames = 0;
  for (auto _ : state) {
    pile.world.Frame(0.02f);
    ++frames;
  }
  // Guards the division in case the loop ran no iteration.
  state.counters["contacts_per_frame"] = frames ? static_cast<double>(pile.contacts) / frames : 0;
  state.counters["damaging_per_frame"] = frames ? static_cast<double>(pile.damaging) / frames : 0;
}

void BM_PileDamageOn(benchmark::State& s) { RunPile(s, true); }
void BM_PileDamageDetached(benchmark::State& s) { RunPile(s, false); }

}  // namespace

BENCHMARK(BM_PileDamageOn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PileDamageDetached)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
