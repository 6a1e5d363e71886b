#pragma once
// The play field's backdrop, drawn by the field camera behind every sprite.
// It follows the chosen ball skin and turns the play screen's texts light on
// the dark backdrops. Children by position: 0 the backdrop picture, 1 the
// rainbow decoration.
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace Engine {
class Node;
class UiImage;
}  // namespace Engine

namespace Tavrino {

class GameManager;

class Background : public Engine::Behaviour {
public:
    void Awake() override;

    // Shows the backdrop of ball skin _index and sets the play texts' colours to match.
    void SetBackground(int _index);
    // The skins whose backdrops are dark enough to need the light texts.
    static bool HasNightBackdrop(int _index);

    GameManager* GameMgr = nullptr;
    Engine::UiImage* BG_Image = nullptr;
    Engine::Node* Rainbow = nullptr;
    Engine::Node* Obj_Particle = nullptr;
    std::vector<Engine::SpritePtr> BG_Sprites;
    // The light text colour of dark backdrops.
    Engine::Color NightColor{0.2f, 1.0f, 1.0f, 0.9f};
};

}  // namespace Tavrino
