#pragma once
// Fixed wording of a layout label in both languages: on creation it writes
// the Korean or the English text into the label on the same node.
#include <string>

#include "platform/Component.h"

namespace Tavrino {

class LocalText : public Engine::Component {
public:
    std::string ko;
    std::string en;
    void Awake() override;
};

// Registers "LocalText" as a layout component type.
void RegisterLocalText();

}  // namespace Tavrino
