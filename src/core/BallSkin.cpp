// Ball skins: putting the chosen skin on the ball and the field, and the
// sticker draw's chances from the build settings.
#include <cstdio>
#include <string>

#include "core/GameManager.h"
#include "core/TutorialState.h"
#include "field/Background.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/files/Resources.h"
#include "platform/files/Settings.h"
#include "platform/render/SpriteRenderer.h"

namespace Tavrino {

void GameManager::ChoiceCustom(int _index) {
    // A skin the table does not have (a damaged or foreign save) falls back to the starting ball.
    if (_index < 0 || size_t(_index) >= ballDatas.size()) _index = 0;
    if (ballDatas.empty()) return;
    const BallData& skin = ballDatas[size_t(_index)];

    Engine::Node* visual = ballNode ? &ballNode->Part("Sprite") : nullptr;
    if (visual) {
        if (auto* sprite = visual->GetComponent<Engine::SpriteRenderer>(); sprite && skin.Image)
            sprite->sprite = skin.Image;
        if (auto* animator = visual->GetComponent<Engine::Animator>()) {
            // One file per skin holds both of its clips.
            std::shared_ptr<const Engine::AnimationClip> idle, hit;
            try {
                const auto clips = Engine::Animator::LoadOverrides(*Engine::Services::Get().resources,
                                                                   Defines::BALL_ANI_PATH + std::to_string(_index));
                if (auto it = clips.find(Defines::BALL_ANI_IDLE_NAME); it != clips.end()) idle = it->second;
                if (skin.Ani_Hit)
                    if (auto it = clips.find(Defines::BALL_ANI_HIT_NAME); it != clips.end()) hit = it->second;
            } catch (const Engine::AnimationError& e) {
                std::fprintf(stderr, "wordshoot: ball %d keeps no animation: %s\n", _index, e.what());
            }
            SetCurrentAnimation(*animator, idle, hit);
        }
    }

    if (backGround) backGround->SetBackground(_index);
    // During the tutorial the look changes but the choice is not kept.
    if (TutorialOver(*this)) syncPlayerData->current_CustomBall = _index;
}

void GameManager::SetCurrentAnimation(Engine::Animator& animator,
                                      std::shared_ptr<const Engine::AnimationClip> animClip_Idle,
                                      std::shared_ptr<const Engine::AnimationClip> animClip_Hit) {
    std::map<std::string, std::shared_ptr<const Engine::AnimationClip>> layer;
    if (animClip_Hit) layer[Defines::BALL_ANI_HIT_NAME] = std::move(animClip_Hit);
    layer[Defines::BALL_ANI_IDLE_NAME] = std::move(animClip_Idle);
    animator.SetOverrides(std::move(layer));
}

void GameManager::LoadStikerChances() {
    const Engine::Settings* settings = Engine::Services::Get().settings;
    if (!settings) return;
    uniquePoint = float(settings->GetDouble("sticker.unique_point", 0.05));
    rarePoint = float(settings->GetDouble("sticker.rare_point", 0.30));
    plus_UniquePoint = float(settings->GetDouble("sticker.plus_unique_point", 0.05));
}

void GameManager::SetBallButton(int _index, Engine::Node* _button) {
    if (_index >= 0 && size_t(_index) < ballDatas.size()) ballDatas[size_t(_index)].UI_Object = _button;
}

}  // namespace Tavrino
