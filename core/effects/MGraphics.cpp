/*
 * Hands two textures and a snow strength to shaders as global properties; the texture fields must
 * be filled before Init, which passes their current pointers once.
 */
#include "core/effects/MGraphics.h"

#include "engine/Registry.h"
#include "engine/render/Material.h"

void MGraphics::Init() {
  inst = this;
  engine::Shader::SetGlobalTexture("_NoiseTexture", noiseTexture);
  engine::Shader::SetGlobalTexture("_SnowTexture", snowTexture);
}

void MGraphics::EnableNewYear(bool enable) { engine::Shader::SetGlobalFloat("_SnowIntensity", enable ? 1.0f : 0.0f); }

void MGraphics::Describe(engine::Fields<MGraphics> f) {
  f("noiseTexture", &MGraphics::noiseTexture)("snowTexture", &MGraphics::snowTexture);
}

TUMBLER_COMPONENT(MGraphics);
