#pragma once
// The platform services the game reaches, set up once by the host (the
// executable, or a test harness with controllable ones).
#include <functional>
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
    // Draws and presents the world as it stands, in the middle of a long
    // load, so the logo shows before the tables and saves are read. Empty
    // where nobody watches (headless).
    std::function<void()> showFrameNow;

    static Services& Get();
};

}  // namespace Engine
