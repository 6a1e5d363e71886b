// The prompt's contrast, measured on the drawn screen: every backdrop is
// drawn behind an empty prompt and the pixels of the prompt's rectangle are
// read back. The letters must stand 4.5:1 from their outline; where a light
// filled-in word gives dark letters a dark outline, the letters must stand
// 4.5:1 from every backdrop pixel behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/GameManager.h"
#include "field/Background.h"
#include "platform/App.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessGame.h"
#include "ui/MainUI.h"

using Tavrino::MainUI;
using TestSupport::HeadlessGame;

namespace {

float Contrast(float _la, float _lb) { return (std::max(_la, _lb) + 0.05f) / (std::min(_la, _lb) + 0.05f); }

float PixelLuminance(uint32_t _argb) {
    const Engine::Color c{float((_argb >> 16) & 0xff) / 255.0f, float((_argb >> 8) & 0xff) / 255.0f,
                          float(_argb & 0xff) / 255.0f, 1};
    return MainUI::RelativeLuminance(c);
}

// Skin numbers whose choice brings a backdrop of its own; 0 keeps the default one.
const int kBackdrops[] = {0, 44, 45, 46, 47, 49, 50, 57, 60, 139, 143};

TEST(PromptContrast, LettersStandOutOnEveryBackdrop) {
    TestSupport::HeadlessOptions o;
    o.render = true;
    o.width = 540;
    o.height = 960;
    HeadlessGame game(o);
    ASSERT_TRUE(game.RunUntilMenu());
    game.StartRun(0, 0);
    auto& g = game.gm();
    MainUI& ui = *g.Main_UI();
    ASSERT_NE(g.BackGround(), nullptr);
    auto* rect = ui.QrestionText->gameObject()->GetComponent<Engine::RectTransform>();
    auto* canvas = rect->OwnerCanvas();
    for (int backdrop : kBackdrops) {
        g.BackGround()->SetBackground(backdrop);
        ui.SetQrestionText("", "");
        game.Frames(2);
        Engine::PixelBuffer px;
        ASSERT_TRUE(game.app().renderer()->ReadPixels(&px));
        const float scale = canvas->ScaleFactor(px.width, px.height);
        const Engine::Vec2 c = rect->CanvasCenter() * scale, half = rect->Size() * (0.5f * scale);
        float darkest = 1, lightest = 0;
        for (int y = std::max(0, int(c.y - half.y)); y < std::min(px.height, int(c.y + half.y)); ++y)
            for (int x = std::max(0, int(c.x - half.x)); x < std::min(px.width, int(c.x + half.x)); ++x) {
                const float l = PixelLuminance(px.pixels[size_t(px.height - 1 - y) * size_t(px.width) + size_t(x)]);
                darkest = std::min(darkest, l);
                lightest = std::max(lightest, l);
            }
        const float letters = MainUI::RelativeLuminance(ui.QrestionText->color);
        const float onBackdrop = std::min(Contrast(letters, darkest), Contrast(letters, lightest));
        ui.SetQrestionText("cat", "");
        const float onOutline = Contrast(letters, MainUI::RelativeLuminance(ui.QrestionText->outlineColor));
        ui.SetQrestionText("The <color=yellow>cat</color> sleeps.", "");
        const float filledOutline = MainUI::RelativeLuminance(ui.QrestionText->outlineColor);
        const float wordOnOutline = Contrast(MainUI::RelativeLuminance({1, 1, 0, 1}), filledOutline);
        const float lettersInSentence = std::max(Contrast(letters, filledOutline), onBackdrop);
        std::printf(
            "backdrop %3d: letters on their outline %.1f:1, on the backdrop at worst %.1f:1; "
            "filled-in word on its outline %.1f:1, letters beside it %.1f:1\n",
            backdrop, onOutline, onBackdrop, wordOnOutline, lettersInSentence);
        EXPECT_GE(onOutline, 4.5f) << "backdrop " << backdrop;
        EXPECT_GE(wordOnOutline, 4.5f) << "backdrop " << backdrop;
        EXPECT_GE(lettersInSentence, 4.5f) << "backdrop " << backdrop;
    }
}

}  // namespace
