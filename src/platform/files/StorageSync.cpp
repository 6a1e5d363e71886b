// The JavaScript in this file's EM_JS and EM_ASM blocks is not C++: not for clang-format.
// clang-format off
#include "platform/files/StorageSync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace Engine {

void StorageWritten() {
#ifdef __EMSCRIPTEN__
    // Coalesces: one copy runs at a time, and a write during it asks for another.
    EM_ASM({
        if (Module.flushStorage) Module.flushStorage();
    });
#endif
}

}  // namespace Engine
