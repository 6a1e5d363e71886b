// The preference file: whatever is on disk loads without harm, and a value
// set and saved reads back.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "FuzzFolder.h"
#include "platform/files/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    const auto path = FuzzSupport::Folder() / "prefs.json";
    std::filesystem::remove(path.string() + ".damaged");
    FuzzSupport::Put(path, _data, _size);
    {
        auto prefs = Engine::CreateFilePrefs(path.string());
        prefs->GetInt("RewardAdAvticeCount", 0);
        prefs->GetString("ShowRewardAdTime", "");
        prefs->SetInt("IceCreamMirror", 41);
        if (!prefs->Save()) std::abort();
    }
    if (Engine::CreateFilePrefs(path.string())->GetInt("IceCreamMirror", 0) != 41) std::abort();
    return 0;
}
