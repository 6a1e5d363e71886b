#pragma once
// The scroll bar of an info page: value 1 is the top and 0 the bottom. It
// moves the page's content (the page's first child) over the part of it
// that does not fit in the page.
#include "platform/Component.h"

namespace Tavrino {

class ScrollBar : public Engine::Component {
public:
    void SetValue(float _value);
    float Value() const { return value; }
    // How far the content reaches below the page, in interface units.
    float overflow = 0;

private:
    float value = 1;
};

}  // namespace Tavrino
