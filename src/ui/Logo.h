#pragma once
// The maker's logo screen: shown for two seconds, faded over one, then the
// play scene is loaded once the controller has finished loading.
#include "platform/Component.h"

namespace Engine {
class Node;
class UiImage;
}  // namespace Engine

namespace Tavrino {

class GameManager;

class Logo : public Engine::Behaviour {
public:
    static constexpr const char* UI_LOGO_PATH = "Object/UI_Logo";
    static constexpr const char* FADE_IMAGES[] = {"Title", "Mascot", "Ball", "Hoop", "Star1", "Star2", "Sparkles"};

    void Awake() override;
    static void SetAlpha(Engine::UiImage& _image, float _alpha);

    Engine::Node* LoadingUI = nullptr;
    GameManager* GameMgr = nullptr;

private:
    Engine::Sequence SceneLoad();
    Engine::Sequence Faid();
    void ApplyAlpha(float _alpha);
};

}  // namespace Tavrino
