// Screenshots of play as a player reaches it: each mode's run is played by
// the aiming bot from its first level, and the pictures are taken on the way
// (a level at the start, the middle and the end of each mode, a wrong basket's
// marks, a Hard sentence after its basket, the won and the lost result), so
// every number on them is what the run made. With WORDSHOOT_SHOTS_DIR set
// both languages go there (docs/screenshots); otherwise English only, into a
// temporary folder, as a check that whole runs play through.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/GameManager.h"
#include "field/Ball.h"
#include "platform/App.h"
#include "platform/Time.h"
#include "support/Bot.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"
#include "ui/MainUI.h"
#include "ui/PopUpWindow.h"

using Tavrino::GameManager;
using TestSupport::Bot;
using TestSupport::HeadlessGame;
using TestSupport::ThrowOutcome;

namespace {

enum : int { Practice = 0, Challenge = 1, Hard = 2 };
const std::vector<int> kWaits{0, 6, 12, 18, 24, 30, 40, 50, 60};

class PlayedRun {
public:
    PlayedRun(const std::filesystem::path& _dir, const std::string& _lang) : dir(_dir), lang(_lang) {
        TestSupport::HeadlessOptions o;
        o.render = true;
        o.width = 540;
        o.height = 960;
        o.language = _lang == "ko" ? "Korean" : "English";
        game = std::make_unique<HeadlessGame>(o);
        bot = std::make_unique<Bot>(*game);
    }
    HeadlessGame& Game() { return *game; }
    GameManager& G() { return game->gm(); }

    bool Start(int _mode) {
        if (!game->RunUntilMenu()) return false;
        game->StartRun(_mode, 0);
        return WaitForThrow();
    }
    // Until the ball is at rest and a throw may be made (or the run is over).
    bool WaitForThrow() {
        const bool ok = game->RunUntil(
            [&] { return (G().IsPlayControl() && !G().IsSuccess() && !game->ball().bShooting) || !G().IsPlayGame(); },
            900);
        game->Frames(15);  // the ball's fade-in
        return ok;
    }
    // Throws until a throw does what _want asks; false when no flick does.
    bool ThrowFor(const std::function<bool(const ThrowOutcome&)>& _want) {
        return bot->FindAndThrow(_want, kWaits).has_value();
    }
    // Scores the level (a quiz too) and waits for the next one.
    bool Score() {
        return ThrowFor([](const ThrowOutcome& _o) { return _o.success; }) && WaitForThrow();
    }
    int Level() const { return game->gm().CurrentModeLevel(); }
    bool Shot(const std::string& _name) {
        const auto file = dir / (_name + "_" + lang + ".png");
        const bool ok = game->SaveScreenshot(file.string());
        EXPECT_TRUE(ok) << file;
        if (ok) {
            EXPECT_GT(std::filesystem::file_size(file), 10000u) << file;
        }
        return ok;
    }
    // Scores levels until the level (from 0) is reached, outside a quiz.
    bool ScoreUntil(int _level) {
        while (Level() < _level || G().IsQuizMode())
            if (!Score()) return false;
        return true;
    }

private:
    std::filesystem::path dir;
    std::string lang;
    std::unique_ptr<HeadlessGame> game;
    std::unique_ptr<Bot> bot;
};

bool ResultShown(GameManager& _g) { return _g.IsPopUp() && !_g.IsPlayGame(); }

void PlayRuns(const std::filesystem::path& _dir, const std::string& _lang) {
    {
        // Practice: one wrong basket on level 3 (two still boards), so the run ends at 95 %.
        PlayedRun run(_dir, _lang);
        ASSERT_TRUE(run.Start(Practice));
        run.Shot("practice_start");
        ASSERT_TRUE(run.ScoreUntil(2));
        ASSERT_TRUE(run.ThrowFor([](const ThrowOutcome& _o) { return _o.wrong; }));
        ASSERT_TRUE(run.WaitForThrow());
        ASSERT_TRUE(run.ScoreUntil(9));
        run.Shot("practice_middle");
        ASSERT_TRUE(run.ScoreUntil(19));
        run.Shot("practice_end");
        ASSERT_TRUE(run.ThrowFor([](const ThrowOutcome& _o) { return _o.success; }));
        ASSERT_TRUE(run.Game().RunUntil([&] { return ResultShown(run.G()); }, 900));
        run.Game().Frames(60);
        run.Shot("result");
    }
    {
        // Challenge: a wrong basket's marks on a two-board level, both quizzes on the way.
        PlayedRun run(_dir, _lang);
        ASSERT_TRUE(run.Start(Challenge));
        run.Shot("challenge_start");
        ASSERT_TRUE(run.ScoreUntil(2));
        ASSERT_TRUE(run.ThrowFor([](const ThrowOutcome& _o) { return _o.wrong; }));
        run.Game().Frames(20);
        run.Shot("wrong_basket");
        ASSERT_TRUE(run.WaitForThrow());
        ASSERT_TRUE(run.ScoreUntil(10));
        run.Shot("challenge_middle");
        ASSERT_TRUE(run.ScoreUntil(19));
        run.Shot("challenge_end");
    }
    {
        // Hard: the sentence filled in after a basket; later the hearts run out.
        PlayedRun run(_dir, _lang);
        ASSERT_TRUE(run.Start(Hard));
        run.Shot("hard_start");
        ASSERT_TRUE(run.ScoreUntil(2));
        ASSERT_TRUE(run.ThrowFor([](const ThrowOutcome& _o) { return _o.success; }));
        run.Shot("hard_sentence");
        ASSERT_TRUE(run.WaitForThrow());
        ASSERT_TRUE(run.ScoreUntil(10));
        run.Shot("hard_middle");
        ASSERT_TRUE(run.ScoreUntil(19));
        run.Shot("hard_end");
        // Five misses on the last level end the run.
        while (run.G().HP() > 0) {
            ASSERT_TRUE(run.ThrowFor([](const ThrowOutcome& _o) { return !_o.success && !_o.wrong; }));
            if (run.G().HP() > 0) {
                ASSERT_TRUE(run.WaitForThrow());
            }
        }
        ASSERT_TRUE(run.Game().RunUntil([&] { return ResultShown(run.G()); }, 900));
        run.Game().Frames(30);
        run.Shot("result_failed");
    }
    Engine::Time::timeScale = 1;
}

TEST(PlayedShots, EveryModePlayedThroughWithPicturesOnTheWay) {
    TestSupport::TempDir temp;
    const char* env = std::getenv("WORDSHOOT_SHOTS_DIR");
    const bool docs = env && *env;
    const std::filesystem::path dir = docs ? std::filesystem::path(env) : temp.Path();
    std::filesystem::create_directories(dir);
    for (const char* lang : {"en", "ko"}) {
        PlayRuns(dir, lang);
        if (!docs) break;
    }
}

}  // namespace
