#pragma once
// The host: SDL set-up, the window or the off-screen target, the platform
// services, and one frame at a time (RunFrame), so that a desktop loop, a
// browser frame callback or a test can drive it.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Lifecycle.h"

namespace Engine {

class World;
class Renderer;
class RenderPass;
class Resources;
class Device;
class PrefsStore;
class Settings;
class FramePacer;
class WebFetch;
class FolderLock;
class TimeServer;

struct AppConfig {
    bool headless = false;
    bool render = true;  // headless without drawing: logic only (tests, benchmarks)
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    float fixedDt = 1.0f / 60.0f;  // frame length when headless
    std::string assetsRoot;
    std::string fontPath;        // relative to the assets folder
    std::string screenshotDir;   // headless: where PNGs go
    std::set<long long> shotAt;  // frames to capture (empty: every frame)
    std::string language;        // "ko", "en" or empty for the system's
    std::string dataDir;         // persistent data folder; empty: the platform's
    std::string title = "Tavrino Word Shoot";
    bool frameStats = false;  // print frame and present counts at exit (benchmarks)
    // The settings file; empty: config/settings.toml in the assets folder.
    std::string settingsPath;
    // Tests only: the web fetcher also takes plain http from 127.0.0.1.
    bool allowLoopbackHttp = false;
};

// What the host loop counted; printed at exit with --frame-stats.
struct FrameStats {
    long long frames = 0;
    long long presents = 0;
    long long idleWaits = 0;                // waits for input on a still screen
    long long firstPresentUnixUs = 0;       // wall clock of the first frame that drew something
    std::vector<long long> presentTicksMs;  // recent presents, for the rate over the last seconds
    void CountPresent(bool _drewSomething);
    std::string Report() const;
};

class App {
public:
    explicit App(AppConfig _config);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Sets up SDL, services and the world; false with a message in Error().
    bool Init();
    const std::string& Error() const { return error; }

    // One frame: events, game logic, drawing, screenshot. False once the app should end.
    bool RunFrame();
    // The desktop host loop: frames until quit (or the count, when positive),
    // each followed by WaitForNextFrame.
    int Run(long long _frames = -1);
    // Window runs: sleeps the rest of the frame when presenting did not wait
    // for the display. Headless runs never wait.
    void WaitForNextFrame();
    // Draws and presents the world as it stands, outside the frame (a load
    // that takes several frames' time shows what is already there).
    void ShowFrameNow();
    // Called at the start of every frame, before the events, until it returns
    // true (a direct start waiting for the menu, say).
    void UntilDone(std::function<bool()> _hook) { frameHook = std::move(_hook); }

    World& world() { return *worldPtr; }
    Renderer* renderer() { return rendererPtr.get(); }
    RenderPass* pass() { return renderPass.get(); }
    Resources& resources() { return *resourcesPtr; }
    Device& device() { return *devicePtr; }
    const AppConfig& config() const { return cfg; }
    long long FrameIndex() const { return frameIndex; }
    const FrameStats& Stats() const { return stats; }
    bool SaveScreenshot(const std::string& _path);
    // Frames without drawing (a test's trial run on a copy of the game).
    void SetDrawing(bool _on) { drawing = _on; }

    // Replaces the device (tests use a controllable one); call before Init.
    void UseDevice(std::unique_ptr<Device> _device);
    // Replaces the web fetcher (tests); call before Init.
    void UseWebFetch(std::unique_ptr<WebFetch> _web);
    WebFetch& web() { return *webPtr; }
    // Replaces the network time server (tests use a loopback or a controllable one); call before Init.
    void UseTimeServer(std::unique_ptr<TimeServer> _server);

    // How long a still screen may wait for input before the next frame, once
    // two frames in a row drew nothing: until the next due moment (an
    // animation step, a timed wait, a transfer to look at), at most half a
    // second; 0 when something is due within _paced seconds. The next frame's
    // game time counts the wait whole. A host calls it after each frame and
    // waits as long, or until input comes.
    double PlanIdleWait(double _paced);

    // Quit requests go out as they come; background and foreground only when
    // the state changes. The event pump calls it; so does a host whose page can
    // be hidden before another frame runs.
    void SendLifecycle(AppLifecycle _event);

private:
    void PollEvents();
    // One game per data folder; false (message in error) when another has it.
    bool LockDataFolder();
    // Keeps the window within the screen and the renderer's limits (with a message).
    bool BoundWindowSize();
    // The renderers take textures of up to 8192 pixels a side everywhere.
    static constexpr int MAX_WINDOW_SIDE = 8192;
    static constexpr int MIN_WINDOW_SIDE = 64;
    float NextFrameTime();
    int MaxFrameRate() const;

    AppConfig cfg;
    std::string error;
    std::unique_ptr<Resources> resourcesPtr;
    std::unique_ptr<Device> devicePtr;
    std::shared_ptr<FolderLock> folderLock;  // declared first of the services: let go last
    std::unique_ptr<PrefsStore> prefsPtr;
    std::unique_ptr<Settings> settingsPtr;
    std::unique_ptr<WebFetch> webPtr;
    std::unique_ptr<TimeServer> timeServerPtr;
    std::unique_ptr<Renderer> rendererPtr;
    std::unique_ptr<RenderPass> renderPass;
    std::unique_ptr<World> worldPtr;
    std::unique_ptr<FramePacer> pacer;
    double lastPresentSeconds = 0;
    int stillFrames = 0;     // frames in a row that drew nothing
    double idleSeconds = 0;  // the wait for input before this frame
    // How often a still screen looks at what sequences wait for, and
    // whether a transfer has finished.
    static constexpr double STILL_POLL_SECONDS = 0.1;
    static constexpr double TRANSFER_POLL_SECONDS = 0.05;
    std::function<bool()> frameHook;
    long long frameIndex = 0;
    FrameStats stats;
    unsigned long long lastTicks = 0;
    bool sdlStarted = false;
    bool drawing = true;
    bool mouseDown = false;
    bool inBackground = false;
};

}  // namespace Engine
