#pragma once
// The one root limb of a ragdoll carries no joint; every child limb has a
// hinge to its parent.
enum class SPLimbType : int { root = 0, child = 1 };
