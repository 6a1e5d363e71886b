#include "platform/Texture.h"

#include <SDL.h>

namespace Engine {

Texture::Texture(void* native, int width, int height) : native_(native), width_(width), height_(height) {}

Texture::~Texture() {
    if (native_) SDL_DestroyTexture(static_cast<SDL_Texture*>(native_));
}

}  // namespace Engine
