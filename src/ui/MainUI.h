#pragma once
// The root of the screen interface (the canvas tagged "Main_UI"). It finds the
// permanent heads-up elements and every window by child position, switches
// between menu and play, bursts and refills the hearts, runs the level line's
// colour cycle and offers pause and back.
#include <array>
#include <optional>
#include <string>

#include "core/Defines.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace Engine {
class Camera;
class Canvas;
class Node;
class RectTransform;
class Text;
}  // namespace Engine

namespace Tavrino {

class GameManager;
class MainWindow;
class ModeWindow;
class PopUpWindow;
class TopicWindow;
class CustomizeWindow;
class GetStikerWindow;
class IceCreamStoreWindow;
class TutorialWindow;
using ReadOnlys::Defines;

class MainUI : public Engine::Behaviour {
public:
    void Awake() override;

    // Menu or play.
    void SetActiveMainWindow(bool _bool);
    // On the menu, the topic and mode line stays under the resting ball and
    // its shadow on every window shape (a narrow window brings them closer).
    void Update() override;
    void PlaceMenuLine();
    // Canvas units kept between the ball's shadow and the line.
    static constexpr float MENU_LINE_GAP = 50.0f;
    void SetEnableMainWnd(bool _bool, bool isUpdate, bool isGetItem);

    // An empty shadow writes _str to both labels.
    void SetQrestionText(const std::string& _str, const std::string& _strShadow);
    // No shadow at all writes _str to both; an empty shadow is written as it is.
    void SetLevelText(const std::string& _str, const std::optional<std::string>& _strShadow = std::nullopt);
    void SetRubyNumber(int _int);
    void SetIceCreamNumber(int _int);
    void SetColorPlayGameFonts(Engine::Color _color, Engine::Color _colorQuestion);
    // Outline colour of the prompt for its letters and filled-in words.
    static constexpr Engine::Color PROMPT_DARK_OUTLINE{0.12f, 0.08f, 0.06f, 1};
    static float RelativeLuminance(Engine::Color _c);

    // Bursts the heart at the index; a negative index does nothing.
    void HeartBoomStart(int _index);
    // Shows all five hearts once no burst is running (started by the caller).
    Engine::Sequence InitHearts();
    // The level line's endless colour cycle (started by the caller). A newer
    // cycle ends the older one, so only one writes the colour at a time.
    Engine::Sequence StartNeonsign();

    void PauseButton();
    void BackButtonClick();

    // The sharing reward (MainUIShare.cpp): once every five hours a share of
    // the game, behind the grown-up check, pays 100 ice cream a second later.
    static constexpr double SHARE_COOL_DOWN_SECONDS = 18000.0;
    static constexpr int SHARE_REWARD_ICE_CREAM = 100;
    void ShareButton();
    void ShareToFacebook(const std::string& linkParameter, const std::string& nameParameter,
                         const std::string& captionParameter, const std::string& descriptionParameter,
                         const std::string& pictureParameter, const std::string& redirectParameter);
    Engine::Sequence SharedReword();
    // The dialog address of a share (the six parameters escaped).
    std::string ShareAddress(const std::string& _link, const std::string& _name, const std::string& _caption,
                             const std::string& _description, const std::string& _picture,
                             const std::string& _redirect) const;
    // UTF-8 percent-encoding: every byte but letters, digits and "-._~".
    static std::string EscapeUrl(const std::string& _text);

    // The quiz's Korean hint (MainUIQuizHint.cpp): in Korean a quiz level offers
    // the riddle's Korean text behind a button, for a child who cannot read the
    // English yet; the English riddle stays the question. An empty text hides
    // the button and the text.
    void SetQuizHint(const std::string& _korean);
    void ShowQuizHint();  // the button: reveals the Korean text
    bool QuizHintOffered() const;
    bool QuizHintShown() const;
    Engine::Node* QuizHintButton() const;

    // The window node at a child position of the interface.
    Engine::Node* Child(Defines::UI_Childs _child) const;
    static const char* ChildName(Defines::UI_Childs _child);

    std::string FACEBOOK_APP_ID;
    std::string FACEBOOK_URL;
    std::array<Engine::Node*, 5> Heart{};
    Engine::Node* PlaySoundBtn = nullptr;
    Engine::Node* Ruby = nullptr;
    Engine::Node* Icecream = nullptr;
    MainWindow* MainWnd = nullptr;
    ModeWindow* ModeWnd = nullptr;
    TopicWindow* TopicWnd = nullptr;
    CustomizeWindow* CustomWnd = nullptr;
    GetStikerWindow* GetStikerWnd = nullptr;
    IceCreamStoreWindow* IceCreamStoreWnd = nullptr;
    PopUpWindow* PopUpWnd = nullptr;
    TutorialWindow* TutorialWnd = nullptr;
    Engine::Camera* UI_Camera = nullptr;
    bool UseModeWindow = false;
    bool UseTopicWindow = false;
    bool UseCustomWindow = false;
    bool UseStikerWindow = false;
    bool UseIceCreamStoreWindow = false;
    GameManager* GameMgr = nullptr;
    Engine::Node* Helth = nullptr;
    Engine::Text* QrestionText = nullptr;
    Engine::Text* QrestionTextShadow = nullptr;
    Engine::Node* QuizHint = nullptr;  // under the prompt: 0 the button, 1 the Korean text
    Engine::Text* QuizHintText = nullptr;
    Engine::Text* LevelText = nullptr;
    Engine::Text* LevelTextShadow = nullptr;
    Engine::Text* RubyNumber = nullptr;
    Engine::Text* IceCreamNumber = nullptr;
    bool isHeartBoomEnd = true;

    // Level line placement on the menu and during play.
    static constexpr Engine::Vec2 LEVEL_TEXT_MENU_POS{0, -870};
    static constexpr Engine::Vec2 LEVEL_TEXT_PLAY_POS{0, 730};
    static constexpr float HEART_IDLE_TIME = 6.0f;
    static constexpr float HEART_BOOM_SCALE_TIME = 0.2f;
    static constexpr float HEART_BOOM_END_TIME = 0.6f;
    // Edges that the play texts get in the shade opposite to their colour.
    static constexpr float PROMPT_EDGE_WIDTH = 4.0f;
    static constexpr float COUNTER_EDGE_WIDTH = 3.0f;

private:
    void FitPromptOutline();
    Engine::Sequence HeartIdle();
    Engine::Sequence SetHeartBoomScale(int _index);
    Engine::Sequence HeartBoomEnd(int _index);
    bool HeartBooming(int _index) const;

    int neonGeneration = 0;
    // Looked up once: the menu places the level line every frame.
    Engine::Node* levelLine = nullptr;
    Engine::RectTransform* levelLineRect = nullptr;
    Engine::Canvas* ownCanvas = nullptr;
};

}  // namespace Tavrino
