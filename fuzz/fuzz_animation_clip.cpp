// Animation clips read from JSON: a bad clip is an AnimationError, never a crash.
#include <cstdint>

#include "FuzzFolder.h"
#include "platform/animation/AnimationClip.h"
#include "platform/files/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    const auto root = FuzzSupport::Folder() / "clip-assets";
    FuzzSupport::Put(root / "Animation/Fuzz.json", _data, _size);
    Engine::Resources res(root.string());
    try {
        Engine::AnimationClip::Load(res, "Animation/Fuzz");
    } catch (const Engine::AnimationError&) {}
    return 0;
}
