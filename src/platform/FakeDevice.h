#pragma once
// A Device whose answers tests set, and which records what the game asked of it.
#include <string>
#include <vector>

#include "platform/Device.h"

namespace Engine {

class FakeDevice : public Device {
public:
    std::string language = "English";
    bool reachable = true;
    int32_t tickCount = 0;
    std::string version = "1.0.0";
    std::string dataPath = "/tmp/wordshoot-test/";

    // What the game did.
    bool quitRequested = false;
    int quitCalls = 0;
    int cancelQuitCalls = 0;
    std::vector<std::string> openedAddresses;
    bool keptAwake = false;
    int hideNavigationBarCalls = 0;

    std::string SystemLanguage() const override { return language; }
    bool IsNetworkReachable() const override { return reachable; }
    int32_t TickCount() const override { return tickCount; }
    std::string VersionText() const override { return version; }
    void Quit() override;
    void CancelQuit() override;
    bool QuitRequested() const override { return quitRequested; }
    void OpenAddress(const std::string& _url) override { openedAddresses.push_back(_url); }
    void KeepAwake(bool _on) override { keptAwake = _on; }
    void HideNavigationBar() override { ++hideNavigationBarCalls; }
    std::string PersistentDataPath() const override { return dataPath; }

    // Moves the tick count on, wrapping like the real one.
    void AdvanceTicks(int64_t _ms);
};

}  // namespace Engine
