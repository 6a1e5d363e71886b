#pragma once
// Base of scene components that must exist once. The first one created is
// the instance; a later one destroys its whole object. T names itself with a
// static `TypeName`, used for the object created on first use.
#include <string>

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/World.h"

namespace Tavrino {

template <typename T>
class MonoSingleton : public Engine::Behaviour {
public:
    static T* Inst() {
        if (instance) return instance;
        auto& world = Engine::World::Current();
        if (T* found = world.FindObjectOfType<T>()) {
            instance = found;
            return instance;
        }
        Engine::Node* node = world.CreateNode(std::string(T::TypeName) + "_Single");
        node->DontDestroyOnLoad();
        // Adding the component wakes it, which stores it as the instance.
        T* created = node->AddComponent<T>();
        if (!instance) instance = created;
        return instance;
    }
    static bool IsNull() { return instance == nullptr; }

    void Awake() override {
        if (instance && instance != this) {
            node().Destroy();
            return;
        }
        instance = static_cast<T*>(this);
        node().DontDestroyOnLoad();
        DoAwake();
    }

    void OnDestroy() override {
        // Cleared whichever object goes; the next Inst() searches again.
        if (instance) instance = nullptr;
    }

    virtual void DoAwake() {}

private:
    static inline T* instance = nullptr;
};

}  // namespace Tavrino
