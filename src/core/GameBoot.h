#pragma once
// Wires the game into the engine: component types for the layout files, the
// two scenes by build index, and the start scene.
namespace Engine {
class World;
}

namespace Tavrino {

// Registers every engine and game component type (safe to call again).
void RegisterGameComponents();
// Registers the scenes and loads the start scene, which creates the controller.
void StartGame(Engine::World& _world);

}  // namespace Tavrino
