#pragma once
// Builds scene objects from their JSON description (scene files, templates).
//   { "name": "Player", "active": true, "layer": "stickman", "tag": "Player",
//     "position": [0, 1, 0], "rotation": [0, 180, 0], "scale": [1, 1, 1],
//     "template": "Stickman",                   // start from a template's copy
//     "components": [ { "type": "SController", "enabled": true, "field": 1 } ],
//     "children": [ ... ] }
// Components of a templated object with a type already on its root are
// updated in place; others are added. Built objects are not awake yet.
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Reflect.h"

namespace engine {

class SceneLoader {
 public:
  static std::vector<Object*> BuildScene(const Json& doc, const std::string& where);
  static Object* BuildTemplate(const Json& doc, const std::string& where);
  static Object* BuildObject(const Json& j, Transform* parent, LoadContext& ctx, bool prototype);
};

}  // namespace engine
