#pragma once
// The aiming bot. It tries a flick on an exact copy of the running game (a
// forked child process plays the throw to its end and reports what
// happened), so the parent game is untouched and the real throw that
// follows behaves exactly as the trial did.
#include <functional>
#include <optional>
#include <vector>

namespace TestSupport {

class HeadlessGame;

struct Flick {
    int waitFrames = 0;  // frames to let pass before touching the ball
    float dirX = 0;      // x of the unit flick direction
};

struct ThrowOutcome {
    bool ended = false;          // the ball came back to rest
    int enteredSlot = -1;        // slot of the first board whose goal the ball dropped into
    bool success = false;        // the level's right basket was scored
    bool wrong = false;          // judged a wrong basket
    bool rim = false;            // a rim was touched before the judgement (or at all)
    bool secondRowRim = false;   // a second-row rim was touched
    bool secondRowRimFirst = false;  // ... before the ball dropped into its first goal
    int hpBefore = 0, hpAfter = 0;
    int frames = 0;              // frames from the touch to the rest
};

class Bot {
public:
    explicit Bot(HeadlessGame& _game) : game(_game) {}

    // Plays the flick in a forked copy of the game and returns what happened there.
    ThrowOutcome Try(const Flick& _flick);
    // Plays it for real and watches it to the end.
    ThrowOutcome Throw(const Flick& _flick);
    // The first flick (over a grid of directions and waits) whose trial satisfies _want.
    std::optional<Flick> Find(const std::function<bool(const ThrowOutcome&)>& _want,
                              const std::vector<int>& _waits = {0});
    // Finds and throws; nullopt when nothing matched.
    std::optional<ThrowOutcome> FindAndThrow(const std::function<bool(const ThrowOutcome&)>& _want,
                                             const std::vector<int>& _waits = {0});

    int trials = 0;

private:
    HeadlessGame& game;
};

}  // namespace TestSupport
