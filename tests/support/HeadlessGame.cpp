/*
 * Boots the real game without a window on fake or chosen services and drives it frame by frame for
 * tests. The constructor settles the save folder, the wallet and the settings first, then hands
 * the app its services, initialises it and starts the game. After that, time passes when a test
 * asks for frames, directly or through RunUntil, Tap and Flick. Input goes through the world's
 * pointer events, so it takes the same way into the game as a finger.
 */
#include "support/HeadlessGame.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "core/GameBoot.h"
#include "core/GameManager.h"
#include "field/Ball.h"
#include "field/GetItem.h"
#include "platform/App.h"
#include "platform/FakeDevice.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "platform/ads/TestAdClient.h"
#include "platform/files/Prefs.h"
#include "platform/net/FakeTimeServer.h"
#include "platform/net/FakeWebFetch.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Input.h"
#include "platform/ui/Ui.h"
#include "support/SaveFolder.h"
#include "ui/MainUI.h"

namespace TestSupport {

HeadlessGame::HeadlessGame(HeadlessOptions _o) {
    Engine::AppConfig cfg;
    cfg.headless = true;
    cfg.render = _o.render;
    cfg.width = _o.width;
    cfg.height = _o.height;
    cfg.assetsRoot = _o.assetsRoot.empty() ? std::string(WORDSHOOT_SOURCE_ASSETS) : _o.assetsRoot;
    cfg.fontPath = "Font/NanumSquareRoundB.ttf";
    // A folder given in savesFrom is used in place, not copied, so what one game saves there is
    // what the next one started on it finds.
    folder = _o.savesFrom.empty() ? data.Str() : _o.savesFrom;
    cfg.dataDir = folder;
    // An existing wallet is left alone, which lets a second game on the same folder keep its
    // progress. The seed has to be on disk before the game starts and loads it.
    if (!_o.offerTutorial && !std::filesystem::exists(std::filesystem::path(folder) / "Ansync_Player.bin")) {
        // Most tests play past the first-game guide: a fresh wallet that has it behind it.
        auto cipher = FixtureCipher();
        auto prefs = Engine::CreateMemoryPrefs();
        Tavrino::PlayerManager seed(folder, *cipher, *prefs, {SaveFolder::ICE_KEY, SaveFolder::RUBY_KEY});
        Tavrino::AnsyncPlayer wallet;
        Tavrino::PlayerManager::InitPlayerData(wallet);
        wallet.playTutorial = true;
        if (!seed.SetPlayerData(wallet)) throw std::runtime_error("headless game: the wallet could not be seeded");
    }
    cfg.screenshotDir = _o.screenshotDir;
    if (!_o.screenshotDir.empty()) cfg.shotAt = {-1};  // only on request
    if (!_o.settings.empty()) {
        std::ifstream in(std::string(WORDSHOOT_SOURCE_ASSETS) + "/config/settings.toml");
        std::stringstream text;
        text << in.rdbuf();
        // The edited settings go to this game's own temporary folder even when the saves come from
        // elsewhere, so a borrowed folder gains no extra file.
        cfg.settingsPath = data.Str() + "/settings.toml";
        std::ofstream(cfg.settingsPath) << SettingsWith(text.str(), _o.settings);
    }
    cfg.allowLoopbackHttp = _o.realWebFetch;
    appPtr = std::make_unique<Engine::App>(cfg);
    if (!_o.realWebFetch) {
        auto web = std::make_unique<Engine::FakeWebFetch>();
        // The app takes ownership below; the raw pointer stays behind so that a test can still
        // steer the fake. The device and the time server are handled the same way.
        fakeWebPtr = web.get();
        appPtr->UseWebFetch(std::move(web));
    }
    auto device = std::make_unique<Engine::FakeDevice>();
    device->language = _o.language;
    // The save files go to the parent of the persistent data folder: keep both inside the temporary folder.
    device->dataPath = folder + "/files/";
    device->tickCount = _o.tickCount;
    device->reachable = _o.networkReachable;
    devicePtr = device.get();
    appPtr->UseDevice(std::move(device));
    if (_o.ntpHost.empty()) {
        auto server = std::make_unique<Engine::FakeTimeServer>();
        timeServerPtr = server.get();
        appPtr->UseTimeServer(std::move(server));
    } else {
        appPtr->UseTimeServer(std::make_unique<Engine::SntpTimeServer>(
            Engine::SntpTimeServer::Options{_o.ntpHost, _o.ntpPort, Engine::SntpTimeServer::MAX_TIMEOUT_MS}));
    }
    if (!appPtr->Init()) throw std::runtime_error("headless game: " + appPtr->Error());
    if (!_o.houseAds) {
        adsPtr = std::make_shared<Engine::TestAdClient>();
        // Swapped in after Init but before StartGame, so the game meets the test client from its
        // first step. Ownership is shared with the services.
        Engine::Services::Get().ads = adsPtr;
    }
    Tavrino::StartGame(appPtr->world());
}

HeadlessGame::~HeadlessGame() = default;

Engine::World& HeadlessGame::world() { return appPtr->world(); }
Tavrino::GameManager& HeadlessGame::gm() { return *Tavrino::GameManager::Inst(); }
Tavrino::Ball& HeadlessGame::ball() { return *gm().GetBall(); }

bool HeadlessGame::RunUntilMenu(int _limit) {
    return RunUntil([&] { return gm().InitCount() > 0; }, _limit);
}

void HeadlessGame::Frames(int _n) {
    for (int i = 0; i < _n; ++i) appPtr->RunFrame();
}

void HeadlessGame::StopEverythingButDrawing() {
    world().VisitActive([](Engine::Node& n) {
        for (const auto& c : n.Components()) {
            Engine::Component* k = c.get();
            // Done before the kind check: a behaviour that also counts as drawn stays enabled but
            // loses its running sequences.
            if (auto* b = dynamic_cast<Engine::Behaviour*>(k)) b->StopAllSequences();
            const bool drawn = dynamic_cast<Engine::Graphic*>(k) || dynamic_cast<Engine::SpriteRenderer*>(k) ||
                               dynamic_cast<Engine::Canvas*>(k) || dynamic_cast<Engine::RectTransform*>(k) ||
                               dynamic_cast<Engine::Camera*>(k);
            if (!drawn) k->SetEnabled(false);
        }
    });
}

bool HeadlessGame::RunUntil(const std::function<bool()>& _done, int _limit) {
    // The condition is tested before each frame, so nothing runs if it already holds, and once
    // more after the last frame, so a limit of 400 also sees the result of frame 400.
    for (int i = 0; i < _limit; ++i) {
        if (_done()) return true;
        appPtr->RunFrame();
    }
    return _done();
}

int HeadlessGame::IconsInFlight() {
    int n = 0;
    for (auto* icon : gm().GetIceCreams()) n += icon->Busy() ? 1 : 0;
    return n;
}

bool HeadlessGame::RunUntilIconsLanded(int _limit) {
    // Returns at once when no icon is busy, so call it after the icons have set off.
    return RunUntil([&] { return IconsInFlight() == 0; }, _limit);
}

void HeadlessGame::StartRun(int _mode, int _topic, int _level,
                            const std::function<void(Tavrino::GameManager&)>& _beforeStart) {
    gm().StartRunAt(_mode, _topic, _level, _beforeStart);
}

void HeadlessGame::PointerDown(Engine::Vec2 _s) { world().input().PointerDown(0, _s); }
void HeadlessGame::PointerMove(Engine::Vec2 _s) { world().input().PointerMove(0, _s); }
void HeadlessGame::PointerUp(Engine::Vec2 _s) { world().input().PointerUp(0, _s); }
void HeadlessGame::PressBack() { world().input().PressBack(); }

void HeadlessGame::Tap(Engine::Node* _node) {
    auto* rt = _node ? _node->GetComponent<Engine::RectTransform>() : nullptr;
    // A null node ends up here too, so a failed lookup stops the test with a message.
    if (!rt || !rt->OwnerCanvas()) throw std::runtime_error("headless game: tapped something that is not on a canvas");
    const Engine::Vec2 c = rt->CanvasCenter();
    // Canvas units become screen pixels: a centre at (200, 100) with a scale of 1.5 is pressed at
    // (300, 150).
    const float s = rt->OwnerCanvas()->ScaleFactor(world().screenWidth, world().screenHeight);
    PointerDown({c.x * s, c.y * s});
    // Press and release each get a frame of their own, so the game sees them as two separate
    // events.
    Frames(1);
    PointerUp({c.x * s, c.y * s});
    Frames(1);
}

void HeadlessGame::Flick(float _dirX) {
    const Engine::Vec2 from = WorldToScreen(ball().node().Position().xy());
    const float len = 0.31f * float(world().screenHeight);
    // Completes the unit direction: x = 0.6 gives y = 0.8, so on a screen 1000 high the finger
    // moves 186 across and 248 up. The fmax keeps the root real when x is beyond 1.
    const float dy = std::sqrt(std::fmax(0.0f, 1.0f - _dirX * _dirX));
    const Engine::Vec2 to{from.x + _dirX * len, from.y + dy * len};
    PointerDown(from);
    Frames(1);
    PointerMove(to);
    Frames(1);
    // No frame runs after the release; the caller's next frame is the first to follow it, which is
    // where Bot::Throw starts counting.
    PointerUp(to);
}

Engine::Vec2 HeadlessGame::WorldToScreen(Engine::Vec2 _w) {
    // Before there is a main camera the point comes back unconverted.
    return gm().MainCamera() ? gm().MainCamera()->WorldToScreenPoint(_w) : _w;
}

std::string SettingsWith(const std::string& _toml, const std::map<std::string, std::string>& _changes) {
    std::vector<std::string> lines;
    std::stringstream in(_toml);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (const auto& [key, value] : _changes) {
        const auto dot = key.rfind('.');
        if (dot == std::string::npos) throw std::runtime_error("settings key without a table: " + key);
        // Splits at the last dot, so "a.b.c" means the entry c in the table [a.b].
        const std::string header = "[" + key.substr(0, dot) + "]", name = key.substr(dot + 1);
        // The value is written as given, so a text value must bring its own quotes.
        const std::string entry = name + " = " + value;
        size_t i = 0;
        while (i < lines.size() && lines[i] != header) ++i;
        // A table the file does not have is added at the end together with its entry.
        if (i == lines.size()) {
            lines.push_back(header);
            lines.push_back(entry);
            continue;
        }
        size_t j = i + 1;
        bool replaced = false;
        // The search ends at the next table header, so an entry of the same name in another table
        // is not touched.
        for (; j < lines.size() && (lines[j].empty() || lines[j][0] != '['); ++j) {
            const std::string& l = lines[j];
            // The character after the name must be a space or "=", otherwise "speed" would also
            // replace "speedMax = 2".
            if (l.compare(0, name.size(), name) == 0 && l.size() > name.size() &&
                (l[name.size()] == ' ' || l[name.size()] == '=')) {
                lines[j] = entry;
                replaced = true;
                break;
            }
        }
        // A new entry goes right under the header, which keeps it inside this table whatever
        // follows.
        if (!replaced) lines.insert(lines.begin() + long(i) + 1, entry);
    }
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

bool HeadlessGame::SaveScreenshot(const std::string& _path) { return appPtr->SaveScreenshot(_path); }

}  // namespace TestSupport
