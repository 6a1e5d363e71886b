#include "ui/ScrollBar.h"

#include "platform/Node.h"

namespace Tavrino {

void ScrollBar::SetValue(float _value) {
    value = _value < 0 ? 0 : (_value > 1 ? 1 : _value);
    // The bar sits on its page beside the page's content.
    Engine::Node* page = gameObject() ? gameObject()->Parent() : nullptr;
    if (!page) return;
    page->Part("Content").localPosition.Change([&](auto& v_) { v_.y = (1 - value) * overflow; });
}

}  // namespace Tavrino
