/*
 * Writes a label's Korean or English wording once, on Awake, with both strings supplied by the
 * layout's JSON.
 */
#include "ui/LocalText.h"

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "platform/Layout.h"
#include "platform/Node.h"
#include "platform/ui/Ui.h"

namespace Tavrino {

void LocalText::Awake() {
    auto* label = node().GetComponent<Engine::Text>();
    if (!label) return;
    label->text = GameManager::Inst()->IsKorean() ? ko : en;
}

void RegisterLocalText() {
    Engine::LayoutLoader::Register(
        "LocalText", [](Engine::Node& n, const nlohmann::json& j, Engine::LayoutLoader&) -> Engine::Component* {
            auto* t = n.AddComponent<LocalText>();
            // A key missing from the JSON object gives an empty string, so that language would
            // show a blank label.
            t->ko = j.value("ko", std::string());
            t->en = j.value("en", std::string());
            return t;
        });
}

}  // namespace Tavrino
