#pragma once
// A picture that lives with the renderer (a GPU or software texture). Only the
// renderer makes and draws them; everyone else passes them around.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

// A picture kept on the CPU for drawing straight onto a software surface:
// straight ARGB rows, and per row the spans that are not fully clear.
struct SoftPixels {
    struct Span {
        int x, len;
        bool opaque;
    };
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    std::vector<Span> spans;
    std::vector<uint32_t> rowSpans;  // row y: spans [rowSpans[y], rowSpans[y + 1])
    bool Empty() const { return pixels.empty(); }
    void FindSpans();
    size_t Bytes() const {
        return pixels.size() * 4 + spans.size() * sizeof(Span) + rowSpans.size() * sizeof(uint32_t);
    }
};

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
    // Headless renderers only: labels blit from these, tinted as they go.
    SoftPixels soft_;

    void* native_;
    std::weak_ptr<void> owner_;
    int width_;
    int height_;
};
using TexturePtr = std::shared_ptr<Texture>;

}  // namespace Engine
