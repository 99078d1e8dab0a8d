/*
 * Declares the camera singleton together with the plain data it takes: settings for a temporary
 * follow, parallax layers, and fixed views with their transitions. Callers hand over a target, a
 * set of follow settings or a camera state, and the camera moves in LateUpdate and in routines. A
 * temporary follow and a view change have a routine handle each. Zoom is read and written through
 * one pair of private helpers that also work when there is no camera.
 */
#pragma once
// The game's camera: eases toward a target in normal play, runs one
// temporary follow at a time (close-ups), glides to authored fixed views and
// back, and owns the wrapping parallax background and the new-year snow.
#include <string>
#include <limits>
#include <optional>
#include <vector>

#include "core/app/Singleton.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

class SO_WorldInfo;

class TempFollowSettings {
 public:
  float delayBeforeFollow = 0;
  // Settings may outlive the object they point at, so test this Ref before each use.
  engine::Ref<engine::Transform> target;
  float targetCamSize = 10;
  engine::Vec3 offset{0, 0, 0};
  float inTransitionTime = 0.5f;
  // The default is so long that a follow left at it practically lasts until something stops it.
  // Set it for a follow that should end by itself.
  float followTime = 100000;
  float outTransitionTime = 0.5f;
  bool useTimeDelta = true;

  static void Describe(engine::Fields<TempFollowSettings> f);
};

class ParalaxLayer {
 public:
  int layer = 0;
  float motion = 0;
  std::vector<engine::Ref<engine::Transform>> items;
  // A number of its own, not tied to items.size(): changing one leaves the other as it was.
  int itemsCount = 0;
  static void Describe(engine::Fields<ParalaxLayer> f);
};

class CameraState {
 public:
  engine::Vec3 center;
  float size = 7;
  engine::Color gizmosColor = engine::Color::white();
  static void Describe(engine::Fields<CameraState> f);
};

class CameraStateTransition {
 public:
  float time = 0;  // 0: the change is immediate
  // The default line from (0, 0) to (1, 1) gives back its input, so a quarter of the way through
  // the time is a quarter of the change.
  engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  static void Describe(engine::Fields<CameraStateTransition> f);
};

// Has no Describe, unlike the types above, so its fields are not offered to the engine's
// reflection. It only holds runtime state.
class CameraStateInfo {
 public:
  engine::Ref<engine::Transform> target;
  float cameraSize = 7;
  engine::Vec3 offset;
};

class ISLimbsHolder;

class CameraFollow : public Singleton<CameraFollow> {
 public:
  // The size fields below repeat 7 as a literal, so changing this constant alone does not change
  // the size the camera starts with.
  static constexpr float defaultCamSize = 7;
  static constexpr float actionCamSize = 3;
  static constexpr float enemyDeathMomentMinDst = 10;

  engine::Ref<engine::Transform> startTarget;
  engine::Vec3 followOffset;
  bool lockX = false, lockY = false;
  float followSpeed = 7;
  float startCamSize = 7;
  TempFollowSettings currentRunningSettings;
  engine::Vec3 targetPosition;
  float targetCamSize = 7;
  engine::RoutineHandle temporaryFollowCoroutine;
  engine::Ref<engine::Camera> cam;
  engine::AnimationCurve tempFollowCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  // A plain pointer, null until it is assigned. Unlike the Ref members it cannot tell that its
  // object is gone.
  engine::Transform* tr = nullptr;
  engine::Vec3 startCamPosition;
  engine::Vec2 lastPosition;
  std::vector<TempFollowSettings> defaultTempFollows;
  engine::Ref<engine::Transform> paralaxItemTemplate, paralaxItemsHolder;
  std::vector<ParalaxLayer> paralaxLayers;
  engine::Gradient paralaxItemsGradient;
  // Gives 1 for inputs from 0 to 1, so a size multiplied by the default curve stays the same.
  engine::AnimationCurve paralaxItemsSizeCurve = engine::AnimationCurve::Constant(0, 1, 1);
  engine::Vec2 minMaxLocalXYPosition{40, 30};
  engine::Vec2 offset;
  engine::Ref<engine::ParticleSystem> newYearSnowParticle;
  // Starts empty, so check it before reading the centre or the size.
  std::optional<CameraState> currentState;
  std::vector<CameraState> states;
  CameraStateTransition defaultTransition;
  CameraStateInfo lastFollowInfo;
  bool isLerpingCameraState = false;
  // The lambda runs for each new CameraFollow. It leaves target empty, so a target must be filled
  // in before the settings are used. The largest float as followTime cannot overflow when a short
  // time is added: the maximum plus 0.5 rounds back to the maximum.
  TempFollowSettings afterEnterZoneFollowSettings = [] {
    TempFollowSettings s;
    s.delayBeforeFollow = 0;
    s.inTransitionTime = 0.2f;
    s.followTime = std::numeric_limits<float>::max();
    s.outTransitionTime = 0.5f;
    s.targetCamSize = 15;
    s.offset = {4, 4, 0};
    s.useTimeDelta = true;
    return s;
  }();
  bool useTimeDelta = true;

  // Null when no target is set or when the target has been destroyed, so check the result and do
  // not keep it across frames.
  engine::Transform* target() const { return target_.get(); }
  void set_target(engine::Transform* t);
  void SetCameraTarget(engine::Transform* t) { set_target(t); }
  // Follows the named limb of a skeleton; with instantTeleport the camera
  // first jumps to it. An unknown limb changes nothing.
  void TrackSLimbsHolder(ISLimbsHolder* holder, bool instantTeleport, const std::string& limbName);
  void SetCameraPosition(const engine::Vec3& position);
  void SetZTargetValue(float z);
  void TempFollow(const TempFollowSettings& settings);
  void StopTempFollow();
  // Also true before the first follow, because an empty handle is not running.
  bool TempCoroutineStoped() const { return !temporaryFollowCoroutine.running(); }
  // The level's scripted temporary follows, run one after another.
  void OnStartRunning(const std::vector<TempFollowSettings>& cameraTempFollows);
  void AfterEnterZoneFollow(engine::Transform* t);
  void TempFollowPlayerOnEnter(engine::Transform* playerLimb);
  void SetCameraState(int stateID, const CameraStateTransition* transition = nullptr);
  void SetCameraState(const CameraState& state, const CameraStateTransition* transition = nullptr);
  bool ReturnFromCameraState(const CameraStateTransition* transition = nullptr);
  void RandomizeParalax();
  // Switches the snow on or off; it stays so until switched again.
  void EnableNewYear(bool enable);
  void Init() override;
  void Shutdown() override {}

  void LateUpdate() override;

  // The world whose colours the parallax takes; the running level sets it.
  static inline SO_WorldInfo* currentWorldInfo = nullptr;

  static void Describe(engine::Fields<CameraFollow> f);

 private:
  engine::Routine TempFollowRoutine();
  // State and transition are passed by value because a coroutine keeps such parameters in its own
  // frame. A reference to a caller's local would dangle after the first suspension.
  engine::Routine StateRoutine(CameraState state, CameraStateTransition transition);
  engine::Routine ReturnRoutine(CameraStateTransition transition);
  engine::Routine StartRunningRoutine();
  void AddDefaultTempCameraFollow();
  engine::Vec3 NormalFollowGoal() const;
  engine::Vec3 TempGoal(const engine::Transform* t, const engine::Vec3& off) const;
  void EndTempFollow();
  void UpdateParalax();
  void GenerateParalax();
  void PlaceParalaxItem(engine::Transform* item, int layerIndex, int layerCount, bool setScale);
  SO_WorldInfo* World() const;
  // Without a camera this returns startCamSize and SetCamSize drops its value: SetCamSize(3)
  // followed by CamSize() still gives 7 with the default start size.
  float CamSize() const { return cam ? cam->orthographicSize : startCamSize; }
  void SetCamSize(float s) {
    if (cam) cam->orthographicSize = s;
  }

  engine::Ref<engine::Transform> target_;
  bool newYear_ = false;
  // Independent of temporaryFollowCoroutine: stopping one handle leaves the other routine running.
  engine::RoutineHandle stateCoroutine_;
};
