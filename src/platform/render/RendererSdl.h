#pragma once
// Helpers the renderer's source files share (SDL types behind the renderer's
// opaque pointers). Only Renderer*.cpp include this.
#include <SDL.h>

#include <cmath>
#include <string>

#include "platform/Math.h"
#include "platform/render/Texture.h"

namespace Engine::RendererSdl {

inline SDL_Renderer* R(void* p) { return static_cast<SDL_Renderer*>(p); }
inline SDL_Texture* T(const Texture& t) { return static_cast<SDL_Texture*>(t.Native()); }
inline Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }
inline void SetupTexture(SDL_Texture* t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
}
// The reason the last renderer call failed.
std::string& LastError();

}  // namespace Engine::RendererSdl
