#include "ui/ScrollBar.h"

#include "platform/Node.h"

namespace Tavrino {

void ScrollBar::SetValue(float _value) {
    value = _value < 0 ? 0 : (_value > 1 ? 1 : _value);
    // The bar sits on the page's second child; the content is the first.
    Engine::Node* page = gameObject() ? gameObject()->Parent() : nullptr;
    if (!page || !page->GetChild(0)) return;
    page->GetChild(0)->localPosition.y = (1 - value) * overflow;
}

}  // namespace Tavrino
