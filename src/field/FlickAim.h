#pragma once
// Where a flick sends the ball. A child points: a flick along the line from
// the resting ball to a board's picture drops the ball through that board's
// hoop when the board stands still, whatever the window's size or shape. The
// older mapping (a constant share of the shot force per unit of the flick's x,
// which makes the ball drift much further sideways than the line shows) stays
// behind the build setting aim.flick_mapping for comparison.
#include <string>
#include <vector>

#include "platform/Math.h"

namespace Engine {
class Settings;
}

namespace Tavrino {

class GameManager;

enum class FlickMapping { FollowFinger, FixedShare };

// The build settings of the aim ([aim] in settings.toml).
struct AimSettings {
    FlickMapping mapping = FlickMapping::FollowFinger;
    bool guide = true;  // the dotted guide while the finger drags (never in Hard mode)
    // Reads them; a mapping name other than the two known ones throws
    // Engine::SettingsError naming the file and the key.
    static AimSettings From(const Engine::Settings* _settings);
};

// The ball's vertical flight: the shot's upward force acts for one physics
// step, then gravity alone (the sideways motion is uniform).
struct ShotPhysics {
    float upForce = 0;
    float mass = 1;
    float step = 0.02f;  // physics step length, s
    float gravity = 0;   // acceleration in flight, units/s^2 (negative: down)
    // Seconds from the shot until the falling ball's centre passes height
    // _y, starting at _fromY; negative when the ball never rises that high.
    float DescentSeconds(float _fromY, float _y) const;
};

// A board the ball can be aimed at: where its picture and its hoop are now.
struct AimTarget {
    Engine::Vec2 picture;
    Engine::Vec2 hoop;
};

// The sideways force of a shot whose flick has the unit direction _dir (y
// up): the ball crosses the hoop's height where the flick's line, drawn from
// the ball, meets the picture's height, shifted as the hoop sits under the
// picture. The height is that of the board nearest to the line in angle;
// without boards, that of a first-row board.
float FollowFingerForceX(const ShotPhysics& _physics, Engine::Vec2 _ball, Engine::Vec2 _dir,
                         const std::vector<AimTarget>& _targets);

// The boards of the level as aim targets, from the controller's active boards.
std::vector<AimTarget> AimTargets(GameManager& _game);

}  // namespace Tavrino
