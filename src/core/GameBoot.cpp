#include "core/GameBoot.h"

#include "core/GameManager.h"
#include "platform/Animator.h"
#include "platform/EngineComponents.h"
#include "platform/Layout.h"
#include "platform/World.h"
#include "field/Ball.h"
#include "field/Board.h"
#include "field/Goal.h"
#include "field/Rim.h"
#include "ui/Logo.h"

namespace Tavrino {

void RegisterGameComponents() {
    Engine::RegisterEngineComponents();
    Engine::RegisterAnimationComponents();
    Engine::LayoutLoader::RegisterType<GameManager>("GameManager");
    Engine::LayoutLoader::RegisterType<Logo>("Logo");
    Engine::LayoutLoader::RegisterType<Ball>("Ball");
    Engine::LayoutLoader::RegisterType<Board>("Board");
    Engine::LayoutLoader::RegisterType<Goal>("Goal");
    Engine::LayoutLoader::RegisterType<Rim>("Rim");
}

void StartGame(Engine::World& _world) {
    RegisterGameComponents();
    _world.SetScenes({"Scene/Logo", "Scene/Play"});
    _world.LoadScene(ReadOnlys::ToInt(ReadOnlys::Defines::Scene::Logo));
}

}  // namespace Tavrino
