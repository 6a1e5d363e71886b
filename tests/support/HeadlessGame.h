#pragma once
// The real game, headless, with a temporary save folder and a FakeDevice:
// starts it, runs frames until the menu is up, and helps drive it (touches,
// the back key, starting a run, world/screen conversion). Logic only by
// default; with `render` it draws into an off-screen target.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/Math.h"
#include "support/TempDir.h"

namespace Engine {
class App;
class World;
class Node;
class FakeDevice;
class FakeWebFetch;
class FakeTimeServer;
class TestAdClient;
}  // namespace Engine

namespace Tavrino {
class GameManager;
class Ball;
}  // namespace Tavrino

namespace TestSupport {

struct HeadlessOptions {
    int width = 1080;
    int height = 1920;
    bool render = false;
    std::string language = "English";
    std::string screenshotDir;
    int32_t tickCount = 12345;  // seeds word choice
    // Another game's folder, to start again on its saves; empty: a fresh one.
    std::string savesFrom;
    // Another assets folder (see AssetsCopy); empty: the shipped one.
    std::string assetsRoot;
    // A folder without a wallet starts as a first start would, with the
    // tutorial offered; otherwise it gets a fresh wallet with the tutorial done.
    bool offerTutorial = false;
    // Settings to change, by dotted key, as TOML values ("\"text\"", "false", "3").
    std::map<std::string, std::string> settings;
    // The real libcurl fetcher (plain http allowed from 127.0.0.1 only) instead
    // of a fake one whose requests stay pending unless the test answers them.
    bool realWebFetch = false;
    // What the device answers about the network from the start.
    bool networkReachable = true;
    // A real time server to ask (loopback); empty: a FakeTimeServer that
    // does not answer until the test sets its time.
    std::string ntpHost;
    uint16_t ntpPort = 0;
    // The ad client the game ships (its own cards) instead of a test client
    // whose loads stay pending unless the test says otherwise.
    bool houseAds = false;
};

class HeadlessGame {
public:
    explicit HeadlessGame(HeadlessOptions _options = {});
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    Engine::App& app() { return *appPtr; }
    Engine::World& world();
    Engine::FakeDevice& device() { return *devicePtr; }
    // The fake fetcher; nullptr with realWebFetch.
    Engine::FakeWebFetch* fakeWeb() { return fakeWebPtr; }
    // The controllable time server; nullptr when the game asks a real one.
    Engine::FakeTimeServer* timeServer() { return timeServerPtr; }
    // The test ad client; nullptr with houseAds.
    Engine::TestAdClient* ads() { return adsPtr.get(); }
    Tavrino::GameManager& gm();
    Tavrino::Ball& ball();
    const TempDir& dataDir() const { return data; }
    // Where this game keeps its save files and preferences.
    std::string DataFolder() const { return folder; }

    // Frames until the play scene's Init has run; false past the limit.
    bool RunUntilMenu(int _limit = 900);
    void Frames(int _n);
    // Stops everything that moves by itself (sequences, behaviours, animators);
    // what the renderer reads stays on.
    void StopEverythingButDrawing();
    // Frames until the condition holds (checked before each frame); false past the limit.
    bool RunUntil(const std::function<bool()>& _done, int _limit = 3000);

    // Ice-cream icons still on their way to the counter.
    int IconsInFlight();
    // Frames until every icon has landed; false past the limit.
    bool RunUntilIconsLanded(int _limit = 600);

    // Chooses mode and topic as the menu would, hides the menu and starts a
    // level (the first, or _level); _beforeStart may arrange the controller first.
    void StartRun(int _mode, int _topic, int _level = 0,
                  const std::function<void(Tavrino::GameManager&)>& _beforeStart = {});

    // Input in screen pixels (origin bottom left); each call queues events for the next frame.
    void PointerDown(Engine::Vec2 _screen);
    void PointerMove(Engine::Vec2 _screen);
    void PointerUp(Engine::Vec2 _screen);
    void PressBack();
    // A finger on the middle of an interface element, down and up (two frames).
    void Tap(Engine::Node* _node);
    // Touches the resting ball and drags in the unit direction (dx, up) far
    // enough to throw at once: down, one frame, move, one frame, lift.
    void Flick(float _dirX);

    Engine::Vec2 WorldToScreen(Engine::Vec2 _world);
    bool SaveScreenshot(const std::string& _path);

private:
    TempDir data;
    std::string folder;
    std::unique_ptr<Engine::App> appPtr;
    Engine::FakeDevice* devicePtr = nullptr;
    Engine::FakeWebFetch* fakeWebPtr = nullptr;
    Engine::FakeTimeServer* timeServerPtr = nullptr;
    std::shared_ptr<Engine::TestAdClient> adsPtr;
};

// The game's settings file with some values changed: for each dotted key the
// line in its table is replaced (or added). Throws on a key without a table.
std::string SettingsWith(const std::string& _toml, const std::map<std::string, std::string>& _changes);

}  // namespace TestSupport
