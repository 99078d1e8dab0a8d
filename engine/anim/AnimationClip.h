#pragma once
// A clip: keyframed local rotation about depth (degrees) and local x-y
// position for named objects of a skeleton, plus events at authored times.
// Clips are JSON files under data/ (see data/anim/README.md for the format)
// and are loaded once per run by resource path.
#include <string>
#include <vector>

#include "engine/Reflect.h"
#include "engine/anim/ClipCurve.h"

namespace engine {

struct AnimationEvent {
  float time = 0;        // seconds into the clip
  std::string function;  // handler called on the animator's object
};

struct ClipTrack {
  std::string target;  // name of the animated object below the animator
  bool hasRotation = false;
  bool hasPosition = false;
  ClipCurve rotation;  // degrees about z, local to the parent
  ClipCurve positionX, positionY;
};

class AnimationClip {
 public:
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<ClipTrack> tracks;
  std::vector<AnimationEvent> events;  // sorted by time
  // Travel of the animator's own object per second of clip time, in its
  // own axes (a run clip carries the runner forward).
  float rootMotionX = 0, rootMotionY = 0;

  // Parses a clip document; on failure returns false with a reason.
  static bool Parse(const Json& doc, AnimationClip& out, std::string& error);
  // By resource path ("anim/run"); null with a log line when missing or bad.
  static const AnimationClip* Load(const std::string& path);
};

}  // namespace engine
