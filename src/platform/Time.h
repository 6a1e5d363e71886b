#pragma once
// Frame time. deltaTime is game time (scaled by timeScale, 0 while paused);
// unscaledDeltaTime is the real frame length.
#include <cstdint>

namespace Engine {

struct Time {
    static inline float timeScale = 1.0f;
    static inline float deltaTime = 0.0f;
    static inline float unscaledDeltaTime = 0.0f;
    static inline double time = 0.0;          // game time since start
    static inline double unscaledTime = 0.0;  // real time since start
    static inline int64_t frameCount = 0;

    // Called once at the start of every frame by the loop.
    static void Advance(float _realDt) {
        unscaledDeltaTime = _realDt;
        deltaTime = _realDt * timeScale;
        time += deltaTime;
        unscaledTime += _realDt;
        ++frameCount;
    }
    static void Reset() {
        timeScale = 1.0f;
        deltaTime = unscaledDeltaTime = 0.0f;
        time = unscaledTime = 0.0;
        frameCount = 0;
    }
};

}  // namespace Engine
