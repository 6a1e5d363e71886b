// wordshoot: the game in a window, or headless for tests and screenshots.
//
//   wordshoot [--fullscreen] [--width W --height H] [--lang ko|en]
//   wordshoot --headless --frames N [--screenshot DIR] [--shot-at 10,200]
//   wordshoot --play hard,3[,6]   (straight into a run of that mode and topic, at a level)
// The JavaScript in this file's EM_JS and EM_ASM blocks is not C++: not for clang-format.
// clang-format off
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstdlib>
#include <exception>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

EM_JS(void, ws_bad_play, (const char* _value), {
    if (Module.onBadPlay) Module.onBadPlay(UTF8ToString(_value));
});
#endif
#include <sstream>
#include <string>
#include <vector>

#include "core/GameBoot.h"
#include "core/GameManager.h"
#include "ui/MainUI.h"
#include "ui/PopUpWindow.h"
#include "platform/App.h"
#include "platform/files/AssetsFolder.h"
#include "platform/World.h"

namespace {

void Usage() {
    std::puts(
        "Usage: wordshoot [OPTION]...\n"
        "Tavrino Word Shoot: a basketball word game for children learning English.\n"
        "The game says a word; flick the ball into the hoop of its picture.\n"
        "\n"
        "  --lang ko|en            texts in Korean or English (default: the system language)\n"
        "  --fullscreen            full screen instead of a 540x960 window\n"
        "  --width W --height H    window or off-screen size in pixels\n"
        "  --play MODE,TOPIC[,LEVEL]  start a run at once: MODE practice|challenge|hard (or 0-2),\n"
        "                          TOPIC 0-19, LEVEL 1-20 (default 1)\n"
        "  --data DIR              keep save files and preferences in DIR\n"
        "  --assets DIR            read the game's pictures, sounds and tables from DIR\n"
        "  --headless              no window and no sound; fixed frame time\n"
        "  --frames N              stop after N frames\n"
        "  --screenshot DIR        headless: write PNG screenshots into DIR\n"
        "  --shot-at A,B,...       only these frames (from 0); default every frame\n"
        "  --frame-stats           print frame and present counts at exit (benchmarks)\n"
        "  -h, --help              show this help and exit\n"
        "  --version               show the version and exit\n"
        "\n"
        "Mouse: press on the ball, drag upwards and let go. Escape is the back key.\n"
        "Saves: the user's data folder, $XDG_DATA_HOME/Tavrino (by default\n"
        "~/.local/share/Tavrino), unless --data is given.");
    std::printf("Assets: %s\n", Engine::DefaultAssetsFolder().c_str());
}

void Version() {
    std::printf("wordshoot (Tavrino Word Shoot) %s\n", WORDSHOOT_VERSION);
}

bool ParseInt(const char* _s, long long& _out) {
    char* end = nullptr;
    _out = std::strtoll(_s, &end, 10);
    return end && *end == '\0' && end != _s;
}

// "hard,3", "2,3" or "hard,3,6" into mode, topic and level (from 0).
bool ParsePlay(const std::string& _s, int& _mode, int& _topic, int& _level) {
    std::vector<std::string> parts;
    std::stringstream ss(_s);
    for (std::string item; std::getline(ss, item, ',');) parts.push_back(item);
    if (parts.size() < 2 || parts.size() > 3) return false;
    long long n = 0;
    const std::string& m = parts[0];
    if (m == "practice") _mode = 0;
    else if (m == "challenge") _mode = 1;
    else if (m == "hard") _mode = 2;
    else if (ParseInt(m.c_str(), n) && n >= 0 && n <= 2) _mode = int(n);
    else return false;
    if (!ParseInt(parts[1].c_str(), n) || n < 0 || n >= Tavrino::ReadOnlys::Defines::TOPIC_COUNT) return false;
    _topic = int(n);
    _level = 0;
    if (parts.size() == 3) {
        if (!ParseInt(parts[2].c_str(), n) || n < 1 || n > Tavrino::ReadOnlys::Defines::MODE_MAX_LEVEL) return false;
        _level = int(n) - 1;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Decoded pictures are large and short-lived (a sheet is halved to the size
    // it is drawn at): keep them in their own mappings, so the memory goes back
    // to the system when they are freed instead of staying in the heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    Engine::AppConfig cfg;
    cfg.assetsRoot = Engine::DefaultAssetsFolder();
    cfg.fontPath = "Font/NanumSquareRoundB.ttf";
    long long frames = -1;
    int playMode = -1, playTopic = 0, playLevel = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "wordshoot: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        long long n = 0;
        if (a == "--headless") cfg.headless = true;
        else if (a == "--fullscreen") cfg.fullscreen = true;
        else if (a == "--frame-stats") cfg.frameStats = true;
        else if (a == "--frames" && ParseInt(next(), n)) frames = n;
        else if (a == "--width" && ParseInt(next(), n)) cfg.width = int(n);
        else if (a == "--height" && ParseInt(next(), n)) cfg.height = int(n);
        else if (a == "--screenshot") cfg.screenshotDir = next();
        else if (a == "--lang") cfg.language = next();
        else if (a == "--assets") cfg.assetsRoot = next();
        else if (a == "--data") cfg.dataDir = next();
        else if (a == "--play") {
            const char* value = next();
            if (!ParsePlay(value, playMode, playTopic, playLevel)) {
#ifdef __EMSCRIPTEN__
                // A typo in the page's address (?play=) opens the menu with a short note instead.
                playMode = -1;
                ws_bad_play(value);
                continue;
#endif
                std::fprintf(stderr, "wordshoot: --play takes MODE,TOPIC[,LEVEL] (practice|challenge|hard, 0-19, 1-20)\n");
                return 2;
            }
        }
        else if (a == "--shot-at") {
            std::stringstream ss(next());
            std::string item;
            while (std::getline(ss, item, ','))
                if (ParseInt(item.c_str(), n)) cfg.shotAt.insert(n);
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (a == "--version") {
            Version();
            return 0;
        } else {
            std::fprintf(stderr, "wordshoot: unknown or malformed option %s\n"
                                 "Try 'wordshoot --help' for more information.\n", a.c_str());
            return 2;
        }
    }
    if (cfg.language != "" && cfg.language != "ko" && cfg.language != "en") {
        std::fprintf(stderr, "wordshoot: --lang takes ko or en\n");
        return 2;
    }

    try {
        Engine::App app(cfg);
        if (!app.Init()) {
            std::fprintf(stderr, "wordshoot: %s\n", app.Error().c_str());
            return 1;
        }
        Tavrino::StartGame(app.world());
        if (playMode >= 0) {
            // Once the menu is up, choose as the menu would and start the first level.
            app.UntilDone([=]() {
                Tavrino::GameManager* gm = Tavrino::GameManager::Inst();
                if (gm->InitCount() == 0) return false;
                // A direct run answers the first-game offer with no: it would hold the run.
                if (gm->IsPopUp() && gm->Main_UI() && gm->Main_UI()->PopUpWnd) gm->Main_UI()->PopUpWnd->ClickOK();
                gm->StartRunAt(playMode, playTopic, playLevel);
                return true;
            });
        }
        app.Run(frames);
        if (cfg.frameStats) std::printf("%s\n", app.Stats().Report().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wordshoot: %s\n", e.what());
        return 1;
    }
    return 0;
}
