#pragma once
// The aiming bot. It tries a flick on an exact copy of the running game (a
// forked child process plays the throw to its end and reports what
// happened), so the parent game is untouched and the real throw that
// follows behaves exactly as the trial did.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace TestSupport {

class HeadlessGame;

// Runs _work on a forked copy of the game and returns what it produced there;
// the game itself is left as it was. T must be trivially copyable.
template <class T>
std::optional<T> InCopy(const std::function<T()>& _work) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const T o = _work();
        const char* p = reinterpret_cast<const char*>(&o);
        size_t put = 0;
        while (put < sizeof o) {
            const ssize_t w = write(fds[1], p + put, sizeof o - put);
            if (w <= 0) break;
            put += size_t(w);
        }
        _exit(0);
    }
    close(fds[1]);
    T o{};
    size_t got = 0;
    char* p = reinterpret_cast<char*>(&o);
    while (got < sizeof o) {
        const ssize_t r = read(fds[0], p + got, sizeof o - got);
        if (r <= 0) break;
        got += size_t(r);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got != sizeof o) return std::nullopt;
    return o;
}

struct Flick {
    int waitFrames = 0;  // frames to let pass before touching the ball
    float dirX = 0;      // x of the unit flick direction
};

struct ThrowOutcome {
    bool ended = false;              // the ball came back to rest
    int enteredSlot = -1;            // slot of the first board whose goal the ball dropped into
    bool success = false;            // the level's right basket was scored
    bool wrong = false;              // judged a wrong basket
    bool rim = false;                // a rim was touched before the judgement (or at all)
    bool secondRowRim = false;       // a second-row rim was touched
    bool secondRowRimFirst = false;  // ... before the ball dropped into its first goal
    int hpBefore = 0, hpAfter = 0;
    int frames = 0;  // frames from the touch to the rest
};

// How a young child throws: after a reaction time it flicks towards where the
// answer's hoop is now (it does not lead a moving board), and its flick angle
// wanders around the aim.
struct ChildHand {
    float angleSigmaDeg = 3.0f;  // standard deviation of the flick angle
    float minReactionSeconds = 0.3f;
    float maxReactionSeconds = 0.8f;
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

    // Waits a reaction time and throws as a child (ChildHand) at the answer's board.
    ThrowOutcome ChildThrow(std::mt19937& _rng, const ChildHand& _hand = {});
    // Waits a reaction time and flicks as a child who knows nothing of how the
    // ball flies: straight from the ball at the answer's picture where it
    // stands now, the angle wandering by the hand's spread.
    ThrowOutcome PointingThrow(std::mt19937& _rng, const ChildHand& _hand);
    // The flick (direction x) along the line from the resting ball to the
    // picture of the board in slot _slot.
    float PointAtSlot(int _slot);
    // The flick (direction x, without waiting) that would drop the resting ball
    // through the hoop of the answer's board if that board stood still where it is now.
    float AimAtAnswerNow();

    int trials = 0;

private:
    // Sideways reach of a flick with x = 1 at each height of the ball's fall,
    // measured once on a copy of the game without boards.
    struct Reach {
        int count = 0;
        float y[512];
        float dx[512];
    };
    const Reach& FallReach();

    HeadlessGame& game;
    std::optional<Reach> reach;
};

}  // namespace TestSupport
