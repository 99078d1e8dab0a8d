/*
 * Lists the clip's fields by name, with the weight chance_ under "chance".
 */
#include "core/effects/ClipInfo.h"

void ClipInfo::Describe(engine::Fields<ClipInfo> f) {
  f("clip", &ClipInfo::clip)("chance", &ClipInfo::chance_)("volume", &ClipInfo::volume)("pitch", &ClipInfo::pitch);
}
