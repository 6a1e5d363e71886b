#pragma once
// Screenshots of staged screens, each drawn in Korean and English by a fresh
// game at 540x960. With WORDSHOOT_SHOTS_DIR set the pictures go there
// (docs/screenshots); otherwise into a temporary folder, as a smoke test of
// drawing each screen. Call from a test: failures are reported there.
#include <functional>
#include <vector>

#include "support/HeadlessGame.h"

namespace TestSupport {

struct Shot {
    const char* name;  // the file is <name>_ko.png / <name>_en.png
    std::function<void(HeadlessGame&)> stage;
    // Changes to the game's options before it starts (nothing: the defaults).
    std::function<void(HeadlessOptions&)> options = {};
};

void DrawShotsInBothLanguages(const std::vector<Shot>& _shots);

}  // namespace TestSupport
