#include "core/GameManager.h"

#include <algorithm>

#include <cstdio>

#include "core/Parser.h"
#include "core/SettingsCheck.h"
#include "core/TableCheck.h"
#include "core/TopicMedia.h"
#include "field/Background.h"
#include "field/Ball.h"
#include "field/CharacterTavrino.h"
#include "field/InputManager.h"
#include "platform/Device.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/crypto/SaveCipher.h"
#include "platform/files/Prefs.h"
#include "platform/files/Resources.h"
#include "platform/files/Settings.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Ui.h"
#include "saves/PlayerManager.h"
#include "saves/WordRecord.h"
#include "services/AdClock.h"
#include "sound/SoundManager.h"
#include "ui/MainUI.h"

namespace Tavrino {
using ReadOnlys::Defines;
using ReadOnlys::ToInt;

GameManager::GameManager() : wordRecord(std::make_unique<WordRecord>()) {}
GameManager::~GameManager() = default;

void GameManager::DoAwake() {
    auto& world = Engine::World::Current();
    auto& services = Engine::Services::Get();

    // The window shows the logo's sky colour (its camera's) at once; the logo's pictures are
    // read and drawn next, and everything else after them.
    if (services.showFrameNow) services.showFrameNow();

    StartAdvertising();

    services.device->HideNavigationBar();
    StartSequence(SystemUIRun());

    world.Instantiate(Defines::OBJECT_LOGO_PATH);
    // The logo goes on screen before the saves, tables and pictures are read.
    if (services.showFrameNow) services.showFrameNow();

    language = services.device->SystemLanguage();

    BuildCipher();

    wordData_Prioritys.assign(1, {});
    hp = Defines::MAX_HP;

    // The backdrop and the mascot outlive the scene change; Init shows them.
    if (Engine::Node* bg = world.Instantiate(Defines::OBJECT_BACKGROUND_PATH)) {
        bg->DontDestroyOnLoad();
        backGround = bg->GetComponent<Background>();
        bg->SetActive(false);
    }
    if (Engine::Node* mascot = world.Instantiate(Defines::OBJECT_TAVRINO_PATH)) {
        mascot->DontDestroyOnLoad();
        tavrino_Ani = mascot->GetComponent<CharacterTavrino>();
        mascot->SetActive(false);
    }

    ballNode = world.Instantiate(Defines::OBJECT_BALL_PATH);
    ballNode->DontDestroyOnLoad();
    ball = ballNode->GetComponent<Ball>();
    ballNode->SetActive(false);
    CreateFlyingItems();

    ReadPlayerRecords();
    SkipTutorialForPlayedWallet();

    ParsingData();
    LoadWordRecord();
    LoadStikerChances();
    CreateBoard();
    LoadTopicResouces(syncPlayerData->current_Topic);

    StartSequence(WaitSceneLoad());

    if (services.device->IsNetworkReachable())
        if (Engine::Node* check = world.Instantiate(Defines::OBJECT_VERSIONCHECK_PATH)) check->DontDestroyOnLoad();
}

void GameManager::Update() {
    game_PlayTime += Engine::Time::deltaTime;
    FitToScreen();
    TellSaveTrouble();
}

void GameManager::FitToScreen() {
    // The field shows at least the height the ball needs to fly and the whole
    // loop of the sliding rows, so a board is out of view only as it wraps; a screen wider than 9:16 gets side bands.
    // The interface keeps its reference size inside the screen: a screen narrower than 9:16 fits it to the width, any
    // other to the height. Run every frame, so a window resized during a game fits at once.
    constexpr float kFieldHalfHeight = 5.3333f, kFieldHalfWidth = 4.5f, kFieldMaxAspect = 0.5625f;
    const auto& world = Engine::World::Current();
    if (world.screenWidth <= 0 || world.screenHeight <= 0) return;
    const float ratio = float(world.screenWidth) / float(world.screenHeight);
    if (mainCamera) {
        mainCamera->maxAspect = kFieldMaxAspect;
        mainCamera->orthographicSize = std::max(kFieldHalfHeight, kFieldHalfWidth / std::min(ratio, kFieldMaxAspect));
        // Half the extra height goes below the field: the resting ball stays
        // between the menu's buttons and the topic line under them.
        mainCamera->node().localPosition.Change(
            [&](auto& v_) { v_.y = 0.5f * (mainCamera->orthographicSize - kFieldHalfHeight); });
    }
    if (main_UI_Node)
        if (auto* canvas = main_UI_Node->GetComponent<Engine::Canvas>())
            canvas->matchWidthOrHeight =
                ratio < canvas->referenceResolution->x / canvas->referenceResolution->y ? 0.0f : 1.0f;
}

Engine::Sequence GameManager::WaitSceneLoad() {
    isLoading = true;
    auto& world = Engine::World::Current();
    if (world.ActiveSceneIndex() != ToInt(Defines::Scene::Play))
        co_await Engine::WaitUntilGameState(
            [&world] { return world.ActiveSceneIndex() == ToInt(Defines::Scene::Play); });
    Init();
}

void GameManager::Init() {
    ++initCount;
    auto& world = Engine::World::Current();

    if (Engine::Node* cam = world.FindWithTag(Defines::TAG_MAIN_CAMERA))
        mainCamera = cam->GetComponent<Engine::Camera>();
    main_UI_Node = world.FindWithTag(Defines::TAG_MAIN_UI);
    main_UI = main_UI_Node ? main_UI_Node->GetComponent<MainUI>() : nullptr;

    FitToScreen();

    if (main_UI_Node) {
        if (Engine::Node* mainWindow = &main_UI_Node->Part(MainUI::ChildName(Defines::UI_Childs::MainWindow))) {
            obj_GiftButton = &mainWindow->Part("GiftButton");
            timeText = obj_GiftButton->Part("TimeText").GetComponent<Engine::Text>();
            if (auto* gift = obj_GiftButton ? obj_GiftButton->GetComponent<Engine::Button>() : nullptr)
                gift->AddListener([this] { GetGift(); });
        }
    }

    // The sound manager belongs to the play scene; the saved switches apply at once.
    if (Engine::Node* sound = world.Instantiate(Defines::OBJECT_SOUNDMANAGER_PATH)) {
        soundManager = sound->GetComponent<SoundManager>();
        if (soundManager && syncPlayerData->effectSoundOff)
            soundManager->SetEffectSoundButton(Defines::VolumeType::Off);
        if (soundManager && syncPlayerData->BGMSoundOff) soundManager->SetBGMSoundButton(Defines::VolumeType::Off);
    }

    if (backGround) backGround->node().SetActive(true);
    if (tavrino_Ani) tavrino_Ani->node().SetActive(true);
    if (ballNode) ballNode->SetActive(true);
    if (ball) ball->Init();

    ActiveGameTime();

    if (main_UI) {
        main_UI->SetIceCreamNumber(ansyncPlayerData.IceCream);
        main_UI->SetRubyNumber(ansyncPlayerData.Ruby);
    }
    ChoiceCustom(syncPlayerData->current_CustomBall);

    ChoiceMode(syncPlayerData->current_Mode);
    ChoiceTopic(syncPlayerData->current_Topic);
    InitDataPriority();
    ChoiceQuizLevel();

    TutorialCheck();

    if (!inputManager) inputManager = node().AddComponent<InputManager>();
    UpdateRobyText();
}

Engine::Sequence GameManager::SystemUIRun() {
    for (;;) {
        co_await Engine::WaitForSeconds(0.1);
        Engine::Services::Get().device->HideNavigationBar();
    }
}

void GameManager::GameQuit() {
    BankIceCream();
    SaveWordRecord();
    AdvanceTimeReference();
    SaveSettings();
    isQuit = true;
    Engine::Services::Get().device->Quit();
}

void GameManager::BuildCipher() {
    const Engine::Settings& settings = *Engine::Services::Get().settings;
    // A wrong setting stops here, before any save is read or written.
    SettingsCheck::RequireKinds(settings);
    Engine::Crypto::CipherSettings key = SettingsCheck::Cipher(settings);
    std::string error;
    cipher = Engine::Crypto::SaveCipher::Create(key, &error);
    // The key material is a build setting: without it no progress could be kept.
    if (!cipher) throw StartupError(settings.Source() + ": the save-file settings are unusable: " + error);
}

void GameManager::ReadPlayerRecords() {
    auto& services = Engine::Services::Get();
    const Engine::Settings& settings = *services.settings;
    const MirrorKeys keys = SettingsCheck::Mirrors(settings);
    ownedPlayerManager = std::make_unique<PlayerManager>(
        PlayerManager::SaveFolderFor(services.device->PersistentDataPath()), *cipher, *services.prefs, keys);
    playerManager = ownedPlayerManager.get();
    // The wallet first, then the settings.
    const auto wallet = playerManager->GetPlayerData(ansyncPlayerData);
    SettleMirrorKeys();
    const auto settingsRecord = playerManager->GetPlayerData(*syncPlayerData, &ansyncPlayerData);
    const char* files[] = {Defines::ANSYNC_PLAYER_FILE_PATH, Defines::SYNC_PLAYER_FILE_PATH};
    int i = 0;
    for (const auto* r : {&wallet, &settingsRecord}) {
        if (r->held) std::fprintf(stderr, "wordshoot: %s\n", r->error.c_str());
        else if (!r->written)
            std::fprintf(stderr, "wordshoot: a save file could not be written: %s\n", r->error.c_str());
        for (const auto& c : r->corrected) std::fprintf(stderr, "wordshoot: saved %s\n", c.c_str());
        // A record that could not be written now is progress that will not be kept.
        if (!r->written)
            NoteSaveResult(files[i], false, r->held ? SaveTrouble::Cause::Held : SaveTrouble::FromErrno(r->writeErrno));
        ++i;
    }
}

void GameManager::ParsingData() {
    auto& res = *Engine::Services::Get().resources;
    RequireValidTables(res);
    Parser parser(res);
    topic = parser.ParsingTopic().value_or(std::vector<TopicData>{});
    TopicMedia::Require(res, topic);
    ballDatas = parser.ParsingBallData().value_or(std::vector<BallData>{});
    LoadBallResouces();
    modeDatas.clear();
    for (int m = 0; m < Defines::MODE_TYPE_COUNT; ++m) modeDatas.push_back(parser.ParsingModeData(m));
    if (!ansyncPlayerData.playTutorial) tutorialData = parser.ParsingTutorialData();
}

void GameManager::LoadTopicResouces(int _level) {
    if (_level < 0 || _level >= int(topic.size())) return;
    auto& res = *Engine::Services::Get().resources;
    const TopicData& t = topic[size_t(_level)];
    // Paired with the words by their number, not by their place in the folder.
    sprites = TopicMedia::ByNumber(res.LoadAllSprites(Defines::TOPIC_IMAGE_PATH + t.Name), t.Words.size());
    audios = TopicMedia::ByNumber(res.LoadAllAudio(Defines::TOPIC_SOUND_PATH + t.Name), t.Words.size());
    quizAudios = TopicMedia::ByNumber(res.LoadAllAudio(Defines::TOPIC_RIDDLE_SOUND_PATH + t.Name), t.Words.size());
    sentenceAudios =
        TopicMedia::ByNumber(res.LoadAllAudio(Defines::TOPIC_SENTENCE_SOUND_PATH + t.Name), t.Words.size());
}

void GameManager::LoadBallResouces() {
    auto& res = *Engine::Services::Get().resources;
    // Only the frame lists are read here; a skin's pixels are loaded when it is first drawn.
    std::vector<std::vector<Engine::SpritePtr>> sheets;
    for (size_t n = 0; n < ballDatas.size(); ++n)
        sheets.push_back(res.LoadSheet(Defines::BALL_SPITES_PATH + std::to_string(n)));
    AssignBallPictures(ballDatas, sheets);
}

void AssignBallPictures(std::vector<BallData>& _balls, const std::vector<std::vector<Engine::SpritePtr>>& _sheets) {
    // One pass over the sheets in order: each skin's picture is searched from
    // where the previous one was found, so a missing one stops the matching.
    size_t n = 0;
    for (const auto& sheet : _sheets) {
        for (const auto& sp : sheet) {
            if (n >= _balls.size()) return;
            if (sp && sp->name == Defines::BALL_NAME_PATH + std::to_string(n) + Defines::BALL_NAME_INDEX_PATH)
                _balls[n++].Image = sp;
        }
    }
}

void GameManager::SetAlpha(Engine::SpriteRenderer& _sprite, float _alpha) {
    _sprite.color.Change([&](Engine::Color& c) { c.a = _alpha; });
}
void GameManager::SetAlpha(Engine::UiImage& _image, float _alpha) {
    _image.color.Change([&](Engine::Color& c) { c.a = _alpha; });
}

void GameManager::StartRunAt(int _mode, int _topic, int _level, const std::function<void(GameManager&)>& _arrange) {
    ChoiceTopic(_topic);
    ChoiceMode(_mode);
    SetCurrentModeLevel(_level);
    if (_arrange) _arrange(*this);
    if (main_UI) main_UI->SetActiveMainWindow(false);
    GameStart();
}

}  // namespace Tavrino
