#pragma once
// The engine's one shared uniform random generator. Range(a, b) on integers
// draws from a up to b - 1 and yields a when b <= a.
#include <cstdint>
#include <random>

namespace Engine {

struct Random {
    static std::mt19937& Generator() {
        static std::mt19937 gen(5489u);
        return gen;
    }
    static void InitState(uint32_t _seed) { Generator().seed(_seed); }
    static int Range(int _min, int _max) {
        if (_max <= _min) return _min;
        return std::uniform_int_distribution<int>(_min, _max - 1)(Generator());
    }
    // Uniform in [min, max].
    static float Range(float _min, float _max) {
        if (_max <= _min) return _min;
        return std::uniform_real_distribution<float>(_min, _max)(Generator());
    }
};

}  // namespace Engine
