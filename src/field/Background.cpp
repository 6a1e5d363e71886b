/*
 * Shows the backdrop that belongs to a ball skin and matches the play screen's text colours to it.
 * Awake gathers the nodes and the default sheet, which SetBackground relies on, so it has to run
 * first.
 */
#include "field/Background.h"

#include <string>

#include "core/GameManager.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "platform/files/Resources.h"
#include "platform/ui/Ui.h"
#include "ui/MainUI.h"

namespace Tavrino {
using ReadOnlys::Defines;

namespace {
// Ball skin indices, compared with the same index that SetBackground receives.
constexpr int NIGHT_BACKDROPS[] = {44, 46, 49, 50, 57, 60, 139, 143};
}  // namespace

void Background::Awake() {
    GameMgr = GameManager::Inst();
    BG_Image = node().Part("BG_Image").GetComponent<Engine::UiImage>();
    Rainbow = &node().Part("Rainbow");
    Obj_Particle = Engine::World::Current().Instantiate(Defines::OBJECT_PLAY_BUBBLE_PARTICLE_PATH);
    if (Obj_Particle) Obj_Particle->DontDestroyOnLoad();
    if (auto* res = Engine::Services::Get().resources) BG_Sprites = res->LoadSheet(Defines::BG_IMAGE_PATH);
    NightColor = {0.2f, 1.0f, 1.0f, 0.9f};
}

bool Background::HasNightBackdrop(int _index) {
    for (int n : NIGHT_BACKDROPS)
        if (n == _index) return true;
    return false;
}

// Switches the bubbles and the rainbow off on every change. A skin's own picture is loaded only if
// its data has isTakeBG set; an index out of range falls through to the first sprite of the
// default sheet.
void Background::SetBackground(int _index) {
    if (Obj_Particle) Obj_Particle->SetActive(false);
    if (Rainbow) Rainbow->SetActive(false);

    Engine::SpritePtr picture;
    const auto& balls = GameMgr->BallDatas();
    if (_index >= 0 && size_t(_index) < balls.size() && balls[size_t(_index)].isTakeBG)
        if (auto* res = Engine::Services::Get().resources)
            picture = res->LoadSprite(Defines::BG_IMAGE_PATH_NEW + std::to_string(_index));
    // A skin whose own picture is missing keeps the default backdrop rather than none.
    if (!picture && !BG_Sprites.empty()) picture = BG_Sprites.front();
    if (BG_Image && picture) BG_Image->sprite = picture;

    // The picture is already set by now, so a scene without the main UI still gets its backdrop.
    if (!GameMgr->Main_UI()) return;
    if (HasNightBackdrop(_index)) GameMgr->Main_UI()->SetColorPlayGameFonts(NightColor, {0, 0, 0, 0});
    else
        GameMgr->Main_UI()->SetColorPlayGameFonts(Engine::Color::Black(), Engine::Color::Black());
}

}  // namespace Tavrino
