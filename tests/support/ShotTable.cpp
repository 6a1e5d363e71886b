/*
 * Starts a new headless game for each pair of shot and language, stages the screen and checks the
 * saved picture. A failed ASSERT leaves the function, so the remaining shots are skipped.
 */
#include "support/ShotTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Time.h"
#include "support/TempDir.h"

namespace TestSupport {

void DrawShotsInBothLanguages(const std::vector<Shot>& _shots) {
    TempDir temp;
    const char* env = std::getenv("WORDSHOOT_SHOTS_DIR");
    // An empty variable counts as unset.
    const std::filesystem::path dir = env && *env ? std::filesystem::path(env) : temp.Path();
    std::filesystem::create_directories(dir);
    for (const char* lang : {"ko", "en"}) {
        for (const auto& shot : _shots) {
            HeadlessOptions o;
            o.render = true;
            o.width = 540;
            o.height = 960;
            o.language = std::string(lang) == "ko" ? "Korean" : "English";
            // Runs after the defaults, so a shot can override size and language too.
            if (shot.options) shot.options(o);
            HeadlessGame game(o);
            ASSERT_TRUE(game.RunUntilMenu());
            shot.stage(game);
            const auto file = dir / (std::string(shot.name) + "_" + lang + ".png");
            ASSERT_TRUE(game.SaveScreenshot(file.string())) << file;
            EXPECT_GT(std::filesystem::file_size(file), 10000u) << file;
            // The time scale is global: a stage that paused the game would otherwise freeze the
            // next one.
            Engine::Time::timeScale = 1;
        }
    }
}

}  // namespace TestSupport
