/*
 * Numbers textures from 1 as they are made, and destroys the SDL texture only if its owner has not
 * expired by then.
 */
#include "platform/render/Texture.h"

#include <SDL.h>

namespace Engine {

Texture::Texture(void* native, int width, int height, std::weak_ptr<void> owner)
    : native_(native), owner_(std::move(owner)), width_(width), height_(height), visible_{0, 0, width, height} {
    static uint64_t nextId = 0;
    id_ = ++nextId;
}

Texture::~Texture() {
    if (native_ && !owner_.expired()) SDL_DestroyTexture(static_cast<SDL_Texture*>(native_));
}

}  // namespace Engine
