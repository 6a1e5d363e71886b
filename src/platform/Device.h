#pragma once
// Device services the game asks of the platform.
#include <cstdint>
#include <string>

namespace Engine {

class Device {
public:
    virtual ~Device() = default;
    // English name of the system language ("Korean", "English", "Japanese", ...).
    virtual std::string SystemLanguage() const = 0;
    virtual bool IsNetworkReachable() const = 0;
    // Milliseconds since start, wrapping like a 32-bit signed tick count.
    virtual int32_t TickCount() const = 0;
    virtual std::string VersionText() const = 0;
    virtual void Quit() = 0;
    virtual void CancelQuit() = 0;
    virtual bool QuitRequested() const = 0;
    virtual void OpenAddress(const std::string& _url) = 0;
    virtual void KeepAwake(bool _on) = 0;
    virtual void HideNavigationBar() = 0;
    // Folder for the app's persistent data (ends with '/').
    virtual std::string PersistentDataPath() const = 0;
};

}  // namespace Engine
