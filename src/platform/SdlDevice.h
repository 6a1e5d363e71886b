#pragma once
// Device services on SDL2 for desktop (and, later, Android).
#include <optional>
#include <string>

#include "platform/Device.h"

namespace Engine {

class SdlDevice : public Device {
public:
    struct Options {
        // Language code or name forced from the command line ("ko", "en"); empty = system.
        std::string language;
        // Version text; empty = the build's WORDSHOOT_VERSION.
        std::string version;
        // Forces the reachability answer (tests, trying the offline paths).
        std::optional<bool> networkReachable;
        // When false, OpenAddress only logs (headless runs must not start a browser).
        bool openAddresses = true;
        // Where store-app links ("market://") go on systems without the store app.
        std::string storePageUrl;
        // The persistent data folder; empty = $WORDSHOOT_DATA_DIR, else SDL's preference path.
        std::string dataPath;
    };

    SdlDevice();
    explicit SdlDevice(Options _options);

    std::string SystemLanguage() const override;
    bool IsNetworkReachable() const override;
    int32_t TickCount() const override;
    std::string VersionText() const override;
    void Quit() override;
    void CancelQuit() override;
    bool QuitRequested() const override;
    void OpenAddress(const std::string& _url) override;
    void KeepAwake(bool _on) override;
    void HideNavigationBar() override;
    std::string PersistentDataPath() const override;

    // The address last handed to the system (or refused: empty).
    const std::string& LastOpenedAddress() const { return lastOpened; }

    // English name of the language of a locale or language code:
    // "ko_KR.UTF-8" -> "Korean", "en-US" -> "English", "zh_TW" -> "ChineseTraditional".
    // Unknown or empty codes give "Unknown".
    static std::string LanguageName(const std::string& _locale);
    // True when a kernel route table (the text of /proc/net/route, or of
    // /proc/net/ipv6_route with _ipv6) holds a usable default route that does
    // not lead to loopback.
    static bool HasDefaultRoute(const std::string& _table, bool _ipv6);
    // True for the address schemes the game may open: http, https, market.
    static bool IsOpenableAddress(const std::string& _url);

private:
    Options options;
    bool quitRequested = false;
    std::string lastOpened;
    mutable std::string dataPath;
    mutable std::optional<bool> cachedReachable;
    mutable uint64_t reachableCheckedAt = 0;
};

}  // namespace Engine
