#pragma once
// A picture that lives with the renderer (a GPU or software texture). Only the
// renderer makes and draws them; everyone else passes them around.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class Texture {
public:
    // owner: alive while the renderer that made the texture is; a texture
    // that outlives its renderer was already freed with it.
    Texture(void* native, int width, int height, std::weak_ptr<void> owner);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    size_t Bytes() const { return static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4; }
    void* Native() const { return native_; }  // SDL_Texture*

private:
    friend class Renderer;
    // Software renderers only: the straight pixels, so a steady tint can be
    // baked into a copy (modulated blits there cost several times a plain one).
    std::vector<uint32_t> pixels_;
    std::shared_ptr<Texture> tinted_;
    uint32_t tintedWith_ = 0;  // the tint of tinted_ as 0xAARRGGBB

    void* native_;
    std::weak_ptr<void> owner_;
    int width_;
    int height_;
};
using TexturePtr = std::shared_ptr<Texture>;

}  // namespace Engine
