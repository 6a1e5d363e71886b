#include "support/Bot.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "core/GameManager.h"
#include "field/Ball.h"
#include "field/Board.h"
#include "platform/Node.h"
#include "platform/SpriteRenderer.h"
#include "support/HeadlessGame.h"

namespace TestSupport {

namespace {

// The active board whose goal (hoop) is nearest to the point.
int NearestSlot(Tavrino::GameManager& _g, Engine::Vec2 _p) {
    int best = -1;
    float bestD = 1e9f;
    for (Tavrino::Board* b : _g.ActiveBoards) {
        Engine::Node* frame = b->node().GetChild(0);
        Engine::Node* goal = frame ? frame->Find("Goal") : nullptr;
        if (!goal) continue;
        const Engine::Vec2 q = goal->Position().xy();
        const float d = (q - _p).Length();
        if (d < bestD) {
            bestD = d;
            best = b->BoardIndex;
        }
    }
    return best;
}

}  // namespace

ThrowOutcome Bot::Throw(const Flick& _flick) {
    auto& g = game.gm();
    ThrowOutcome out;
    game.Frames(_flick.waitFrames);
    out.hpBefore = g.HP;
    game.Flick(_flick.dirX);
    Tavrino::Ball& ball = game.ball();
    bool shot = false;
    for (int f = 0; f < 900; ++f) {
        game.Frames(1);
        ++out.frames;
        if (ball.bShooting) shot = true;
        if (g.isNotCleanShout) out.rim = true;
        if (g.isColUnderBoard) out.secondRowRim = true;
        if (g.isWrong) out.wrong = true;
        if (g.isSuccess) out.success = true;
        if (out.enteredSlot < 0 && ball.sprite && ball.sprite->color.a == 0.0f && shot) {
            out.enteredSlot = NearestSlot(g, ball.node().Position().xy());
            out.secondRowRimFirst = out.secondRowRim;
        }
        if (shot && !ball.bShooting) {
            out.ended = true;
            break;
        }
        if (!shot && f > 10) break;  // the flick threw nothing
    }
    out.hpAfter = g.HP;
    return out;
}

ThrowOutcome Bot::Try(const Flick& _flick) {
    ++trials;
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        ThrowOutcome o = Throw(_flick);
        const ssize_t w = write(fds[1], &o, sizeof o);
        (void)w;
        _exit(0);
    }
    close(fds[1]);
    ThrowOutcome o{};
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
    if (got != sizeof o) return {};
    return o;
}

std::optional<Flick> Bot::Find(const std::function<bool(const ThrowOutcome&)>& _want, const std::vector<int>& _waits) {
    // Coarse directions first, then the ones between them.
    std::vector<float> xs;
    for (int i = -18; i <= 18; i += 2) xs.push_back(float(i) * 0.05f);
    for (int i = -19; i <= 19; i += 2) xs.push_back(float(i) * 0.05f);
    for (int i = -39; i <= 39; i += 2) xs.push_back(float(i) * 0.025f);
    for (int i = -50; i <= 50; ++i)
        if (i % 5 != 0) xs.push_back(float(i) * 0.01f);
    for (int wait : _waits)
        for (float x : xs) {
            const Flick f{wait, x};
            if (_want(Try(f))) return f;
        }
    return std::nullopt;
}

std::optional<ThrowOutcome> Bot::FindAndThrow(const std::function<bool(const ThrowOutcome&)>& _want, const std::vector<int>& _waits) {
    auto f = Find(_want, _waits);
    if (!f) return std::nullopt;
    return Throw(*f);
}

}  // namespace TestSupport
