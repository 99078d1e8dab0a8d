/*
 * Moves the camera in three modes that share its position and size: easing towards a target in
 * LateUpdate, a temporary follow run as a coroutine, and a camera state with lerps in and out.
 * LateUpdate leaves the camera alone while another mode is active, and TempFollow refuses to start
 * during a follow or a held state. Init comes first, as it stores the starting size and depth that
 * the other paths use. Parallax items are scattered once, then shifted by how far the camera moved
 * since the last update.
 */
#include "core/camera/CameraFollow.h"

#include "core/app/GameRemoteConfig.h"
#include "core/effects/EffectsManager.h"
#include "core/seams/ISLimbsHolder.h"
#include "core/util/Log.h"
#include "core/util/MRandom.h"
#include "core/assets/SO_WorldInfo.h"
#include "core/camera/SlowmotionManager.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/render/SpriteRenderer.h"

using engine::Mathf::Clamp01;
using engine::Time;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;

namespace {
// One step of a 0..1 phase lasting `duration`; a phase of no length ends at once.
float Advance(float t, float dt, float duration) { return duration > 0 ? t + dt / duration : 2.0f; }

// Spreads the world's colours evenly from 0 to 1: three colours land at 0, 0.5 and 1. A single
// colour sits at 0, which also avoids a division by zero. A missing world or an empty list gives
// the default gradient.
engine::Gradient WorldGradient(const SO_WorldInfo* w) {
  if (!w || w->parallaxItemsGradient.empty()) return engine::Gradient{};
  engine::Gradient g;
  // Removes whatever keys a new Gradient starts with, so that only the world's colours count.
  g.colorKeys.clear();
  g.alphaKeys.clear();
  size_t n = w->parallaxItemsGradient.size();
  for (size_t i = 0; i < n; ++i) {
    float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0;
    g.colorKeys.push_back({w->parallaxItemsGradient[i], t});
    g.alphaKeys.push_back({w->parallaxItemsGradient[i].a, t});
  }
  return g;
}
}  // namespace

void TempFollowSettings::Describe(engine::Fields<TempFollowSettings> f) {
  f("delayBeforeFollow", &TempFollowSettings::delayBeforeFollow)("target", &TempFollowSettings::target)(
      "targetCamSize", &TempFollowSettings::targetCamSize)("offset", &TempFollowSettings::offset)(
      "inTransitionTime", &TempFollowSettings::inTransitionTime)("followTime", &TempFollowSettings::followTime)(
      "outTransitionTime", &TempFollowSettings::outTransitionTime)("useTimeDelta", &TempFollowSettings::useTimeDelta);
}

void ParalaxLayer::Describe(engine::Fields<ParalaxLayer> f) {
  f("layer", &ParalaxLayer::layer)("motion", &ParalaxLayer::motion)("items", &ParalaxLayer::items)(
      "itemsCount", &ParalaxLayer::itemsCount);
}

void CameraState::Describe(engine::Fields<CameraState> f) {
  f("center", &CameraState::center)("size", &CameraState::size)("gizmosColor", &CameraState::gizmosColor);
}

void CameraStateTransition::Describe(engine::Fields<CameraStateTransition> f) {
  f("time", &CameraStateTransition::time)("curve", &CameraStateTransition::curve);
}

// Records the present size and position as the values later follows return to, so the camera must
// already be set up as it should rest.
void CameraFollow::Init() {
  tr = transform();
  lastPosition = tr->position().xy();
  if (!cam) cam = GetComponent<engine::Camera>();
  startCamSize = CamSize();
  startCamPosition = tr->position();
  if (startTarget) set_target(startTarget.get());
  GenerateParalax();
  EffectsManager::actionMomentHandler = [](Transform* trackTarget, float camSize) {
    // The handler is static and can be called when no camera exists; the slow motion below runs
    // either way.
    if (CameraFollow::hasInstanceSafe()) {
      TempFollowSettings s;
      s.target = trackTarget;
      s.delayBeforeFollow = 0;
      // Unscaled time keeps the durations below in real seconds even while the game is slowed.
      s.useTimeDelta = false;
      s.targetCamSize = camSize;
      s.inTransitionTime = 0.2f;
      s.followTime = 1;
      s.outTransitionTime = 0.3f;
      s.offset = Vec3::zero();
      CameraFollow::inst()->TempFollow(s);
    }
    SlowmotionManager::instance()->CreateSlowmotion(SlowmotionManager::SlowmotionParams(0.3f, 0.35f, 1, 0.2f, nullptr));
  };
}

// A running temporary follow is redirected too, because its routine reads the target from
// currentRunningSettings at each step.
void CameraFollow::set_target(Transform* t) {
  target_ = t;
  if (temporaryFollowCoroutine.running()) currentRunningSettings.target = t;
}

void CameraFollow::TrackSLimbsHolder(ISLimbsHolder* holder, bool instantTeleport, const std::string& limbName) {
  if (!holder) return;
  ISLimb* found = holder->FindLimb(limbName);
  Transform* limb = found ? found->GetTransform() : nullptr;
  // A limb that is not found leaves the current target in place.
  if (!limb) return;
  if (instantTeleport) SetCameraPosition(limb->position() + followOffset);
  set_target(limb);
}

// Moving lastPosition along with the camera hides the jump from the parallax, which would
// otherwise shift its items by the whole distance.
void CameraFollow::SetCameraPosition(const Vec3& position) {
  if (!tr) tr = transform();
  tr->set_position(position);
  lastPosition = position.xy();
}

// Changes only the stored depth; the camera takes it on at the next step that computes a goal.
void CameraFollow::SetZTargetValue(float z) {
  Log::Info("1223");
  startCamPosition.z = z;
}

// A locked axis stays at its start value, and the depth comes from startCamPosition, so off.z has
// no effect. With lockY set, a start y of 2, a target at (5, 9) and an offset of (1, 1), the goal
// is (6, 2).
Vec3 CameraFollow::TempGoal(const Transform* t, const Vec3& off) const {
  Vec3 p = t->position();
  return {lockX ? startCamPosition.x : p.x + off.x, lockY ? startCamPosition.y : p.y + off.y, startCamPosition.z};
}

Vec3 CameraFollow::NormalFollowGoal() const {
  // With no target the goal is the camera's own spot, so a return phase has nowhere to drift.
  if (!target_) {
    Vec3 here = tr->position();
    return {here.x, here.y, startCamPosition.z};
  }
  return TempGoal(target_.get(), followOffset);
}

void CameraFollow::LateUpdate() {
  if (!tr) return;  // not set up yet
  // Comes before the early return below, so the parallax also reacts to moves made by the
  // coroutines.
  UpdateParalax();
  if (!target_ || temporaryFollowCoroutine.running() || currentState || isLerpingCameraState) return;
  Vec3 goal = NormalFollowGoal();
  targetPosition = goal;
  // With useTimeDelta off, followSpeed is simply the share of the gap closed per call.
  float d = useTimeDelta ? Time::deltaTime() : 1.0f;
  // The clamp keeps a long frame from overshooting. At speed 5, a 0.1 s frame closes half the gap;
  // a 0.3 s frame gives 1.5, cut to 1, and lands on the goal.
  float k = Clamp01(d * followSpeed);
  Vec3 p = tr->position();
  p.x += (goal.x - p.x) * k;
  p.y += (goal.y - p.y) * k;
  p.z = goal.z;  // the same depth a temporary follow uses
  tr->set_position(p);
  float size = CamSize();
  // The zoom eases by deltaTime whatever useTimeDelta says.
  SetCamSize(size + (targetCamSize - size) * Clamp01(Time::deltaTime() * followSpeed));
}

// ---------------- temporary follow ----------------

void CameraFollow::TempFollow(const TempFollowSettings& settings) {
  // A request made during a follow or a held state is dropped, not queued.
  if (temporaryFollowCoroutine.running() || currentState) return;
  if (!tr) tr = transform();
  // Stored before the coroutine starts, because the routine works on this member and not on the
  // caller's object.
  currentRunningSettings = settings;
  temporaryFollowCoroutine = StartCoroutine(TempFollowRoutine());
}

// Shared ending for a follow cut short, by StopTempFollow or by a lost target. It sets only the
// target size, so LateUpdate eases the zoom back; a follow that runs its full course sets the size
// itself.
void CameraFollow::EndTempFollow() {
  temporaryFollowCoroutine = {};
  isLerpingCameraState = false;
  targetCamSize = defaultCamSize;
}

void CameraFollow::StopTempFollow() {
  if (!temporaryFollowCoroutine.running()) return;
  // Stopped before EndTempFollow, which discards the handle needed here.
  StopCoroutine(temporaryFollowCoroutine);
  EndTempFollow();
}

// Runs three phases: ease in along the curve, stay with the target, then head back to the normal
// goal. All of them use currentRunningSettings by reference, which is why just one follow may run
// at a time. A target that becomes null ends the follow at the next step.
engine::Routine CameraFollow::TempFollowRoutine() {
  TempFollowSettings& s = currentRunningSettings;  // a new camera target replaces s.target
  auto dt = [&s] { return s.useTimeDelta ? Time::deltaTime() : Time::unscaledDeltaTime(); };
  float t = 0;
  Vec3 S = tr->position();
  if (s.delayBeforeFollow > 0) co_await engine::WaitSeconds(s.delayBeforeFollow);
  while (t <= 1) {
    if (!s.target) {
      EndTempFollow();
      co_return;
    }
    // The last step lies past 1: 0.08 s frames in a 0.2 s phase give t = 0.4, 0.8, 1.2. A phase of
    // no length gets t = 2 and still takes one step.
    t = Advance(t, dt(), s.inTransitionTime);
    Vec3 P = TempGoal(s.target.get(), s.offset);
    float c = Clamp01(tempFollowCurve.Evaluate(t));
    // S is fixed but P is computed anew each frame, so the camera meets even a moving target once
    // c reaches 1.
    tr->set_position(S + (P - S) * c);
    SetCamSize(startCamSize + (s.targetCamSize - startCamSize) * c);
    co_await engine::NextFrame();
  }
  t = 0;
  while (t <= 1) {
    if (!s.target) {
      EndTempFollow();
      co_return;
    }
    float d = dt();
    t = Advance(t, d, s.followTime);
    Vec3 P = TempGoal(s.target.get(), s.offset);
    // This phase chases the target as LateUpdate does, so the camera can trail a fast one.
    float k = Clamp01(d * followSpeed);
    Vec3 p = tr->position();
    tr->set_position(p + (P - p) * k);
    co_await engine::NextFrame();
  }
  t = 0;
  S = tr->position();
  while (t <= 1) {
    if (!s.target) {
      EndTempFollow();
      co_return;
    }
    float d = dt();
    t = Advance(t, d, s.outTransitionTime);
    Vec3 Q = NormalFollowGoal();
    // Only the zoom follows the curve on the way out. The position chases Q by followSpeed and may
    // fall short when time runs out; LateUpdate closes the rest.
    float k = Clamp01(d * followSpeed);
    Vec3 p = tr->position();
    tr->set_position(p + (Q - p) * k);
    SetCamSize(s.targetCamSize + (startCamSize - s.targetCamSize) * Clamp01(tempFollowCurve.Evaluate(t)));
    co_await engine::NextFrame();
  }
  // Sets the exact size, since the curve need not end at 1.
  SetCamSize(startCamSize);
  temporaryFollowCoroutine = {};
}

void CameraFollow::OnStartRunning(const std::vector<TempFollowSettings>& cameraTempFollows) {
  // The routine reads the list over many frames, so it needs a copy that outlasts the caller's
  // vector.
  defaultTempFollows = cameraTempFollows;
  StartCoroutine(StartRunningRoutine());
}

// Waits for each follow to stop before starting the next, because TempFollow would drop an
// overlapping request.
engine::Routine CameraFollow::StartRunningRoutine() {
  for (size_t i = 0; i < defaultTempFollows.size(); ++i) {
    TempFollowSettings s = defaultTempFollows[i];
    // Replaces the target in the copy with the camera's current one. If there is none, the follow
    // ends before it moves anything.
    s.target = target_.get();
    TempFollow(s);
    while (!TempCoroutineStoped()) co_await engine::NextFrame();
  }
}

// Goes in front of the entries already listed. The target stays unset because StartRunningRoutine
// supplies it; a later OnStartRunning replaces the whole list.
void CameraFollow::AddDefaultTempCameraFollow() {
  TempFollowSettings s;
  s.delayBeforeFollow = 0;
  s.inTransitionTime = 1.5f;
  s.followTime = 2;
  s.targetCamSize = 10;
  s.offset = {5.73f, 0, 0};
  s.outTransitionTime = 1;
  defaultTempFollows.insert(defaultTempFollows.begin(), s);
}

void CameraFollow::AfterEnterZoneFollow(Transform* t) {
  afterEnterZoneFollowSettings.target = t;
  TempFollow(afterEnterZoneFollowSettings);
}

// Keeps the present zoom and holds in effect until stopped: 100000 s is more than 27 hours, so the
// usual end is StopTempFollow or a lost target.
void CameraFollow::TempFollowPlayerOnEnter(Transform* playerLimb) {
  TempFollowSettings s;
  s.target = playerLimb;
  s.targetCamSize = CamSize();
  s.inTransitionTime = 0.2f;
  s.followTime = 100000;
  s.outTransitionTime = 0.5f;
  s.offset = followOffset;
  s.useTimeDelta = true;
  TempFollow(s);
}

// ---------------- camera states ----------------

void CameraFollow::SetCameraState(int stateID, const CameraStateTransition* transition) {
  if (stateID < 0 || stateID >= static_cast<int>(states.size())) {
    Log::Error("No camera state " + std::to_string(stateID));
    return;
  }
  SetCameraState(states[static_cast<size_t>(stateID)], transition);
}

void CameraFollow::SetCameraState(const CameraState& state, const CameraStateTransition* transition) {
  if (!tr) tr = transform();
  // Set before the routine starts, so LateUpdate and new temporary follows are held off from here
  // on.
  currentState = state;
  lastFollowInfo.target = target_.get();
  // ReturnRoutine eases the zoom back to this size.
  lastFollowInfo.cameraSize = CamSize();
  lastFollowInfo.offset = followOffset;
  // Two state routines would pull the camera to different places, so the older one is stopped
  // first.
  if (stateCoroutine_.running()) StopCoroutine(stateCoroutine_);
  stateCoroutine_ = StartCoroutine(StateRoutine(state, transition ? *transition : defaultTransition));
}

// Takes both arguments by value: the routine outlives the call, and a reference could dangle after
// the first co_await.
engine::Routine CameraFollow::StateRoutine(CameraState state, CameraStateTransition transition) {
  isLerpingCameraState = true;
  float t = 0;
  Vec3 S = tr->position();
  float size0 = CamSize();
  while (t <= 1) {
    t = Advance(t, useTimeDelta ? Time::deltaTime() : 1.0f, transition.time);
    float c = Clamp01(transition.curve.Evaluate(t));
    targetPosition = {state.center.x, state.center.y, tr->position().z};
    tr->set_position(S + (targetPosition - S) * c);
    SetCamSize(size0 + (state.size - size0) * c);
    co_await engine::NextFrame();
  }
  // The curve may end short of 1, so the position is set outright.
  tr->set_position(targetPosition);
  isLerpingCameraState = false;
}

// Returns false while a lerp is running, in or out, and the caller has to ask again. True means
// the return has begun, not that it is complete.
bool CameraFollow::ReturnFromCameraState(const CameraStateTransition* transition) {
  if (isLerpingCameraState) return false;
  if (!tr) tr = transform();
  stateCoroutine_ = StartCoroutine(ReturnRoutine(transition ? *transition : defaultTransition));
  return true;
}

engine::Routine CameraFollow::ReturnRoutine(CameraStateTransition transition) {
  isLerpingCameraState = true;
  float t = 0;
  Vec3 S = tr->position();
  float size0 = CamSize();
  // From here isLerpingCameraState alone keeps LateUpdate away until the lerp is over.
  currentState.reset();
  // Computed once; if the target moves during the lerp, LateUpdate makes up the difference
  // afterwards.
  targetPosition = NormalFollowGoal();
  while (t <= 1) {
    t = Advance(t, useTimeDelta ? Time::deltaTime() : 1.0f, transition.time);
    float c = Clamp01(transition.curve.Evaluate(t));
    tr->set_position(S + (targetPosition - S) * c);
    SetCamSize(size0 + (lastFollowInfo.cameraSize - size0) * c);
    co_await engine::NextFrame();
  }
  isLerpingCameraState = false;
}

// ---------------- parallax ----------------

SO_WorldInfo* CameraFollow::World() const {
  // A world chosen for this camera goes before the Default one. Callers also allow for a null
  // result.
  if (currentWorldInfo) return currentWorldInfo;
  return engine::Resources::Load<SO_WorldInfo>("WorldsInfo/Default");
}

// Holds until the next UpdateParalax, which sets the flag from the remote settings.
void CameraFollow::EnableNewYear(bool enable) {
  newYear_ = enable;
  if (newYearSnowParticle) newYearSnowParticle->gameObject()->SetActive(enable);
}

void CameraFollow::UpdateParalax() {
  // The snow follows the remote settings in force, also in a camera made after they came.
  newYear_ = GameRemoteConfig::Shared().isNewYearTheme();
  if (newYearSnowParticle && newYearSnowParticle->gameObject()->activeSelf() != newYear_)
    newYearSnowParticle->gameObject()->SetActive(newYear_);
  Vec2 camXY = tr->position().xy();
  float bx = minMaxLocalXYPosition.x, by = minMaxLocalXYPosition.y;
  for (auto& layer : paralaxLayers) {
    for (auto& item : layer.items) {
      if (!item) continue;
      Vec3 p = item->localPosition();
      // Items move against the camera: when it goes 2 to the right, a layer with motion 0.5 shifts
      // its items 1 to the left.
      p.x += (lastPosition.x - camXY.x) * layer.motion;
      p.y += (lastPosition.y - camXY.y) * layer.motion;
      // An item leaving the box re-enters on the opposite side, 0.1 inside the edge so that it
      // does not wrap straight back. With bx 20, an x of 20.3 becomes -19.9.
      if (p.x > bx) p.x = 0.1f - bx;
      else if (p.x < -bx) p.x = bx - 0.1f;
      if (p.y > by) p.y = 0.1f - by;
      else if (p.y < -by) p.y = by - 0.1f;
      item->set_localPosition(p);
    }
  }
  // Updated after the loop, because every shift above is measured from the old value.
  lastPosition = camXY;
}

// Gives an item a random place in the box and the tint of its layer. f is the layer's share of the
// depth: four layers give 0, 0.25, 0.5 and 0.75, so the curve and gradient are not read at 1.
void CameraFollow::PlaceParalaxItem(Transform* item, int layerIndex, int layerCount, bool setScale) {
  float f = layerCount > 0 ? static_cast<float>(layerIndex) / static_cast<float>(layerCount) : 0;
  // Multiplies the present scale, so a second pass would compound it; RandomizeParalax passes
  // false for that reason.
  if (setScale) item->set_localScale(item->localScale() * paralaxItemsSizeCurve.Evaluate(f));
  float bx = minMaxLocalXYPosition.x, by = minMaxLocalXYPosition.y;
  item->set_localPosition({MRandom::Range(-bx, bx) + offset.x, MRandom::Range(-by, by) + offset.y, 100});
  if (auto* sr = item->gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true)) {
    sr->color = WorldGradient(World()).Evaluate(f);
    sr->sortingOrder = -10000;
  }
}

void CameraFollow::GenerateParalax() {
  if (SO_WorldInfo* w = World(); w && cam) cam->backgroundColor = w->cameraBackgroundColor;
  // The background colour is set by now, so a camera without a template still gets its world's
  // colour.
  if (!paralaxItemTemplate) return;
  int n = static_cast<int>(paralaxLayers.size());
  for (int i = 0; i < n; ++i) {
    ParalaxLayer& layer = paralaxLayers[static_cast<size_t>(i)];
    layer.layer = i;
    layer.items.clear();
    for (int k = 0; k < layer.itemsCount; ++k) {
      // Without a holder the copies hang under the camera itself.
      engine::Object* copy = engine::Object::Instantiate(paralaxItemTemplate->gameObject(),
                                                         paralaxItemsHolder ? paralaxItemsHolder.get() : tr);
      if (!copy) continue;
      // Makes the copy active even if the template is kept inactive.
      copy->SetActive(true);
      PlaceParalaxItem(copy->transform(), i, n, true);
      layer.items.emplace_back(copy->transform());
    }
  }
}

// Gives the existing items new places and tints, for example after a change of world, without
// creating objects or touching their scale.
void CameraFollow::RandomizeParalax() {
  if (SO_WorldInfo* w = World(); w && cam) cam->backgroundColor = w->cameraBackgroundColor;
  int n = static_cast<int>(paralaxLayers.size());
  for (int i = 0; i < n; ++i)
    for (auto& item : paralaxLayers[static_cast<size_t>(i)].items)
      if (item) PlaceParalaxItem(item.get(), i, n, false);
}

// Lists authored values only; run-time fields such as defaultTempFollows and currentWorldInfo are
// left out.
void CameraFollow::Describe(engine::Fields<CameraFollow> f) {
  f("startTarget", &CameraFollow::startTarget)("followOffset", &CameraFollow::followOffset)(
      "lockX", &CameraFollow::lockX)("lockY", &CameraFollow::lockY)("followSpeed", &CameraFollow::followSpeed)(
      "targetCamSize", &CameraFollow::targetCamSize)("cam", &CameraFollow::cam)(
      "tempFollowCurve", &CameraFollow::tempFollowCurve)("paralaxItemTemplate", &CameraFollow::paralaxItemTemplate)(
      "paralaxItemsHolder", &CameraFollow::paralaxItemsHolder)("paralaxLayers", &CameraFollow::paralaxLayers)(
      "paralaxItemsGradient", &CameraFollow::paralaxItemsGradient)(
      "paralaxItemsSizeCurve", &CameraFollow::paralaxItemsSizeCurve)(
      "minMaxLocalXYPosition", &CameraFollow::minMaxLocalXYPosition)("offset", &CameraFollow::offset)(
      "newYearSnowParticle", &CameraFollow::newYearSnowParticle)("states", &CameraFollow::states)(
      "defaultTransition", &CameraFollow::defaultTransition)(
      "afterEnterZoneFollowSettings", &CameraFollow::afterEnterZoneFollowSettings)(
      "useTimeDelta", &CameraFollow::useTimeDelta);
}

TUMBLER_COMPONENT(CameraFollow);
