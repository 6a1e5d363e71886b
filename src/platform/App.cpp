#include "platform/App.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/Audio.h"
#include "platform/MediaLibraries.h"
#include "platform/SdlDevice.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/files/FolderLock.h"
#include "platform/files/Prefs.h"
#include "platform/files/Resources.h"
#include "platform/files/SafeFile.h"
#include "platform/files/Settings.h"
#include "platform/net/Sntp.h"
#include "platform/net/WebFetch.h"
#include "platform/render/FramePacer.h"
#include "platform/render/RenderPass.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Input.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserHost.h"
#include "platform/web/BrowserNet.h"
#include "platform/web/BrowserPacks.h"
#else
#include "platform/sound/MusicCache.h"
#endif

namespace Engine {

namespace {
// The page decodes the browser's music itself.
std::string MusicCacheFolder() {
#ifdef __EMSCRIPTEN__
    return {};
#else
    return Sound::MusicCache::UserFolder();
#endif
}
}  // namespace

void FrameStats::CountPresent(bool _drewSomething) {
    ++presents;
    if (_drewSomething && firstPresentUnixUs == 0)
        firstPresentUnixUs =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
    const long long now = static_cast<long long>(SDL_GetTicks64());
    presentTicksMs.push_back(now);
    // Keep the last ten seconds.
    size_t old = 0;
    while (old < presentTicksMs.size() && presentTicksMs[old] < now - 10000) ++old;
    if (old > 4096)
        presentTicksMs.erase(presentTicksMs.begin(), presentTicksMs.begin() + static_cast<std::ptrdiff_t>(old));
}

std::string FrameStats::Report() const {
    const long long now = static_cast<long long>(SDL_GetTicks64());
    long long recent = 0;
    for (long long t : presentTicksMs)
        if (t >= now - 10000) ++recent;
    char line[256];
    std::snprintf(
        line, sizeof line,
        "frame-stats: frames=%lld presents=%lld presents_last_10s=%lld idle_waits=%lld first_frame_unix_us=%lld",
        frames, presents, recent, idleWaits, firstPresentUnixUs);
    return line;
}

App::App(AppConfig _config) : cfg(std::move(_config)) {}

// Users go before what they use: the world first, then the pass that holds a reference to the
// renderer, then the renderer. Services is emptied because its raw pointers and the showFrameNow
// callback, which captures this App, must not outlive it. Resetting a null pointer does nothing,
// so this also works after a failed Init.
App::~App() {
    worldPtr.reset();
    renderPass.reset();
    rendererPtr.reset();
    auto& s = Services::Get();
    s = Services{};
    prefsPtr.reset();  // its last write comes before the folder is let go
    folderLock.reset();
    if (sdlStarted) SDL_Quit();
}

void App::UseDevice(std::unique_ptr<Device> _device) { devicePtr = std::move(_device); }
void App::UseWebFetch(std::unique_ptr<WebFetch> _web) { webPtr = std::move(_web); }
void App::UseTimeServer(std::unique_ptr<TimeServer> _server) { timeServerPtr = std::move(_server); }

bool App::Init() {
    if (cfg.headless) {
        // No display and no sound card needed.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("SDL could not start: ") + SDL_GetError();
        return false;
    }
    sdlStarted = true;

    resourcesPtr = std::make_unique<Resources>(cfg.assetsRoot);
#ifdef __EMSCRIPTEN__
    // Most pictures and recordings come in packs after start-up.
    if (!Browser::ConnectPacks(*resourcesPtr, &error)) return false;
#endif
    try {
        const std::string settingsFile =
            !cfg.settingsPath.empty() ? cfg.settingsPath
                                      : (std::filesystem::path(cfg.assetsRoot) / "config/settings.toml").string();
        settingsPtr = std::make_unique<Settings>(Settings::LoadFile(settingsFile));
#ifdef __EMSCRIPTEN__
        // The page's own differences (no store check, the time from a web server).
        const std::string webFile = (std::filesystem::path(cfg.assetsRoot) / "config/settings.web.toml").string();
        if (std::filesystem::exists(webFile)) *settingsPtr = settingsPtr->WithOverrides(Settings::LoadFile(webFile));
#endif
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    if (!devicePtr) {
        SdlDevice::Options opt;
        // Save files live in the parent of the persistent data folder: keep both inside --data.
        if (!cfg.dataDir.empty()) opt.dataPath = (std::filesystem::path(cfg.dataDir) / "files").string();
        opt.language = cfg.language;
        opt.openAddresses = !cfg.headless;
        opt.storePageUrl = settingsPtr->GetString("store.page_url");
        devicePtr = std::make_unique<SdlDevice>(opt);
    }
#ifdef __EMSCRIPTEN__
    // A page cannot send UDP: the time comes from an HTTPS server's Date header.
    if (!timeServerPtr)
        timeServerPtr = Browser::CreateHttpDateTimeServer(settingsPtr->GetString("time.web_url", ""),
                                                          int(settingsPtr->GetInt("time.web_timeout_ms", 5000)));
#endif
    if (!timeServerPtr) {
        SntpTimeServer::Options ntp;
        ntp.host = settingsPtr->GetString("time.NTP_SERVER_PATH", ntp.host);
        ntp.port = uint16_t(settingsPtr->GetInt("time.port", ntp.port));
        ntp.timeoutMs = int(settingsPtr->GetInt("time.timeout_ms", ntp.timeoutMs));
        timeServerPtr = std::make_unique<SntpTimeServer>(ntp);
    }
    if (!cfg.dataDir.empty()) std::filesystem::create_directories(cfg.dataDir);
    if (!LockDataFolder()) return false;
    const std::string dataDir = cfg.dataDir.empty() ? devicePtr->PersistentDataPath() : cfg.dataDir;
    prefsPtr = CreateFilePrefs((std::filesystem::path(dataDir) / "prefs.json").string());

    auto& services = Services::Get();
    services.resources = resourcesPtr.get();
    services.device = devicePtr.get();
    services.prefs = prefsPtr.get();
    services.settings = settingsPtr.get();
    services.timeServer = timeServerPtr.get();
    // The device opens when the first sound is made ready, after the first frame.
    // The music is kept decoded in the user's cache folder.
    services.audio = cfg.headless ? AudioSystem::Silent() : AudioSystem::OpenWhenUsed(MusicCacheFolder());
    if (!webPtr) {
        // A store page is small, and a slow server must not keep a transfer open for long.
        WebFetchOptions web;
        web.maxBodyBytes = 2u << 20;
        web.timeoutMs = 10000;
        web.connectTimeoutMs = 10000;
        web.allowLoopbackHttp = cfg.allowLoopbackHttp;
        webPtr = CreatePlatformWebFetch(web);
    }
    services.web = webPtr.get();

    if (!BoundWindowSize()) return false;
    if (cfg.render) {
        rendererPtr = cfg.headless ? Renderer::CreateHeadless(cfg.width, cfg.height)
                                   : Renderer::CreateWindowed(cfg.title, cfg.width, cfg.height, cfg.fullscreen, true);
        if (!rendererPtr) {
            error = "no window could be made: " + Renderer::LastError();
            return false;
        }
        const std::string font = (std::filesystem::path(cfg.assetsRoot) / cfg.fontPath).string();
        renderPass = std::make_unique<RenderPass>(*rendererPtr, font);
        // Without its font the game would run with every text blank.
        if (!renderPass->text().Error().empty()) {
            error = "no text can be shown: " + renderPass->text().Error();
            return false;
        }
    }
    Time::Reset();
    worldPtr = std::make_unique<World>(*resourcesPtr);
    if (rendererPtr) {
        const auto size = rendererPtr->OutputSize();
        worldPtr->screenWidth = size.w;
        worldPtr->screenHeight = size.h;
    } else {
        worldPtr->screenWidth = cfg.width;
        worldPtr->screenHeight = cfg.height;
    }
    if (!cfg.headless && renderPass) services.showFrameNow = [this] { ShowFrameNow(); };
    if (!cfg.headless) {
        const int refresh = rendererPtr ? rendererPtr->RefreshRate() : 0;
        pacer = std::make_unique<FramePacer>(FramePacer::PeriodFor(refresh, MaxFrameRate()));
    }
    devicePtr->KeepAwake(true);
    lastTicks = SDL_GetTicks64();
    return true;
}

int App::MaxFrameRate() const { return int(settingsPtr ? settingsPtr->GetInt("display.max_frame_rate", 0) : 0); }

bool App::BoundWindowSize() {
    if (cfg.width < MIN_WINDOW_SIDE || cfg.height < MIN_WINDOW_SIDE) {
        error = "a " + std::to_string(cfg.width) + "x" + std::to_string(cfg.height) +
                " window is too small; at least " + std::to_string(MIN_WINDOW_SIDE) + " pixels a side";
        return false;
    }
    int maxW = MAX_WINDOW_SIDE, maxH = MAX_WINDOW_SIDE;
    SDL_Rect usable;
    // A window may not be larger than the screen it opens on.
    if (!cfg.headless && !cfg.fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
        usable.h > 0) {
        maxW = std::min(maxW, usable.w);
        maxH = std::min(maxH, usable.h);
    }
    if (cfg.width <= maxW && cfg.height <= maxH) return true;
    const int w = std::min(cfg.width, maxW), h = std::min(cfg.height, maxH);
    std::fprintf(stderr, "wordshoot: a %dx%d %s is larger than %dx%d; using %dx%d\n", cfg.width, cfg.height,
                 cfg.headless ? "picture" : "window", maxW, maxH, w, h);
    cfg.width = w;
    cfg.height = h;
    return true;
}

bool App::LockDataFolder() {
    // The save files live in the parent of the persistent data folder, and
    // the preferences in it: one lock beside the saves covers both.
    std::string data = devicePtr->PersistentDataPath();
    while (data.size() > 1 && data.back() == '/') data.pop_back();
    FolderLock::Status status = FolderLock::Status::Failed;
    std::string why;
    folderLock = FolderLock::Acquire(SafeFile::FolderOf(data), &status, &why);
    if (folderLock) return true;
    if (status == FolderLock::Status::Busy) {
        error = why +
                ".\nTavrino Word Shoot is already running on this computer with the same saves: close it first.\n"
                "타브리노 낱말 슛이 이미 같은 저장 폴더로 실행 중이에요. 먼저 그 게임을 닫아 주세요.";
        if (!cfg.headless)
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, cfg.title.c_str(), error.c_str(), nullptr);
    } else {
        error = why;
    }
    return false;
}

float App::NextFrameTime() {
    if (cfg.headless) return cfg.fixedDt;
    const unsigned long long now = SDL_GetTicks64();
    const float dt = float(now - lastTicks) / 1000.0f;
    lastTicks = now;
    // A long stall (window dragged, debugger) counts as one short frame; a
    // wait for input while nothing was due counts whole, so timed waits end
    // when they were due.
    return std::clamp(dt, 0.0f, 0.1f + float(idleSeconds));
}

// The device is told to quit before the behaviours hear of it, so that a behaviour can still
// cancel during the call at the end; in the other order, its cancel would be overwritten.
void App::SendLifecycle(AppLifecycle _event) {
    if (_event == AppLifecycle::QuitRequested) {
        // The request stands unless a behaviour cancels it to save and quit by itself.
        devicePtr->Quit();
    } else {
        const bool background = _event == AppLifecycle::Background;
        // Minimizing a window can report both a lost focus and the minimizing; the second one ends
        // here. The state starts as foreground, so a focus event at the start is dropped too.
        if (background == inBackground) return;
        inBackground = background;
    }
    worldPtr->SendLifecycle(_event);
}

void App::PollEvents() {
    SDL_Event e;
    Input& in = worldPtr->input();
    const float h = float(worldPtr->screenHeight);
    const float k = rendererPtr ? rendererPtr->PixelsPerPoint() : 1.0f;  // mouse points to drawn pixels
    // One pump per frame, however many events it brings (each SDL_PollEvent
    // would pump the window system again).
    SDL_PumpEvents();
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        switch (e.type) {
            // The life cycle reaches behaviours only through SendLifecycle. SDL turns
            // SIGINT and SIGTERM into SDL_QUIT; closing the last window sends both.
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                SendLifecycle(AppLifecycle::QuitRequested);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                SendLifecycle(AppLifecycle::Background);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SendLifecycle(AppLifecycle::Foreground);
                break;
            case SDL_WINDOWEVENT:
                // The system may have dropped what the window showed: draw it whole again.
                if (rendererPtr &&
                    (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                     e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
                    rendererPtr->Invalidate();
#ifdef __EMSCRIPTEN__
                // A page keeps playing without the focus; the browser host sends
                // the background when the page is hidden.
                if (e.window.event != SDL_WINDOWEVENT_CLOSE) break;
#endif
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        SendLifecycle(AppLifecycle::QuitRequested);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        SendLifecycle(AppLifecycle::Background);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        SendLifecycle(AppLifecycle::Foreground);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat &&
                    (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
                    in.PressBack();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    mouseDown = true;
                    in.PointerDown(0, {k * float(e.button.x), h - k * float(e.button.y)});
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown && e.motion.which != SDL_TOUCH_MOUSEID)
                    in.PointerMove(0, {k * float(e.motion.x), h - k * float(e.motion.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown && e.button.which != SDL_TOUCH_MOUSEID) {
                    mouseDown = false;
                    in.PointerUp(0, {k * float(e.button.x), h - k * float(e.button.y)});
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const Vec2 p{e.tfinger.x * float(worldPtr->screenWidth), h - e.tfinger.y * h};
                const int id = int(e.tfinger.fingerId & 0x7fffffff) + 1;
                if (e.type == SDL_FINGERDOWN) in.PointerDown(id, p);
                else if (e.type == SDL_FINGERMOTION)
                    in.PointerMove(id, p);
                else
                    in.PointerUp(id, p);
                break;
            }
            default:
                break;
        }
    }
}

bool App::RunFrame() {
    if (frameHook && frameHook()) frameHook = nullptr;
    PollEvents();
    if (rendererPtr && rendererPtr->PollResize()) {
        const auto size = rendererPtr->OutputSize();
        worldPtr->screenWidth = size.w;
        worldPtr->screenHeight = size.h;
        // A resize may move the window to another display.
        if (pacer) pacer->SetPeriod(FramePacer::PeriodFor(rendererPtr->RefreshRate(), MaxFrameRate()));
    }
    // Transfers move on between frames; a finished one is seen by this frame's logic.
    if (webPtr) webPtr->Poll();
#ifdef __EMSCRIPTEN__
    // A pack with a missing or damaged file stops the game with the files' names.
    if (std::string damaged = Browser::PollPacks(*resourcesPtr); !damaged.empty()) {
        error = "some pictures or recordings did not arrive whole:\n" + damaged;
        return false;
    }
#endif
    worldPtr->Frame(NextFrameTime());
    // Music that waited for its decoded copy to be looked up starts.
    if (auto& audio = Services::Get().audio) audio->Update();
    if (renderPass && drawing) {
        renderPass->Draw(*worldPtr);
        if (cfg.headless && !cfg.screenshotDir.empty() && (cfg.shotAt.empty() || cfg.shotAt.count(frameIndex))) {
            char name[64];
            std::snprintf(name, sizeof name, "frame_%05lld.png", frameIndex);
            SaveScreenshot((std::filesystem::path(cfg.screenshotDir) / name).string());
        }
        const bool drew = rendererPtr->DrawCount() > 0;
        const Uint64 presentStart = SDL_GetPerformanceCounter();
        // A frame that looks like the last one is neither drawn nor presented.
        const bool presented = rendererPtr->EndFrame() || (cfg.headless && rendererPtr->RedrawnPixels() > 0);
        lastPresentSeconds = double(SDL_GetPerformanceCounter() - presentStart) / double(SDL_GetPerformanceFrequency());
        if (presented) stats.CountPresent(drew);
        stillFrames = presented || rendererPtr->RedrawnPixels() > 0 ? 0 : stillFrames + 1;
    } else {
        stillFrames = 0;
    }
    ++frameIndex;
    ++stats.frames;
    return !devicePtr->QuitRequested();
}

void App::ShowFrameNow() {
    if (!renderPass) return;
    renderPass->Draw(*worldPtr);
    const bool drew = rendererPtr->DrawCount() > 0;
    if (rendererPtr->EndFrame()) stats.CountPresent(drew);
    // The picture and sound libraries open once the first frame is out: nothing
    // before it needs them, and loading them beside it would slow it down.
    StartLoadingMediaLibraries();
}

// An error from making the folder is not reported by itself; the result is that of the renderer's
// own save.
bool App::SaveScreenshot(const std::string& _path) {
    if (!rendererPtr) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(_path).parent_path(), ec);
    return rendererPtr->SaveScreenshot(_path);
}

double App::PlanIdleWait(double _paced) {
    double due = 0;
    if (stillFrames >= 2 && !mouseDown && worldPtr->input().touchCount() == 0) {
        due = worldPtr->SecondsUntilChange(STILL_POLL_SECONDS);
        // A transfer's answer is picked up between frames.
        if (webPtr && webPtr->Pending() > 0) due = std::min(due, TRANSFER_POLL_SECONDS);
    }
    idleSeconds = FramePacer::IdleWait(stillFrames, due, _paced);
    if (idleSeconds > 0) ++stats.idleWaits;
    return idleSeconds;
}

void App::WaitForNextFrame() {
    if (!pacer) return;
    const double now = double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
    const double sleep = pacer->SleepAfterFrame(now, lastPresentSeconds);
    // A still screen with nothing due sleeps until input, the window's own
    // events or the next due moment (an animation step, a timed wait).
    if (PlanIdleWait(sleep) > 0) {
        SDL_WaitEventTimeout(nullptr, int(std::ceil(idleSeconds * 1000)));
        return;
    }
    if (sleep > 0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
}

int App::Run(long long _frames) {
#ifdef __EMSCRIPTEN__
    Browser::RunMainLoop(*this, _frames);
    return 0;
#endif
    // A negative count runs until quit, and 0 runs no frame. The limit is compared with the total
    // in frameIndex, so after 4 direct RunFrame calls, Run(10) runs 6 more.
    while (_frames < 0 || frameIndex < _frames) {
        if (!RunFrame()) break;
        WaitForNextFrame();
    }
    return 0;
}

}  // namespace Engine
