// The JavaScript in this file's EM_JS and EM_ASM blocks is not C++: not for clang-format.
// clang-format off
#include "platform/web/BrowserPacks.h"

#include <emscripten.h>

#include <cstdlib>
#include <filesystem>

#include "platform/files/Resources.h"

EM_JS(void, ws_want_pack, (const char* _name), {
    if (Module.wantPack) Module.wantPack(UTF8ToString(_name));
});

// The next pack written into the file system, or null (the caller frees it).
EM_JS(char*, ws_next_arrived_pack, (), {
    const name = Module.arrivedPacks && Module.arrivedPacks.shift();
    return name ? stringToNewUTF8(name) : 0;
});

EM_JS(void, ws_show_stopped, (const char* _why), {
    if (Module.onStopped) Module.onStopped(UTF8ToString(_why));
});

namespace Engine::Browser {

bool ConnectPacks(Resources& _resources, std::string* _error) {
    const std::string catalog = _resources.Root() + "packs.json";
    if (!std::filesystem::exists(catalog)) return true;
    if (!_resources.UseCatalog(catalog, _error)) return false;
    _resources.OnPackWanted([](const std::string& _pack) { ws_want_pack(_pack.c_str()); });
    return true;
}

std::string PollPacks(Resources& _resources) {
    std::string problems;
    while (char* name = ws_next_arrived_pack()) {
        for (const auto& p : _resources.PackArrived(name)) problems += (problems.empty() ? "" : "\n") + p;
        std::free(name);
    }
    return problems;
}

void ShowStopped(const std::string& _why) { ws_show_stopped(_why.c_str()); }

}  // namespace Engine::Browser
