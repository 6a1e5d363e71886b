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
