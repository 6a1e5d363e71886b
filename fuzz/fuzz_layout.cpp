// Layout templates: the input is Layout/Object/Fuzz.json, which may include
// itself or the second template (the same text) to make chains and circles.
// A bad layout is a LayoutError, never a crash or a stack overflow.
#include <cstdint>

#include "FuzzFolder.h"
#include "core/GameBoot.h"
#include "platform/Layout.h"
#include "platform/Node.h"
#include "platform/files/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    static const bool registered = (Tavrino::RegisterGameComponents(), true);
    (void)registered;
    const auto root = FuzzSupport::Folder() / "layout-assets";
    FuzzSupport::Put(root / "Layout/Object/Fuzz.json", _data, _size);
    FuzzSupport::Put(root / "Layout/Object/Other.json", _data, _size);
    Engine::Resources res(root.string());
    Engine::LayoutLoader loader(res);
    try {
        loader.Build("Object/Fuzz");
    } catch (const Engine::LayoutError&) {}
    return 0;
}
