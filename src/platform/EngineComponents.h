#pragma once
namespace Engine {
// Registers the engine's component types for layout files.
void RegisterEngineComponents();
}  // namespace Engine
