#include "core/GameBoot.h"

#include "core/GameManager.h"
#include "platform/Animator.h"
#include "platform/EngineComponents.h"
#include "platform/Layout.h"
#include "platform/World.h"
#include "ui/Logo.h"

namespace Tavrino {

void RegisterGameComponents() {
    Engine::RegisterEngineComponents();
    Engine::RegisterAnimationComponents();
    Engine::LayoutLoader::RegisterType<GameManager>("GameManager");
    Engine::LayoutLoader::RegisterType<Logo>("Logo");
}

void StartGame(Engine::World& _world) {
    RegisterGameComponents();
    _world.SetScenes({"Scene/Logo", "Scene/Play"});
    _world.LoadScene(ReadOnlys::ToInt(ReadOnlys::Defines::Scene::Logo));
}

}  // namespace Tavrino
