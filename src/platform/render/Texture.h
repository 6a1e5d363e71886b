#pragma once
// A picture that lives with the renderer (a GPU or software texture). Only the
// renderer makes and draws them; everyone else passes them around.
#include <array>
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
    // Unique in the process: a new texture never compares equal to a freed one
    // that happened to live at the same address.
    uint64_t Id() const { return id_; }
    // Every pixel fully opaque (photos): drawn untinted it needs no blending.
    bool Opaque() const { return opaque_; }
    void SetOpaque(bool opaque) { opaque_ = opaque; }
    // Every pixel the same (a dimming veil): drawn at any size it is the
    // same colour everywhere, so a small tile of it covers any area.
    bool Uniform() const { return uniform_; }
    void SetUniform(bool uniform, uint32_t pixel = 0) {
        uniform_ = uniform;
        uniformPixel_ = pixel;
    }
    uint32_t UniformPixel() const { return uniformPixel_; }  // ARGB8888
    // A rectangle of its own pixels where every pixel is fully opaque (the
    // inside of a window's panel); empty when there is none to speak of.
    void SetOpaqueCore(int x, int y, int w, int h) { core_ = {x, y, w, h}; }
    const std::array<int, 4>& OpaqueCore() const { return core_; }  // x, y, w, h
    // The box of its pixels that are not wholly clear (a label's text within
    // its rectangle): drawn at any size it touches nothing outside it. The
    // whole picture unless told; empty when every pixel is clear.
    void SetVisibleBox(const std::array<int, 4>& box) { visible_ = box; }
    const std::array<int, 4>& VisibleBox() const { return visible_; }  // x, y, w, h
    // The pixels as the software renderer holds them (ARGB8888, SoftwarePitch()
    // pixels a row; null until asked for), for the blends it does itself:
    // its own surface's when the texture lets them be reached, else a copy
    // read back once.
    const uint32_t* SoftwarePixels() const { return pixels_; }
    int SoftwarePitch() const { return pitch_; }
    void SetSoftwarePixels(std::vector<uint32_t> pixels) {
        ownPixels_ = std::move(pixels);
        pixels_ = ownPixels_.data();
        pitch_ = width_;
    }
    // Pixels that live as long as the texture (its software surface).
    void SetSoftwarePixelView(const uint32_t* pixels, int pitch) {
        ownPixels_.clear();
        pixels_ = pixels;
        pitch_ = pitch;
    }

private:
    void* native_;
    std::weak_ptr<void> owner_;
    int width_;
    int height_;
    uint64_t id_;
    bool opaque_ = false;
    bool uniform_ = false;
    uint32_t uniformPixel_ = 0;
    const uint32_t* pixels_ = nullptr;
    int pitch_ = 0;
    std::vector<uint32_t> ownPixels_;
    std::array<int, 4> core_{0, 0, 0, 0};
    std::array<int, 4> visible_;
};
using TexturePtr = std::shared_ptr<Texture>;

}  // namespace Engine
