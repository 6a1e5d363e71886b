#pragma once
// The platform services the game reaches, set up once by the host (the
// executable, or a test harness with controllable ones).
#include <memory>
#include <string>

namespace Engine {

class Device;
class PrefsStore;
class Settings;
class AudioSystem;
class Resources;
class WebFetch;
class TimeServer;
class AdClient;

struct Services {
    Resources* resources = nullptr;
    Device* device = nullptr;
    PrefsStore* prefs = nullptr;
    const Settings* settings = nullptr;
    TimeServer* timeServer = nullptr;
    std::shared_ptr<AudioSystem> audio;
    // Web pages, polled once per frame by the host.
    WebFetch* web = nullptr;
    // The ad client (the game installs its house-ad client unless a test put one here).
    std::shared_ptr<AdClient> ads;

    static Services& Get();
};

}  // namespace Engine
