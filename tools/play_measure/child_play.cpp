// Measures how a young child fares on every level of every mode: the real
// game, headless, thrown at by the bot's child hand (reaction time, aim at
// where the answer's board is now, a shaky flick angle). Run by hand after a
// change to the level tables or the board template:
//   build/tests/child_play [samples a level [mode [hand [mapping]]]] > table.md
// (mode 0, 1 or 2 measures one mode only, so the three can run side by side;
// -1 all). hand "aiming" (default): the child who knows how the ball flies
// and aims at the hoop; "pointing": the child who flicks straight at the
// answer's picture, with a wider spread (5 degrees). mapping: the build
// setting aim.flick_mapping, "follow_finger" (default) or "fixed_share".
// Each level is set up under several word-choice seeds; every sample starts
// from the level's first frame on a copy of the game and throws until it
// scores, three throws at most. Also measured: the longest time the answer's
// board stands with its centre outside the 9:16 view while nobody throws.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "core/Defines.h"
#include "core/GameManager.h"
#include "field/Board.h"
#include "platform/Node.h"
#include "platform/render/Camera.h"
#include "support/Bot.h"
#include "support/HeadlessGame.h"

using TestSupport::Bot;
using TestSupport::HeadlessGame;

namespace {

constexpr int kSeeds = 4;          // word-choice seeds (answer slot, ball's rest x) per level
constexpr int kMaxThrows = 3;      // throws a sample makes before it gives up
constexpr int kWatchFrames = 900;  // 15 s of a level watched for the answer board's visibility

struct Sample {
    int throws = 0;
    int scored = 0;
};

std::string mapping = "follow_finger";

std::unique_ptr<HeadlessGame> LevelGame(int _mode, int _level, int _seed) {
    TestSupport::HeadlessOptions o;
    o.settings["aim.flick_mapping"] = "\"" + mapping + "\"";
    o.width = 540;
    o.height = 960;
    o.tickCount = 1000 + 7919 * _seed + 31 * _level;
    auto game = std::make_unique<HeadlessGame>(o);
    if (!game->RunUntilMenu()) return nullptr;
    // As if a quiz in front of the level had been played: the level itself is measured.
    game->StartRun(_mode, _seed % Tavrino::Defines::TOPIC_COUNT, _level,
                   [](Tavrino::GameManager& _g) { _g.ArrangeQuizMode(true); });
    game->Frames(15);  // the ball's fade-in
    return game;
}

// Longest stretch, in seconds, with the answer board's centre outside the view.
float LongestOffScreen(HeadlessGame& _game) {
    auto& g = _game.gm();
    Tavrino::Board* answer = nullptr;
    for (Tavrino::Board* b : g.ActiveBoards())
        if (b->BoardIndex == g.GetAnswerIndex()) answer = b;
    if (!answer || !g.MainCamera()) return 0;
    int run = 0, longest = 0;
    for (int f = 0; f < kWatchFrames; ++f) {
        const Engine::RectF view = g.MainCamera()->WorldRect();
        const Engine::Vec2 p = answer->node().Position().xy();
        const bool off = p.x < view.x || p.x > view.x + view.w || p.y < view.y || p.y > view.y + view.h;
        run = off ? run + 1 : 0;
        longest = std::max(longest, run);
        _game.Frames(1);
    }
    return float(longest) / 60.0f;
}

}  // namespace

int main(int _argc, char** _argv) {
    const int samples = _argc > 1 ? std::max(kSeeds, std::atoi(_argv[1])) : 200;
    const int onlyMode = _argc > 2 ? std::atoi(_argv[2]) : -1;
    const bool pointing = _argc > 3 && std::string(_argv[3]) == "pointing";
    if (_argc > 4) mapping = _argv[4];
    TestSupport::ChildHand hand;
    if (pointing) hand.angleSigmaDeg = 5.0f;
    const char* modes[] = {"Practice", "Challenge", "Hard"};
    std::printf("| mode | level | boards | move | speed | thrown | scored | share | longest off screen (s) |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (int mode = 0; mode < 3; ++mode) {
        if (onlyMode >= 0 && mode != onlyMode) continue;
        int modeThrows = 0, modeScored = 0;
        for (int level = 0; level < Tavrino::Defines::MODE_MAX_LEVEL; ++level) {
            int thrown = 0, scored = 0;
            float offScreen = 0;
            std::string boards, move, speed;
            for (int seed = 0; seed < kSeeds; ++seed) {
                auto game = LevelGame(mode, level, seed);
                if (!game) {
                    std::fprintf(stderr, "the game did not start\n");
                    return 1;
                }
                auto& g = game->gm();
                const auto& table = g.ModeDatas()[size_t(mode)];
                boards = std::to_string((*table.BoardCount)[size_t(level)]);
                move = std::to_string((*table.MoveType)[size_t(level)]);
                char v[16];
                std::snprintf(v, sizeof v, "%g", (*table.Velocity)[size_t(level)]);
                speed = v;
                Bot bot(*game);
                for (int i = seed; i < samples; i += kSeeds) {
                    const auto s = TestSupport::InCopy<Sample>([&] {
                        std::mt19937 rng(uint32_t(1 + i + 1000 * level + 100000 * mode));
                        Sample out;
                        for (int k = 0; k < kMaxThrows && !out.scored; ++k) {
                            g.ArrangeHP(Tavrino::Defines::MAX_HP);
                            const auto o = pointing ? bot.PointingThrow(rng, hand) : bot.ChildThrow(rng, hand);
                            ++out.throws;
                            if (o.success) out.scored = 1;
                        }
                        return out;
                    });
                    if (!s) continue;
                    thrown += s->throws;
                    scored += s->scored;
                }
                offScreen = std::max(offScreen, LongestOffScreen(*game));
            }
            modeThrows += thrown;
            modeScored += scored;
            std::printf("| %s | %d | %s | %s | %s | %d | %d | %.0f %% | %.1f |\n", modes[mode], level + 1,
                        boards.c_str(), move.c_str(), speed.c_str(), thrown, scored,
                        thrown ? 100.0 * scored / thrown : 0.0, offScreen);
            std::fflush(stdout);
        }
        std::fprintf(stderr, "%s (%s, %s): %d of %d throws scored (%.0f %%)\n", modes[mode],
                     pointing ? "pointing" : "aiming", mapping.c_str(), modeScored, modeThrows,
                     modeThrows ? 100.0 * modeScored / modeThrows : 0.0);
    }
    return 0;
}
