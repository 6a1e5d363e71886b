/*
 * Stepping does nothing here: the world and the time are ignored.
 */
#include "platform/PhysicsSystem.h"

namespace Engine {

PhysicsSystem::PhysicsSystem() = default;
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::Step(World&, float) {}

}  // namespace Engine
