#pragma once
// Connects the physics world to the nodes: bodies and colliders as components,
// transforms synced around each step, reports delivered to behaviours.
namespace Engine {

class World;

class PhysicsSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem();
    void Step(World& _world, float _gameDt);
};

}  // namespace Engine
