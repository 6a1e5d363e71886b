#pragma once
// The game's one long-lived controller. It loads the save records and the
// tables, owns the play-field objects that outlive the scene change, and holds
// the run's state. Its operations are defined in several files by concern:
// start-up here in GameManager.cpp; word choice, level flow, results,
// currencies, timers and the life cycle beside it in core/; the word notes in
// saves/ and the ad gate in services/.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Defines.h"
#include "core/GameState.h"
#include "core/MonoSingleton.h"
#include "core/Records.h"
#include "core/SaveTrouble.h"
#include "platform/Math.h"
#include "platform/ads/AdClient.h"
#include "services/NetworkTime.h"

namespace Engine {
namespace Crypto {
class SaveCipher;
}
class AnimationClip;
class Animator;
class Camera;
class Text;
class Node;
class SpriteRenderer;
class UiImage;
}  // namespace Engine

namespace Tavrino {

class Ball;
class Board;
class MainUI;
class SoundManager;
class CharacterTavrino;
class FlyingGift;
class GetItem;
class Background;
class InputManager;
class PlayerManager;
class WordRecord;
struct AdClock;

using ReadOnlys::Defines;

// Gives ball skin n the sheet picture "Ball_<n>_0_0", walking the sheets in order.
void AssignBallPictures(std::vector<BallData>& _balls, const std::vector<std::vector<Engine::SpritePtr>>& _sheets);

class GameManager : public MonoSingleton<GameManager>, public GameState {
public:
    static constexpr const char* TypeName = "GameManager";

    GameManager();
    ~GameManager() override;

    void DoAwake() override;
    void Update() override;
    // Field camera and interface scale for the current screen size.
    void FitToScreen();

    // Start-up.
    Engine::Sequence WaitSceneLoad();
    void Init();
    Engine::Sequence SystemUIRun();
    void GameQuit();

    // The app's life cycle (AppLifecycle.cpp). The engine hands the
    // platform's quit request, background and foreground to OnAppLifecycle;
    // the game's handlers for each hang here.
    void OnAppLifecycle(Engine::AppLifecycle _event) override;
    void OnQuitRequest();
    void OnBackground();
    void OnForeground();
    // Every way out: icons in flight land and the wallet is written.
    void BankIceCream();
    // Adds the play time counted since the last save to the settings' time reference.
    void AdvanceTimeReference();
    // Writes the settings record; false without a save manager or when the write failed.
    bool SaveSettings();
    bool IsQuit() const { return isQuit; }

    // Network time and the timers (GameTimers.cpp).
    // Starts one network-time query and hands back its answer, which is done
    // on a later frame (or at once, when the server says nothing): then ok
    // with the server's now, or not ok with the stored time reference. Wait
    // in a sequence: co_await Engine::WaitUntil([a] { return a->done; }).
    NtpResultPtr GetNTP();
    // The time-keeping pass: credits the time spent outside the game to the
    // gift and share countdowns once network time has answered.
    void ActiveGameTime();
    // A time-keeping pass still waits for its own answer (the ads keep their own clock).
    bool IsAskingTime() const { return isAskingTime; }
    // The share reward sets FB_Share_RemaningTime and calls this to count it down.
    void StartUpdateShareTime();
    Engine::Sequence UpdateGiftTime();
    Engine::Sequence UpdateShareTime();
    // The gift button: 100 ice cream every five hours.
    void GetGift();
    bool IsUpdateGiftTime() const { return isUpdateGiftTime; }
    // The tutorial declined: the gift button reacts again if the gift is ready.
    void GiftButtonAfterTutorial();
    bool IsUpdateShareTime() const { return isUpdateShareTime; }

    // Tables and per-topic resources.
    void ParsingData();
    void LoadTopicResouces(int _level);
    void LoadBallResouces();
    // Whether a topic's pictures and recordings are here (in the browser they
    // come after start-up); asks for them, and for the next topic's, if not.
    bool TopicMediaOnHand(int _topic);
    // The current topic's media and the boards' own pictures: what a level needs to start.
    bool LevelMediaOnHand();

    // Word choice and board set-up (WordChoice.cpp).
    void InitDataPriority();
    void SetRandomChoicesInPriority(int _num);
    void ChoiceQuizLevel();
    void ChoiceMode(int _modeType);
    void ChoiceTopic(int _toiceLevel);
    void CreateBoard();
    void InitActiveBoards();
    void SettingBoards(int _count);
    void StartBoardAction();

    // Level flow (LevelFlow.cpp).
    void GameStart();
    // Straight from the menu into a run of this mode and topic from this level
    // (0-based), as choosing them and pressing play would: --play, tests, benchmarks.
    // _arrange runs once they are chosen, before the first level.
    void StartRunAt(int _mode, int _topic, int _level, const std::function<void(GameManager&)>& _arrange = {});
    Engine::Sequence WaitForTopicMedia();
    Engine::Sequence GameRoutine();
    Engine::Sequence QuizModePlayRoutine();
    Engine::Sequence WaitBallDropEnd(bool _failed);
    Engine::Sequence WaitBoradFadeAction(float _maxTime);
    // The player left the run from the quit question: back to the menu at once
    // (true), from whichever wait of the level flow or the result notices it.
    bool LeaveRunIfAsked();
    void BallDropEnd();
    void SetGoalBoard(Board* _board);
    void Failed();
    void GetHeart();
    void GetItemAction(Engine::Vec2 _pos, Defines::GetItem _getItemType, int _count, bool isFlyingGift);
    void SetLevelText(int _level);
    void UpdateRobyText();

    // Flying gift and ice-cream icons (ItemFlight.cpp).
    void CreateFlyingItems();
    // Every icon still flying lands at once (a run left mid-flight keeps its count exact).
    void LandFlyingIcons();
    Engine::Sequence StartFlyingGift();
    bool IsTutorialGame() const { return isTutorialGame; }

    // Tutorial (Tutorial.cpp).
    void TutorialCheck();
    void SetTutorialSuccess();
    Engine::Sequence TutorialPlayRoutine();
    // A wallet from before the tutorial that shows play (ice cream, rubies,
    // stickers, topics, success rates) counts the tutorial as done.
    void SkipTutorialForPlayedWallet();
    // The Hard-mode prompt with the answer filled into the sentence's gaps: (front, shadow).
    static std::pair<std::string, std::string> FillSentence(const std::string& _sentence, const std::string& _word);

    // Results (Results.cpp).
    Engine::Sequence GameClear(bool _isFailed);
    void InitGame();

    // The word record (saves/WordNotes.cpp): the run's levels, first-throw
    // answers and wrong baskets, written when the run ends or is left.
    static constexpr const char* PRACTISE_MISSED_WORDS_KEY = "PractiseMissedWords";
    // How many of the most missed words lead a run with the setting on.
    static constexpr size_t MISSED_WORDS_FIRST = 3;
    WordRecord& Words() { return *wordRecord; }
    bool PractiseMissedWords() const;
    void SetPractiseMissedWords(bool _on);
    // A level set up outside the guided steps waits for its first throw to count as asked.
    void NoteLevelAsked();
    void NoteLevelThrown();
    void NoteRightBasket();
    void NoteWrongBasket(const std::string& _chosen);
    // Writes what the run gathered; false when the write failed.
    bool SaveWordRecord();
    // The run is over or left: nothing more of it is noted.
    void EndWordRun();
    // A run's success rate as a fraction, and its bonus ice cream (may be negative).
    static float RunRate(int _cleared);
    static int RunBonus(int _cleared, int _mode);
    // Writes the wallet record; false without a save manager or when the write failed.
    bool SaveWallet();
    // A save of _file that landed or failed (why, for the notice a parent gets once).
    void NoteSaveResult(const std::string& _file, bool _saved, SaveTrouble::Cause _cause = SaveTrouble::Cause::Other);
    // Shows the pending notice of failed saves once the menu is free for it.
    void TellSaveTrouble();
    // The only ways the balances change (Currencies.cpp). Ice cream waits for
    // the next wallet write; rubies write the wallet at once. isLog: the ruby
    // mirror key follows the change.
    void AddIceCream(int _amount);
    void AddRuby(int _num, bool isLog);
    // Ice cream sent flying to the counter: the wallet written from now on
    // counts it; the balance counts it when its icon lands.
    void IceCreamLaunched(int _amount);
    void IceCreamLanded(int _amount);
    // What the icons still flying carry.
    int IceCreamInFlight() const;
    // After loading the wallet: finishes the mirror keys of a wallet write
    // that a crash interrupted.
    void SettleMirrorKeys();

    // The advertising gate (services/AdGate.cpp): one ad of each kind kept
    // loaded, offered only with the network up and 120 s of network time since
    // the last ad of that kind; the setting ads.ads_enabled switches it off.
    static constexpr const char* SHOW_INTERSTITIAL_AD_TIME_KEY = "ShowInterstitialAdTime";
    static constexpr const char* SHOW_REWARD_AD_TIME_KEY = "ShowRewardAdTime";
    static constexpr double AD_COOL_DOWN_SECONDS = 120.0;
    static constexpr const char* REWARD_AD_ERROR_EN = "Initialize error.\nPlease check network.";
    static constexpr const char* REWARD_AD_ERROR_KOR = "초기화 오류.\n네트워크 연결을 확인해 주세요";
    // Reads the ad units and starts the ad start-up sequence (creation, step 1).
    void StartAdvertising();
    bool AdsEnabled() const;
    Engine::Sequence AdStartUp();
    void LoadInterstitialAd();
    void LoadRewardAd();
    Engine::Sequence WaitLoadInterstitialAd();
    Engine::Sequence WaitLoadRewardAd();
    bool isLoadedinterstitialAd();
    bool isLoadedRewardAd();
    void ShowInterstitialAd(std::function<void()> _action);
    void ShowRewardAd(int _reward);
    Engine::Sequence StartAction(std::function<void()> _action);
    // Network time for the cool-downs, at once: the last answer moved on by the real time since.
    DateTime AdNow() const;
    // Asks the time server again (done after every ad shown).
    void RefreshAdTime();
    const Engine::AdPtr& InterstitialAd() const { return interstitialAd; }
    const Engine::AdPtr& RewardedAd() const { return rewardedAd; }
    // The rewarded ad being shown has earned its reward (until it closes).
    bool IsRewarded() const { return isRewarded; }

    // Ball skins and the sticker draw's chances (BallSkin.cpp).
    // Puts skin _index on the ball (picture, clips) and its backdrop on the field.
    void ChoiceCustom(int _index);
    // Lays the skin's clips over the ball's state machine; without a hit clip the machine's own stays.
    static void SetCurrentAnimation(Engine::Animator& animator,
                                    std::shared_ptr<const Engine::AnimationClip> animClip_Idle,
                                    std::shared_ptr<const Engine::AnimationClip> animClip_Hit);
    // Reads the three chances from the settings (the defaults when absent).
    void LoadStikerChances();
    float UniquePoint() const { return uniquePoint; }
    float RarePoint() const { return rarePoint; }
    float Plus_UniquePoint() const { return plus_UniquePoint; }

    static void SetAlpha(Engine::SpriteRenderer& _sprite, float _alpha);
    static void SetAlpha(Engine::UiImage& _image, float _alpha);

    // Accessors.
    float Game_PlayTime() const { return game_PlayTime; }
    int CurrentModeLevel() const { return currentModeLevel; }
    // A run started at a given level (StartRunAt) and tests that arrange one set it directly.
    void SetCurrentModeLevel(int _level) { currentModeLevel = _level; }
    // The changing board's next entry of a change list of _listSize words:
    // the first three in turn. Moves the count on.
    int NextChangeIndex(int _listSize);
    // An icon of a large batch reached the counter; the last one gives the
    // menu back and writes the wallet.
    void BatchIconLanded(int _value);
    int GetIce_Count() const { return getIce_Count; }
    const std::string& Language() const { return language; }
    bool IsKorean() const { return language == Defines::KOR; }

    const SyncPlayerPtr& SyncPlayerData() const { return syncPlayerData; }
    // A copy: numbers are a snapshot, lists and arrays are shared with the live record.
    AnsyncPlayer AnsyncPlayerData() const { return ansyncPlayerData; }
    const std::vector<TopicData>& Topics() const { return topic; }
    const std::vector<ModeData>& ModeDatas() const { return modeDatas; }
    const std::vector<BallData>& BallDatas() const { return ballDatas; }
    // The customise window's button for ball skin _index, made the first time the window shows it.
    void SetBallButton(int _index, Engine::Node* _button);
    const TutorialDataPtr& GetTutorialData() const { return tutorialData; }
    const std::vector<Engine::SpritePtr>& Sprites() const { return sprites; }
    const std::vector<Engine::AudioClipPtr>& Audios() const { return audios; }
    const std::vector<Engine::AudioClipPtr>& QuizAudios() const { return quizAudios; }
    const std::vector<Engine::AudioClipPtr>& SentenceAudios() const { return sentenceAudios; }
    const std::vector<WordData>& ChangeData() const { return changeData; }
    // Up to three words of the topic that no board of the level shows (the changing board's list).
    std::vector<WordData> SpareWords() const;
    const std::vector<WordData>& QestionDatas() const { return qestionDatas; }
    WordData AnswerData() const { return answerData; }

    // Pop-ups: at most one is open; throws and further pop-ups wait while it is.
    // The pop-up host (PopUpWindow) opens and closes every pop-up through
    // these two. OpenPopUp is false (and changes nothing) when one is open already.
    bool OpenPopUp();
    void ClosePopUp();
    // A panel over everything (the parental gate, the parents' page, a house
    // ad card) holds throws and pop-ups while it is up, and on closing puts
    // the pop-up state back as it found it. OpenOverlay hands back that state.
    bool OpenOverlay();
    void CloseOverlay(bool _popUpWasOpen);

    // The throw, as the field judges it. A new throw has touched no rim yet.
    void NewThrow();
    // The ball touched a rim (of a second-row board: a first-row basket of this throw is wrong).
    void RimTouched(bool _secondRow);
    // A basket in a board that is not the answer.
    void WrongBasket();
    // A clean right basket starts burning mode.
    void StartBurningMode();
    // The quit question's yes during a run: the run ends as if the hearts ran
    // out and goes back to the menu without a result.
    void AskBackMenu();
    // The tutorial's last step holds item pop-ups back until its reward notice.
    void SetTutorialGift(bool _on) { isTutorialGift = _on; }

    // Test arrangement: tests, benchmarks and the play-measure tool set up a
    // scene with these; the game itself never calls them.
    void ArrangeLoading(bool _on) { isLoading = _on; }
    void ArrangeLevelEnd(bool _on) { isLevelEnd = _on; }
    void ArrangeQuizMode(bool _on) { isQuizMode = _on; }
    void ArrangeBurningMode(bool _on) { isBurningMode = _on; }
    void ArrangeHP(int _hp) { hp = _hp; }
    void ArrangeChanageCount(int _count) { chanageCount = _count; }
    void ArrangeWrongCount(int _count) { wrongCount = _count; }
    void ArrangeChangeData(std::vector<WordData> _words) { changeData = std::move(_words); }
    void ArrangeWordData_Prioritys(std::vector<std::vector<WordData>> _groups) {
        wordData_Prioritys = std::move(_groups);
    }
    // Starts a board movement that the next level's set-up stops, as the game's own.
    void ArrangeBoardMove(Engine::Sequence _move) { boardMoves.push_back(StartSequence(std::move(_move))); }

    // The save-file cipher, built once from the settings.
    const Engine::Crypto::SaveCipher* rijAlg() const { return cipher.get(); }
    // Word-choice and level state, read by the field and by tests.
    int GetAnswerIndex() const { return AnswerIndex; }
    int GetQuizLevel1() const { return QuizLevel1; }
    int GetQuizLevel2() const { return QuizLevel2; }
    bool IsFail() const { return isFail; }
    bool IsDropEnd() const { return isDropEnd; }
    // The level's board count, movement and speed from the current mode's table.
    int LevelBoardCount() const;
    int LevelMoveType() const;
    float LevelVelocity() const;

    // How many times Init has run (once per app start).
    int InitCount() const { return initCount; }

private:
    float uniquePoint = 0.05f;
    float rarePoint = 0.30f;
    float plus_UniquePoint = 0.05f;
    Engine::AdPtr interstitialAd;
    Engine::AdPtr rewardedAd;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    bool isRewarded = false;

    float game_PlayTime = 0;
    int currentModeLevel = 0;
    int getIce_Count = 0;
    std::string language;
    int AnswerIndex = 0;
    int AdditoryAnswerIndex = 0;
    int QuizLevel1 = 0;
    int QuizLevel2 = 0;

    bool isFail = false;
    bool isDropEnd = false;
    bool isQuit = false;
    bool isUpdateGiftTime = false;
    bool isUpdateShareTime = false;
    bool isTutorialGame = false;
    // A time-keeping pass has run: the countdowns have been counting in play since.
    bool isTimeKept = false;
    // A time-keeping pass waits for the server's answer.
    bool isAskingTime = false;

    SyncPlayerPtr syncPlayerData = std::make_shared<SyncPlayer>();
    AnsyncPlayer ansyncPlayerData;
    std::vector<TopicData> topic;
    std::vector<ModeData> modeDatas;
    std::vector<BallData> ballDatas;
    TutorialDataPtr tutorialData;
    std::vector<Engine::SpritePtr> sprites;
    std::vector<Engine::AudioClipPtr> audios;
    std::vector<Engine::AudioClipPtr> quizAudios;      // the riddles of the current topic, by word
    std::vector<Engine::AudioClipPtr> sentenceAudios;  // its sentences, by word
    std::vector<WordData> changeData;
    std::vector<WordData> qestionDatas;
    WordData answerData;

    int initCount = 0;
    std::unique_ptr<WordRecord> wordRecord;
    // The level being played counts for the word record; a throw of it has ended.
    bool levelNoted = false;
    bool levelThrown = false;
    // The level counts once its first throw has ended: its topic, word and day.
    bool levelPending = false;
    std::string pendingTopic;
    std::string pendingWord;
    std::string pendingDay;
    // The run being played is counted (until back at the menu).
    bool runNoted = false;
    void LoadWordRecord();
    // Mirror-key changes not yet on disk: they follow the next wallet write.
    int pendingIceCreamMirror = 0;
    std::vector<std::string> failingSaves;
    SaveTrouble::Cause saveTroublePending = SaveTrouble::Cause::None;
    bool saveTroubleTold = false;
    int pendingRubyMirror = 0;
    std::unique_ptr<Engine::Crypto::SaveCipher> cipher;
    std::unique_ptr<PlayerManager> ownedPlayerManager;

    void BuildCipher();
    Engine::Sequence WaitNetworkTime(std::shared_ptr<NtpResult> _answer);
    Engine::Sequence CreditOutsideTime(NtpResultPtr _now);
    void SetGiftButtonReacts(bool _on);
    Engine::Sequence KeepAdTime();
    bool CoolDownOver(const char* _key) const;
    std::unique_ptr<AdClock> adClock;
    int adTimeAsks = 0;
    void ReadPlayerRecords();
    // The balance and its counter, without the mirror key.
    void CountIceCream(int _amount);
};

}  // namespace Tavrino
