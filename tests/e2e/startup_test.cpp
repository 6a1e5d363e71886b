// Start-up of the real game, headless: the controller loads in the logo
// scene, the logo gives way to the play scene, and Init runs once there.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/GameBoot.h"
#include "core/GameManager.h"
#include "platform/App.h"
#include "platform/FakeDevice.h"
#include "platform/Node.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"
#include "saves/PlayerManager.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"
#include "ui/Logo.h"

using Tavrino::GameManager;

namespace {

namespace fs = std::filesystem;

using TestSupport::HeadlessGame;
using TestSupport::HeadlessOptions;

// Returns the running game by pointer, so a test decides when it ends: resetting it or leaving its
// scope closes that game before another start opens the same save folder.
std::unique_ptr<HeadlessGame> StartHeadless(int _w, int _h, const std::string& _language = "English",
                                            const std::string& _savesFrom = "", bool _offerTutorial = false) {
    HeadlessOptions o;
    o.offerTutorial = _offerTutorial;
    o.width = _w;
    o.height = _h;
    o.language = _language;
    o.savesFrom = _savesFrom;
    return std::make_unique<HeadlessGame>(o);
}

// Frames until the play scene is active (at 60 frames a second).
int FramesToPlayScene(Engine::App& _app, int _limit = 600) {
    // The scene is checked before the frame is run, so the result counts only frames run while it
    // was not yet active, and 0 means it already was.
    for (int i = 0; i < _limit; ++i) {
        if (_app.world().ActiveSceneIndex() == 1) return i;
        _app.RunFrame();
    }
    // Running out of frames gives -1, which fails both the range check and the ">= 0" checks of
    // the callers.
    return -1;
}

TEST(Startup, LogoGivesWayToThePlaySceneAndInitRunsOnce) {
    auto s = StartHeadless(1080, 1920);
    GameManager* gm = GameManager::Inst();
    ASSERT_NE(gm, nullptr);
    // IsLoading is true once loading has finished, not while it is under way; the logo waits for
    // it.
    EXPECT_TRUE(gm->IsLoading()) << "loading finished inside the controller's creation";
    EXPECT_EQ(gm->Topics().size(), 20u);
    EXPECT_EQ(gm->ModeDatas().size(), 3u);
    EXPECT_FALSE(gm->Sprites().empty()) << "the saved topic's pictures load before the play scene";
    EXPECT_EQ(gm->Sprites().size(), gm->Audios().size());
    EXPECT_EQ(gm->InitCount(), 0);

    // Three seconds at 60 frames a second is 180 frames, which the bounds enclose with a little
    // room on either side.
    const int frames = FramesToPlayScene(s->app());
    // Two seconds shown, about one fading, then the scene change: ~3 s at 60 fps.
    EXPECT_GE(frames, 175);
    EXPECT_LE(frames, 190);
    // Half a second more in the play scene gives Init time to run, and would show a second run as
    // a count of 2.
    for (int i = 0; i < 30; ++i) s->app().RunFrame();
    EXPECT_EQ(gm->InitCount(), 1);
    EXPECT_EQ(GameManager::Inst(), gm) << "the controller survives the scene change";
    ASSERT_NE(gm->MainCamera(), nullptr);
    ASSERT_NE(gm->Main_UI_Node(), nullptr);
    EXPECT_NE(gm->Obj_GiftButton(), nullptr);
    EXPECT_NE(gm->TimeText(), nullptr);
    // The logo screen belonged to the start scene.
    EXPECT_EQ(s->world().FindObjectOfType<Tavrino::Logo>(), nullptr);
}

// A window size with the camera size and canvas match expected for it.
struct ScreenCase {
    int w, h;
    float orthoSize;
    float match;
};

class NarrowScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(NarrowScreen, CameraAndCanvasFollowTheRatio) {
    auto s = StartHeadless(GetParam().w, GetParam().h);
    ASSERT_GE(FramesToPlayScene(s->app()), 0);
    // The helper stops as soon as the scene is active, before running another frame there, so one
    // more is run before the camera and canvas are read.
    s->app().RunFrame();
    GameManager* gm = GameManager::Inst();
    ASSERT_NE(gm->MainCamera(), nullptr);
    EXPECT_FLOAT_EQ(gm->MainCamera()->orthographicSize, GetParam().orthoSize);
    EXPECT_FLOAT_EQ(gm->Main_UI_Node()->GetComponent<Engine::Canvas>()->matchWidthOrHeight, GetParam().match);
}

// Size times ratio is the same in both cases: 9 * 1080/2160 = 4.5 and 8 * 1080/1920 = 4.5. The
// narrower screen gets a larger size in proportion.
INSTANTIATE_TEST_SUITE_P(Ratios, NarrowScreen,
                         ::testing::Values(ScreenCase{1080, 2160, 9.0f, 0.0f},  // 1:2 is narrower than 9:16
                                           ScreenCase{1080, 1920, 8.0f, 1.0f}   // exactly 9:16 keeps the scene's
                                           ));

// Sixty frames end well before the logo does, so this measures play time that already runs in the
// start scene. The tolerance of 0.02 s is just over one frame (1/60 = 0.017 s).
TEST(Startup, PlayTimeStandsStillAtTimeScaleZero) {
    auto s = StartHeadless(540, 960);
    GameManager* gm = GameManager::Inst();
    for (int i = 0; i < 60; ++i) s->app().RunFrame();
    const float before = gm->Game_PlayTime();
    EXPECT_NEAR(before, 1.0f, 0.02f);
    Engine::Time::timeScale = 0;
    for (int i = 0; i < 60; ++i) s->app().RunFrame();
    EXPECT_FLOAT_EQ(gm->Game_PlayTime(), before);
    // timeScale is static rather than a member of this game, so it is set back by hand; the very
    // next frame must then add time.
    Engine::Time::timeScale = 1;
    s->app().RunFrame();
    EXPECT_GT(gm->Game_PlayTime(), before);
}

TEST(Startup, LanguageRuleOnlyKoreanSelectsKorean) {
    for (const char* lang : {"Korean", "Japanese", "English"}) {
        // Each pass closes its game before the next language starts, so the controller is created
        // anew and reads the new setting.
        auto s = StartHeadless(540, 960, lang);
        EXPECT_EQ(GameManager::Inst()->IsKorean(), std::string(lang) == "Korean") << lang;
    }
}

// The app is put together by hand so that the test can look at the moment before any controller
// exists. IsNull only looks, while Inst creates or searches, so IsNull has to be asked first.
TEST(Singleton, FirstUseCreatesTheObjectAndASecondDestroysItself) {
    TestSupport::TempDir data;
    Engine::AppConfig cfg;
    cfg.headless = true;
    cfg.render = false;
    cfg.assetsRoot = WORDSHOOT_SOURCE_ASSETS;
    cfg.dataDir = data.Str();
    Engine::App app(cfg);
    auto device = std::make_unique<Engine::FakeDevice>();
    // The path is set before the move, which leaves this pointer null.
    device->dataPath = data.Str() + "/files/";
    app.UseDevice(std::move(device));
    ASSERT_TRUE(app.Init());
    Tavrino::RegisterGameComponents();
    auto& world = app.world();

    ASSERT_TRUE(GameManager::IsNull());
    GameManager* first = GameManager::Inst();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->node().name, "GameManager_Single");
    EXPECT_TRUE(first->node().Persistent());
    // The HP value is a marker: finding 3 at the end shows that the first object kept its state.
    first->ArrangeHP(3);

    Engine::Node* second = world.CreateNode("Another");
    second->AddComponent<GameManager>();
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_EQ(GameManager::Inst(), first);
    app.RunFrame();
    // The destroyed second object cleared the stored instance; the next use searches.
    EXPECT_TRUE(GameManager::IsNull());
    EXPECT_EQ(GameManager::Inst(), first);
    EXPECT_EQ(first->HP(), 3);
}

TEST(Startup, SavedTopicComesBackWithItsPicturesAfterQuit) {
    TestSupport::TempDir data;
    {
        auto s = StartHeadless(540, 960, "English", data.Str());
        EXPECT_TRUE(fs::exists(data.Path() / "Sync_Player.bin"));
        EXPECT_TRUE(fs::exists(data.Path() / "Ansync_Player.bin"));
        GameManager* gm = GameManager::Inst();
        // Changed in memory only; nothing but GameQuit follows, so the second start finds topic 3
        // only if quitting wrote it.
        gm->SyncPlayerData()->current_Topic = 3;
        gm->GameQuit();
        EXPECT_TRUE(s->device().quitRequested);
        EXPECT_FALSE(s->app().RunFrame()) << "the app ends after GameQuit";
    }
    auto s = StartHeadless(540, 960, "English", data.Str());
    GameManager* gm = GameManager::Inst();
    EXPECT_EQ(gm->SyncPlayerData()->current_Topic, 3);
    ASSERT_FALSE(gm->Sprites().empty());
    // The slashes on both sides make the whole folder name match, not just the beginning of a
    // longer one.
    const std::string topicFolder = "/Image/Topic/" + gm->Topics()[3].Name + "/";
    EXPECT_NE(gm->Sprites()[0]->image->file.find(topicFolder), std::string::npos) << gm->Sprites()[0]->image->file;
}

TEST(Startup, TutorialTextsAreNotLoadedOnceTheTutorialIsOver) {
    TestSupport::TempDir data;
    {
        auto s = StartHeadless(540, 960, "English", data.Str(), true);
        EXPECT_TRUE(GameManager::Inst()->GetTutorialData()) << "a first start loads the tutorial texts";
        // Mark the tutorial done in the saved wallet.
        Tavrino::AnsyncPlayer wallet = GameManager::Inst()->AnsyncPlayerData();
        // This is a local copy, so the flag reaches the saves only through SetPlayerData; GameQuit
        // is not called here.
        wallet.playTutorial = true;
        ASSERT_TRUE(GameManager::Inst()->GetPlayerManager()->SetPlayerData(wallet));
    }
    auto s = StartHeadless(540, 960, "English", data.Str());
    EXPECT_TRUE(GameManager::Inst()->AnsyncPlayerData().playTutorial);
    EXPECT_FALSE(GameManager::Inst()->GetTutorialData());
}

// A damaged table stops the executable with the file and line.
TEST(Startup, DamagedTableStopsWithFileAndLine) {
    TestSupport::TempDir dir;
    const fs::path assets = WORDSHOOT_SOURCE_ASSETS;
    // Everything but the tables is linked, while CSVData is really copied: the edits below must
    // not reach the source assets.
    for (const auto& e : fs::directory_iterator(assets))
        if (e.path().filename() != "CSVData") fs::create_directory_symlink(e.path(), dir.Path() / e.path().filename());
    fs::copy(assets / "CSVData", dir.Path() / "CSVData");
    {
        std::ofstream out(dir.Path() / "CSVData/HardMode.csv", std::ios::app);
        out << "21,4,2,1.5\n";
    }
    fs::remove(dir.Path() / "CSVData/QuizWords.csv");
    // Error output is merged into the pipe so that the messages can be read, and the frame limit
    // ends a run that starts in spite of the damage.
    const std::string cmd = std::string(WORDSHOOT_BINARY) + " --headless --frames 5 --assets " + dir.Str() +
                            " --data " + dir.Str() + "/data 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    // Output is read to its end first, so the child cannot block on a full pipe. A non-zero status
    // alone could be some other failure, hence the three messages, which also show that checking
    // goes on after the first fault.
    const int status = pclose(p);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("CSVData/HardMode.csv:22: BoardCount must be 1, 2, 3 or 6"), std::string::npos) << out;
    EXPECT_NE(out.find("CSVData/HardMode.csv: has 21 levels"), std::string::npos) << out;
    EXPECT_NE(out.find("CSVData/QuizWords.csv: missing table"), std::string::npos) << out;
}

}  // namespace

namespace {

// Alphas of the logo's images in child order. Children without an image are skipped, and a missing
// logo gives an empty list, so callers check the size before they index.
std::vector<float> LogoAlphas(Engine::World& _world) {
    std::vector<float> out;
    Tavrino::Logo* logo = _world.FindObjectOfType<Tavrino::Logo>();
    if (!logo || !logo->LoadingUI) return out;
    for (int i = 0; i < logo->LoadingUI->ChildCount(); ++i)
        if (auto* img = logo->LoadingUI->GetChild(i)->GetComponent<Engine::UiImage>()) out.push_back(img->color->a);
    return out;
}

// Each fade step applies its alpha before adding the frame's time. With a huge first step the only
// alpha applied is the starting one, 1, and no value outside the range is ever shown.
TEST(LogoScreen, LongFirstFrameEndsTheFadeAtFullAlpha) {
    auto s = StartHeadless(540, 960);
    auto& world = s->world();
    world.Frame(2.0f);  // the two seconds of showing pass in one frame
    world.Frame(5.0f);  // the fade's first step adds a whole second at once
    const auto alphas = LogoAlphas(world);
    ASSERT_GE(alphas.size(), 8u);
    for (float a : alphas) EXPECT_FLOAT_EQ(a, 1.0f);
    world.Frame(0.016f);  // the fade ends and the scene load is asked for
    world.Frame(0.016f);
    EXPECT_EQ(world.ActiveSceneIndex(), 1);
}

TEST(LogoScreen, WaitsFadedUntilTheControllerHasLoaded) {
    auto s = StartHeadless(540, 960);
    auto& world = s->world();
    // Takes back the finished state, as if the controller were still loading.
    GameManager::Inst()->ArrangeLoading(false);
    // 400 frames are about 6.7 s, over twice what the logo normally needs, so only the flag can be
    // holding it.
    for (int i = 0; i < 400; ++i) world.Frame(1.0f / 60);
    EXPECT_EQ(world.ActiveSceneIndex(), 0);
    const auto alphas = LogoAlphas(world);
    ASSERT_GE(alphas.size(), 8u);
    EXPECT_FLOAT_EQ(alphas[0], 1.0f) << "the first child is not faded";
    // With a fade of one second at 60 frames a second, the last alpha applied is about 1 - 59/60 =
    // 0.017: above zero, yet below 0.05.
    for (size_t i = 1; i <= 7; ++i) {
        EXPECT_GT(alphas[i], 0.0f) << "the last alpha applied is taken before the last frame's time";
        EXPECT_LT(alphas[i], 0.05f);
    }
    // Once the flag is back, two frames are enough for the load to be asked for and the scene to
    // change.
    GameManager::Inst()->ArrangeLoading(true);
    world.Frame(1.0f / 60);
    world.Frame(1.0f / 60);
    EXPECT_EQ(world.ActiveSceneIndex(), 1);
}

}  // namespace
