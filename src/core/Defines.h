/*
 * Supplies the fixed values that the rest of the game shares: numbered choices, tuning numbers,
 * display texts and the keys used to find resources. Nothing here holds state, so the values mean
 * something only through the code that reads them. GameBoot registers the scenes in the order of
 * Scene, GameManager builds resource names by joining prefixes with a topic name or skin number,
 * and ToInt turns an enumerator into the plain number that indexes and saved choices use. Several
 * values depend on each other or on data outside, so a change here often needs a matching one
 * elsewhere.
 */
#pragma once
// Game-wide enumerations, constants, texts and resource paths.
// Constants used by a single screen or object live here too, grouped by owner.
#include <cstdint>

namespace Tavrino::ReadOnlys {

// Works as a named scope and is not meant to carry data. Static constexpr members are implicitly
// inline since C++17, so the header can be included in many sources without a separate definition.
// The enums are scoped and don't convert to int by themselves, hence ToInt.
struct Defines {
    // Each value is a build index: StartGame lists the scenes in this order, and
    // GameManager::WaitSceneLoad compares the active index with Play before it runs Init.
    enum class Scene : int32_t { Logo = 0, Play = 1 };
    // The value doubles as an index. ParsingData reads one mode table for each number from 0 up to
    // MODE_TYPE_COUNT, so values must stay contiguous and a new mode needs that count raised too.
    enum class ModeType : int32_t { Practice = 0, Challenge = 1, Hard = 2 };
    enum class MoveType : int32_t {
        Stop = 0,
        UpDown = 1,
        Left = 2,
        Right = 3,
        Clockwise = 4,
        ErClockwise = 5,
        Multi_Horizontal = 6
    };
    enum class Tutorial : int32_t {
        Mode = 0,
        Topic = 1,
        Stiker = 2,
        Gift = 3,
        Ruby = 4,
        IceCream = 5,
        StartGame = 6,
        Play = 7,
        Control = 8,
        Burrning = 9,
        GetIceCream = 10,
        HP = 11,
        End = 12
    };
    // MainUI::ChildName turns a value into the name of a child node, as GameManager::Init does to
    // find the main window. The number 15 is not assigned, so a loop from 0 to 18 would meet a
    // value without an enumerator.
    enum class UI_Childs : int32_t {
        Sound = 0,
        Ruby = 1,
        Icecream = 2,
        Helth = 3,
        QrestionText = 4,
        MainWindow = 5,
        LevelText = 6,
        RubyNunber = 7,
        IcecreamNumber = 8,
        Pause = 9,
        Back = 10,
        ModeWindow = 11,
        TopicWindow = 12,
        CustomWindow = 13,
        GetStikerWindow = 14,
        IcecreamStoreWindow = 16,
        TutorialWindow = 17,
        PopUpWindow = 18
    };
    enum class UI_PopUp_Childs : int32_t {
        Option = 0,
        Quit = 1,
        GetItem = 2,
        Result = 3,
        ResultFailed = 4,
        Notice = 5
    };
    // Numbered differently from UI_PopUp_Childs, so a cast between the two picks the wrong window:
    // GetItem is 1 here and 2 there, and quitting is 3 here and 1 there.
    enum class PopUpType : int32_t { Option = 0, GetItem = 1, GameClear = 2, GameQuit = 3 };
    enum class NoticeType : int32_t { Happy = 0, Sad = 1 };
    // The number 4 is not assigned, so these values can't be walked as a plain range.
    enum class PopUpItemType : int32_t {
        Default = 0,
        Ball = 1,
        IceCream = 2,
        CustomRuby = 3,
        Topic = 5,
        RewardRuby = 6
    };
    // Shares its name with the field class Tavrino::GetItem. Qualified as Defines::GetItem the two
    // stay apart, as in the parameter of GameManager::GetItemAction.
    enum class GetItem : int32_t { Borad_IceCream = 0, Gift_IceCream = 1 };
    enum class IncreaseType : int32_t { Minus = 0, Plus = 1 };
    enum class BallType : int32_t { Normal = 0, Rare = 1, Unique = 2 };
    enum class EffectSound : int32_t {
        Bounce = 0,
        ButtonClick = 1,
        CleanShoot = 2,
        Fail = 3,
        GetStiker = 4,
        Icecream = 5,
        Shoot = 6,
        Success = 7,
        GetItem = 8,
        Logo = 9,
        Result = 10
    };
    enum class EffectAudioType : int32_t { First = 0, Second = 1, Third = 2 };
    // Default is neither on nor off. GameManager::Init passes Off when a saved sound switch is
    // set, and makes no call otherwise.
    enum class VolumeType : int32_t { Default = 0, On = 1, Off = 2 };
    // On is 0 and Off is 1, the reverse of a bool, so a true cast to this type would mean Off.
    enum class FadeType : int32_t { On = 0, Off = 1 };
    // The value is the amount itself and not a position: ToInt(StoreIceCream::x300) gives 300, so
    // these can't index an array of four.
    enum class StoreIceCream : int32_t { x50 = 50, x300 = 300, x600 = 600, x1200 = 1200 };
    enum class BackgroundType : int32_t { Flower = 0, Star = 1, Fall = 2, Winter = 3 };
    // Runs in the same order as BackgroundType, shifted by 44: Fall is 46 here and 46 - 44 = 2
    // there. Inserting a value in one enum without the other breaks that match.
    enum class UniqueBallType : int32_t { Flower = 44, Star = 45, Fall = 46, Winter = 47 };
    // Two separate ranges, 20 to 26 and 44 to 47, so a test for membership can't be a single
    // comparison of bounds. The second range has the same numbers as UniqueBallType.
    enum class OldBGBall : int32_t {
        Ball20 = 20,
        Ball21 = 21,
        Ball22 = 22,
        Ball23 = 23,
        Ball24 = 24,
        Ball25 = 25,
        Ball26 = 26,
        Ball44 = 44,
        Ball45 = 45,
        Ball46 = 46,
        Ball47 = 47
    };
    // The ansync record is the wallet with the ice cream and ruby balances; the sync record keeps
    // choices such as mode, topic, skin and sound switches. GameManager::ReadPlayerRecords reads
    // the wallet first, which is the opposite of this numbering.
    enum class PlayerDataType : int32_t { sync = 0, ansync = 1 };

    // Game-wide numbers.
    static constexpr int MAX_HP = 5;
    // Bounds the loop in GameManager::ParsingData and must equal the number of ModeType values.
    // Set too low, the last mode would have no entry in modeDatas.
    static constexpr int MODE_TYPE_COUNT = 3;
    static constexpr int MODE_MAX_LEVEL = 20;
    static constexpr int TOPIC_COUNT = 20;
    static constexpr int MAX_BOARD = 6;
    static constexpr int QUIZ_BOARD = 2;
    // Lies outside the 0-based level numbers, so it can't be mistaken for a real level. It must
    // not be used as an index.
    static constexpr int QUIZ_MODE_LEVEL = -1;
    static constexpr int BOARD_SECOND_LINE_CRITERIA = 2;
    static constexpr int GET_GIFT_BUTTON_INDEX = 4;
    static constexpr int GIFT_ICECREAM = 100;
    // Equal to GIFT_ICECREAM in value but a separate constant: changing one leaves the other as it
    // is.
    static constexpr int GET_ITEM_NEED_ICECREAM = 100;
    static constexpr int BURRNIG_ICECREAM_BOUNUS = 2;
    static constexpr int BOUNUS_ICECREAM_MAX_CHALLENGE = 10;
    static constexpr int BOUNUS_ICECREAM_MAX_HARD = 20;
    static constexpr int BOUNUS_ICECREAM_RATE = 4;
    // In seconds: 18000 / 3600 gives the five hours between two gifts.
    static constexpr float GIFT_TIME = 18000.0f;
    static constexpr float TUTORIAL_TEXT_FADE_TIME = 0.5f;
    static constexpr int MAX_YEAR = 9999;

    // Ball flight (field/Ball).
    static constexpr float BALL_SET_POSTION_Y = -3.5f;
    static constexpr float BALL_INIT_POS0 = 0.0f;
    static constexpr float BALL_INIT_POS1 = 0.7f;
    static constexpr float BALL_INIT_POS2 = 1.3f;
    static constexpr float BALL_INIT_POS3 = 1.9f;
    static constexpr int BALL_MONO_SORTING_ODER = 4;
    static constexpr int BALL_DROP_SORTING_ODER = 1;
    static constexpr float BALL_GRAVITY_SCALE = 4.0f;
    static constexpr float BALL_SHOOTING_POWER = 1260.0f;
    static constexpr float BALL_CTRL_CORRENCT_PERCENT_X = 0.32f;
    static constexpr int BALL_ROT_POWER_RAND_RANGE = 400;
    static constexpr float BALL_DROP_START = 2.9f;
    static constexpr float BALL_DROP_SCALE_REDUC_DIST = 2.61f;
    static constexpr float BALL_DROP_END = -3.0f;
    static constexpr float BALL_SCALE_REDUC_PERCENT = 0.567f;
    static constexpr float BALL_DRAG_MAX_DIST_PERCENT = 0.3f;
    static constexpr float BALL_CTRL_WAIT_TIME = 0.8f;
    static constexpr float BALL_CTRL_MAX_DEGREE = 90.0f;

    // Board movements (field/Board).
    static constexpr float ACT_VELOCITY_CORRECTION_PERCENT = 0.33f;
    // Matches kFieldHalfWidth in GameManager::FitToScreen, which keeps this half width in view so
    // that a sliding board wraps out of sight. On a 9:16 screen that makes the camera's half
    // height 4.5 / 0.5625 = 8. Raise both values together, or boards wrap where the player can see
    // them.
    static constexpr float BOARD_HOR_ACT_END_POS_X = 4.5f;
    // Twice BOARD_HOR_ACT_END_POS_X, the distance from -4.5 to 4.5, so it has to follow when that
    // end moves.
    static constexpr float BOARD_HOR_ACT_SET_POS_X = 9.0f;
    static constexpr float BOARD_REV_HOR_ACT_END_POS_X = 1.5f;
    // By value this end lies 1.5 below BOARD_ACT_DOWN_END_POS_Y, so the names don't tell which of
    // the two is the smaller bound.
    static constexpr float BOARD_ACT_UP_END_POS_Y = -0.45f;
    static constexpr float BOARD_ACT_DOWN_END_POS_Y = 1.05f;
    static constexpr float BOARD_ROT_ACT_CENTER_POS_Y = -0.2f;
    static constexpr float BOARD_ROT_ACT_DIS_VELOCITY = 0.4f;
    static constexpr float BOARD_ROT_ACT_DIS_POS_Y = 0.05f;
    static constexpr float BOARD_ROT_ACT_ELLIPSE_CRITERIA_PERCENT = 1.33f;

    // Save files (named by record type).
    static constexpr const char* SYNC_PLAYER_FILE_PATH = "Sync_Player.bin";
    // The wallet's file. GameManager also passes both names to NoteSaveResult to tell which record
    // failed to save.
    static constexpr const char* ANSYNC_PLAYER_FILE_PATH = "Ansync_Player.bin";

    // Names and texts.
    static constexpr const char* KOR = "Korean";
    static constexpr const char* TEXT_BALL = "Ball";
    static constexpr const char* TEXT_BOARD = "Board";
    static constexpr const char* TEXT_LEVEL = "LEVEL ( ";
    static constexpr const char* TEXT_QUIZ = "QUIZ";
    static constexpr const char* TEXT_QUIZ_TIME = "QUIZ TIME !\n";
    static constexpr const char* BALL_NAME_PATH = "Ball_";
    // Goes after the skin number: AssignBallPictures looks for BALL_NAME_PATH + "12" + this, so
    // skin 12 needs a frame named exactly "Ball_12_0_0". A missing name stops the matching for the
    // skins after it as well.
    static constexpr const char* BALL_NAME_INDEX_PATH = "_0_0";
    static constexpr const char* TAG_MAIN_CAMERA = "MainCamera";
    static constexpr const char* TAG_UI_CAMERA = "UI_Camera";
    // GameManager::Init finds the interface by this tag once the play scene is active. Without a
    // match it skips the gift button and the ice cream and ruby counters.
    static constexpr const char* TAG_MAIN_UI = "Main_UI";
    static constexpr const char* TAG_FLY_GIFT = "FlyGift";
    static constexpr const char* OBJECT_BALL_SHADOW_PATH = "Object/Ball_Shadow";

    // Animation parameters and states.
    static constexpr const char* ANI_STR_PARAM_IDLE = "isIdle";
    static constexpr const char* ANI_STR_PARAM_SUCCESS = "isSuccess";
    static constexpr const char* ANI_STR_PARAM_FAIL = "isFail";
    static constexpr const char* ANI_STR_PARAM_BURNING = "isBurning";
    static constexpr const char* ANI_STR_PARAM_HIT = "isHit";
    static constexpr const char* ANI_STR_PARAM_OPENTIME = "isOpenTime";
    static constexpr const char* ANI_STR_PARAM_CHOICE = "isChoice";
    static constexpr const char* ANI_STR_PARAM_BOOM = "isBoom";
    static constexpr const char* BALL_ANI_IDLE_NAME = "Ball_Idle";
    static constexpr const char* BALL_ANI_HIT_NAME = "Ball_Hit";

    // Resource store paths.
    static constexpr const char* OBJECT_LOGO_PATH = "Object/Logo";
    // Created in GameManager::DoAwake while the logo shows, kept across the scene change and left
    // inactive until Init; the mascot and the ball are handled alike.
    static constexpr const char* OBJECT_BACKGROUND_PATH = "Object/Background";
    static constexpr const char* OBJECT_TAVRINO_PATH = "Object/Tavrino";
    static constexpr const char* OBJECT_BALL_PATH = "Object/Ball";
    static constexpr const char* OBJECT_FLYING_GIFT_PATH = "Object/FlyingGift";
    static constexpr const char* OBJECT_GETICECREAM_PATH = "Object/GetIceCreams";
    static constexpr const char* OBJECT_SOUNDMANAGER_PATH = "Object/SoundManager";
    static constexpr const char* OBJECT_VERSIONCHECK_PATH = "Object/VersionCheck";
    static constexpr const char* OBJECT_BOARD_PATH = "Object/Board";
    static constexpr const char* OBJECT_CUSTOMBALL_BTN_PATH = "Object/CustomBallButton";
    // The topic's Name is added straight after the slash, here and for the three topic sound
    // prefixes below, so a topic uses one folder name under all four.
    static constexpr const char* TOPIC_IMAGE_PATH = "Image/Topic/";
    static constexpr const char* TOPIC_SOUND_PATH = "Sound/Topic/";
    // The riddle of each word's quiz level and its Hard-mode sentence, read aloud.
    static constexpr const char* TOPIC_RIDDLE_SOUND_PATH = "Sound/Riddle/";
    static constexpr const char* TOPIC_SENTENCE_SOUND_PATH = "Sound/Sentence/";
    // One picture per skin, its frames in a row: "Image/Ball/Ball_12" (+ .sheet.json).
    static constexpr const char* BALL_SPITES_PATH = "Image/Ball/Ball_";
    static constexpr const char* BALL_ANI_PATH = "Animation/Ball_Ani/Ball_";
    static constexpr const char* EFFECT_SOUND_PATH = "Sound/EffectSound";
    static constexpr const char* BG_IMAGE_PATH = "Image/Background/BackgroundImage";
    static constexpr const char* BG_IMAGE_PATH_NEW = "Image/Background/Images/Ball_";
    static constexpr const char* BG_PARTICLE_TEXTURE_PATH = "Image/Background/ParticleTexture";

    // Messages of the pop-up windows (English / Korean).
    static constexpr const char* NORMAL_EN = "Normal";
    static constexpr const char* NORMAL_KOR = "축하해요! 노말";
    static constexpr const char* RARE_EN = "Good! Rare";
    static constexpr const char* RARE_KOR = "좋아요!! 레어";
    static constexpr const char* UNIQUE_EN = "Awesome! Unique";
    static constexpr const char* UNIQUE_KOR = "대박!!! 유니크";
    // The leading space separates it from a text put in front, such as NORMAL_EN.
    static constexpr const char* GET_BALL_EN = " Sticker get !";
    static constexpr const char* GET_BALL_KOR = " 스티커 획득!";
    static constexpr const char* SUCCESS_BUY_ICE_EN = "Succeeded exchange!\n";
    static constexpr const char* SUCCESS_BUY_ICE_KOR = "교환 성공!\n";
    static constexpr const char* ICECREAM_EN = " Ice-cream";
    static constexpr const char* ICECREAM_KOR = " 아이스크림";
    static constexpr const char* STIKER_RUBY_GET_EN = "You Already have sticker\nGet ruby + ";
    static constexpr const char* STIKER_RUBY_GET_KOR = "이미 획득한 스티커에요!\n루비 획득 + ";
    static constexpr const char* GET_TOPIC_EN = "\nTopic get !";
    static constexpr const char* GET_TOPIC_KOR = "\n\n토픽 획득!";
    // Ends in "+ " so that the amount can be added directly.
    static constexpr const char* RWARD_RUBY_GET_EN = "Get ruby + ";
    static constexpr const char* RWARD_RUBY_GET_KOR = "루비 획득 + ";
    static constexpr const char* REWARD_AD_INFO_EN = "Watch the video.\nGet Ruby!\n";
    static constexpr const char* REWARD_AD_INFO_KOR = "동영상 시청하면 루비!";

    // Mascot and backdrop (field/CharacterTavrino, field/Background).
    static constexpr float TAVRINO_HP_POS_Y = -2.5f;
    static constexpr float TAVRINO_HP_ACTION_END_POS_Y = -2.0f;
    static constexpr const char* OBJECT_PLAY_BUBBLE_PARTICLE_PATH = "Object/Play_Bubble_Particle";

    // Sticker draw and ball customisation (ui/GetStikerWindow, ui/CustomizeWindow).
    static constexpr const char* NOT_ENOUGH_ICE_EN = "Not enough ice-cream !";
    static constexpr const char* NOT_ENOUGH_ICE_KOR = "아이스크림이 부족해요!";
    static constexpr const char* NOT_ENOUGH_RUBY_EN = "Not enough rubies !";
    static constexpr const char* NOT_ENOUGH_RUBY_KOR = "루비가 부족해요!";
    static constexpr float UI_BALL_INTERVAL_SIZE_X = 316.6667f;
    static constexpr float UI_BALL_INTERVAL_SIZE_Y = 326.6667f;
    // Equals three rows of UI_BALL_INTERVAL_SIZE_Y: 3 x 326.6667 = 980. That is the room for
    // CUSTOM_WND_MIN_BALL_COUNT balls, 9 at 3 to a row, so a new row height or row length needs
    // this size worked out again.
    static constexpr float BASE_CUSTOM_WND_SCROLL_SIZE_Y = 980.0f;
    static constexpr int CUSTOM_WND_MIN_BALL_COUNT = 9;
    static constexpr int CUSTOM_WND_MIN_BALL_COUNT_ROW_LINE = 3;
    // These three limits don't size the skin list: GameManager takes that from the ball table and
    // loads one sheet per entry.
    static constexpr int BALL_NORMAL_MAX = 70;
    static constexpr int BALL_RARE_MAX = 40;
    static constexpr int BALL_UNIQUE_MAX = 44;
    static constexpr const char* CUSTOM_BUTTONS_PATH = "Image/CustomButtons";

    // Tutorial and ice-cream exchange texts.
    static constexpr const char* TUTORIAL_QUESTION_EN =
        "Do you want to play tutorials?\nReward : 100 IceCream\n(You can never do this again)";
    static constexpr const char* TUTORIAL_QUESTION_KOR =
        "튜토리얼을 하시겠습니까?\n보상 : 아이스크림 100개\n(튜토리얼은 다시 할 수 없습니다)";
    static constexpr const char* TUTORIAL_WELCOME_EN = "welcome!\nI'll explain the button\nbefore the game.";
    // The 100 is written out here, in the Korean text and in both tutorial questions, so a
    // different reward means editing all four.
    static constexpr const char* TUTORIAL_REWARD_EN = "Tutorial Complete Rewards\nIceCream\n+100";
    static constexpr const char* TUTORIAL_REWARD_KOR = "튜토리얼 완료 보상\n아이스크림\n+100";
    static constexpr const char* ICE_WND_INFO_EN = "You can exchange rubies for ice cream.";
    static constexpr const char* ICE_WND_INFO_KOR = "루비를 아이스 크림으로 교환할 수 있어요.";
    static constexpr const char* WANT_BUY_ICE_QESTION_EN = "Do you really\nwant to buy?";
    static constexpr const char* WANT_BUY_ICE_QESTION_KOR = "아이스 크림으로\n교환할까요?";

    // Data tables.
    static constexpr const char* CSV_TOPIC_PATH = "CSVData/TopicWords";
    static constexpr const char* CSV_SENTENCE_PATH = "CSVData/Sentence";
    static constexpr const char* CSV_QUIZ_PATH = "CSVData/QuizWords";
    static constexpr const char* CSV_BALL_PATH = "CSVData/BallData";
    // Only a folder, unlike its neighbours, so a file name has to be added.
    static constexpr const char* CSV_MODE_PATH = "CSVData/";
    // Read only while the wallet's playTutorial is false; later starts leave the tutorial data
    // empty.
    static constexpr const char* CSV_TUTORIAL_PATH = "CSVData/TutorialText";
};

// Index helper for the enumerations above.
template <typename E>
constexpr int32_t ToInt(E _value) {
    // No range check: an enumerator outside a table's size passes through unchanged, so callers
    // that index with it must check the bound themselves.
    return static_cast<int32_t>(_value);
}

}  // namespace Tavrino::ReadOnlys
