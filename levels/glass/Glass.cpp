/*
 * Pairs each listed piece with its joint and collider on waking, then polls the joints every
 * physics step. A joint reference that has become empty marks its piece broken, once, and plays a
 * random sound there.
 */
#include "levels/glass/Glass.h"

#include "core/effects/EffectsManager.h"
#include "core/effects/SoundPlaySettings.h"
#include "core/util/MRandom.h"
#include "core/util/VUtils.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"

TUMBLER_COMPONENT(Glass);

void Glass::Awake() {
  glassPieces.clear();
  for (auto& t : piecesT) {
    if (!t) continue;
    GlassPiece p;
    p.piece = t;
    p.joint = t->gameObject()->GetComponent<engine::FixedJoint>();
    p.collider = t->gameObject()->GetComponent<engine::Collider>();
    // Changes only the joints of listed pieces; with the switch off they keep their own force.
    if (p.joint && setJointsBreakForce) p.joint->breakForce = breakForce;
    glassPieces.push_back(p);
  }
}

void Glass::FixedUpdate() {
  for (auto& p : glassPieces) {
    if (p.isBroken || p.joint) continue;
    // Set before the sound checks, so a piece without sound is not examined again. A piece that
    // never had a joint also counts as broken on the first step.
    p.isBroken = true;
    EffectsManager* fx = EffectsManager::InstanceIfExist();
    if (!fx || randomSounds.empty()) continue;
    SoundPlaySettings s;
    s.volume = MRandom::Range(volume.x, volume.y);
    s.pitch = MRandom::Range(pitch.x, pitch.y);
    s.position = p.piece ? p.piece->position() : transform()->position();
    s.spatialBlend = 1;
    s.minDistance = minMaxDistance.x;
    s.maxDistance = minMaxDistance.y;
    // A per-pane tag gets the object's id: "crack" on object 42 becomes "crack42".
    std::string tag = soundPlayTag == "null" ? "null"
                      : tagAcrossAllInstances ? soundPlayTag
                                              : soundPlayTag + std::to_string(gameObject()->id());
    fx->PlaySoundOnce(VUtils::GetRandomFromList(randomSounds), s, soundPlayDelay, tag);
  }
}
