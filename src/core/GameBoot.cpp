/*
 * Prepares the engine for the game and opens the first scene. StartGame runs the steps in a fixed
 * order: component types, then the ad service, then the scene list, then the load of the logo
 * scene. Each step must be finished before the load, because the scene's layout needs the types by
 * name and the controller it creates uses the services as soon as it wakes.
 */
#include "core/GameBoot.h"

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "field/Background.h"
#include "field/Ball.h"
#include "field/Board.h"
#include "field/CharacterTavrino.h"
#include "field/FlyingGift.h"
#include "field/GetItem.h"
#include "field/Goal.h"
#include "field/Rim.h"
#include "platform/EngineComponents.h"
#include "platform/Layout.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "platform/animation/Animator.h"
#include "services/HouseAdCard.h"
#include "services/HouseAdClient.h"
#include "services/VersionCheck.h"
#include "sound/AudioChannel.h"
#include "sound/SoundManager.h"
#include "sound/SoundPlayButton.h"
#include "ui/CustomBallButton.h"
#include "ui/CustomizeWindow.h"
#include "ui/GetStikerWindow.h"
#include "ui/IceCreamStoreWindow.h"
#include "ui/LocalText.h"
#include "ui/Logo.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/ModeWindow.h"
#include "ui/ParentalGate.h"
#include "ui/ParentsPage.h"
#include "ui/PopUpWindow.h"
#include "ui/ScrollBar.h"
#include "ui/SelectTopicButton.h"
#include "ui/TopicWindow.h"
#include "ui/TutorialWindow.h"

namespace Tavrino {

// Ties each type name used in layout files to the class to create. InputManager is not among them:
// GameManager::Init adds it to its own node in code.
void RegisterGameComponents() {
    Engine::RegisterEngineComponents();
    // The string must match the name in the layouts exactly; renaming the class alone doesn't
    // change it.
    Engine::LayoutLoader::RegisterType<GameManager>("GameManager");
    Engine::LayoutLoader::RegisterType<Logo>("Logo");
    Engine::LayoutLoader::RegisterType<Ball>("Ball");
    Engine::LayoutLoader::RegisterType<Board>("Board");
    Engine::LayoutLoader::RegisterType<Goal>("Goal");
    Engine::LayoutLoader::RegisterType<Rim>("Rim");
    Engine::LayoutLoader::RegisterType<CharacterTavrino>("CharacterTavrino");
    Engine::LayoutLoader::RegisterType<Background>("Background");
    Engine::LayoutLoader::RegisterType<FlyingGift>("FlyingGift");
    Engine::LayoutLoader::RegisterType<GetItem>("GetItem");
    Engine::LayoutLoader::RegisterType<TutorialWindow>("TutorialWindow");
    Engine::LayoutLoader::RegisterType<IceCreamStoreWindow>("IceCreamStoreWindow");
    Engine::LayoutLoader::RegisterType<CustomizeWindow>("CustomizeWindow");
    Engine::LayoutLoader::RegisterType<CustomBallButton>("CustomBallButton");
    Engine::LayoutLoader::RegisterType<GetStikerWindow>("GetStikerWindow");
    // Animation, audio channel and local text types come from functions of their own, so their
    // names are not listed here.
    Engine::RegisterAnimationComponents();
    RegisterAudioChannel();
    RegisterLocalText();
    Engine::LayoutLoader::RegisterType<SoundManager>("SoundManager");
    Engine::LayoutLoader::RegisterType<SoundPlayButton>("SoundPlayButton");
    Engine::LayoutLoader::RegisterType<MainUI>("MainUI");
    Engine::LayoutLoader::RegisterType<MainWindow>("MainWindow");
    Engine::LayoutLoader::RegisterType<ModeWindow>("ModeWindow");
    Engine::LayoutLoader::RegisterType<TopicWindow>("TopicWindow");
    Engine::LayoutLoader::RegisterType<SelectTopicButton>("SelectTopicButton");
    Engine::LayoutLoader::RegisterType<PopUpWindow>("PopUpWindow");
    Engine::LayoutLoader::RegisterType<ParentalGate>("ParentalGate");
    Engine::LayoutLoader::RegisterType<ParentsPage>("ParentsPage");
    Engine::LayoutLoader::RegisterType<VersionCheck>("VersionCheck");
    Engine::LayoutLoader::RegisterType<HouseAdCard>("HouseAdCard");
    // Registered with its own factory because it takes a value from the layout.
    Engine::LayoutLoader::Register(
        "ScrollBar", [](Engine::Node& n, const nlohmann::json& j, Engine::LayoutLoader&) -> Engine::Component* {
            auto* s = n.AddComponent<ScrollBar>();
            // A layout without the key gives 0; a value that isn't a number makes the JSON library
            // throw.
            s->overflow = j.value("overflow", 0.0f);
            return s;
        });
}

void StartGame(Engine::World& _world) {
    RegisterGameComponents();
    // The game's own cards: no third-party ad code, nothing leaves the game.
    auto& services = Engine::Services::Get();
    // Keeps an ad client that was set before this call. It has to come before the scene load,
    // since GameManager::DoAwake starts advertising almost first.
    if (!services.ads) services.ads = std::make_shared<HouseAdClient>();
    // List position is the build index: "Scene/Logo" is 0 and "Scene/Play" is 1, as in
    // Defines::Scene. Reordering one without the other opens the wrong scene.
    _world.SetScenes({"Scene/Logo", "Scene/Play"});
    _world.LoadScene(ReadOnlys::ToInt(ReadOnlys::Defines::Scene::Logo));
}

}  // namespace Tavrino
