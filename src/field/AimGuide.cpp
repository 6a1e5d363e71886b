#include "field/AimGuide.h"

#include "platform/Node.h"
#include "platform/World.h"

namespace Tavrino {

namespace {
constexpr const char* kTemplate = "Object/AimGuide";
// Clear of the ball, then evenly spaced: about half way to a first-row board.
constexpr float kFirstDot = 0.7f, kSpacing = 0.42f;
}  // namespace

void AimGuide::Show(Engine::Vec2 _ball, Engine::Vec2 _dir) {
    if (!dots) {
        dots = Engine::World::Current().Instantiate(kTemplate);
        if (!dots) return;
        dots->DontDestroyOnLoad();
    }
    // Children in pairs: a dot, then the darker ring behind it.
    for (int i = 0; i < dots->ChildCount(); ++i) {
        const Engine::Vec2 p = _ball + _dir * (kFirstDot + kSpacing * float(i / 2));
        dots->GetChild(i)->localPosition = {p.x, p.y, 0};
    }
    dots->SetActive(true);
}

void AimGuide::Hide() {
    if (dots) dots->SetActive(false);
}

bool AimGuide::Shown() const { return dots && dots->activeSelf(); }

}  // namespace Tavrino
