// The play screen's texts stay readable on every backdrop: the prompt is
// measured against the backdrop behind it, and the counters against their
// plates, as drawn by the real game. Contrast is the usual ratio of relative
// luminances, (L1 + 0.05) / (L2 + 0.05): 4.5 reads well, below 3 is hard.
// A label with an edge reads where its fill or its edge stands out from
// what lies behind, as long as fill and edge differ enough themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "field/Background.h"
#include "platform/App.h"
#include "platform/Node.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessGame.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"

using namespace Tavrino;
using TestSupport::HeadlessGame;

namespace {

// Undoes the sRGB curve for one channel from 0 to 1, since luminance has to be summed from linear
// light. Near black the curve is a straight line, above that a power: 0.5 becomes about 0.21.
float Linear(float _c) { return _c <= 0.04045f ? _c / 12.92f : std::pow((_c + 0.055f) / 1.055f, 2.4f); }
float Luminance(float _r, float _g, float _b) {
    // The weights add up to 1, so white has luminance 1 and black 0.
    return 0.2126f * Linear(_r) + 0.7152f * Linear(_g) + 0.0722f * Linear(_b);
}
// The lighter value goes on top whichever way round the two are passed. Equal colours give 1, and
// white on black gives 1.05 / 0.05 = 21, the highest possible.
float Contrast(float _l1, float _l2) { return (std::max(_l1, _l2) + 0.05f) / (std::min(_l1, _l2) + 0.05f); }

struct Measure {
    float worst = 0;  // the lowest contrast over the area
    float fifth = 0;  // the contrast that 95 % of the area beats
};

struct Rgb {
    float r, g, b;
};

Rgb Over(Engine::Color _c, Rgb _under) {
    // Blends a colour over an opaque one by its alpha: white at alpha 0.5 over black gives 0.5 in
    // each channel. An opaque colour comes out unchanged, whatever lies under it.
    return {_c.a * _c.r + (1 - _c.a) * _under.r, _c.a * _c.g + (1 - _c.a) * _under.g,
            _c.a * _c.b + (1 - _c.a) * _under.b};
}
float Luminance(Rgb _c) { return Luminance(_c.r, _c.g, _c.b); }

// The contrast of a label against every pixel under it (drawn with an empty text).
Measure UnderLabel(const Engine::PixelBuffer& _frame, const Engine::Text& _label, float _scale, bool _withEdge) {
    // The rectangle is in canvas units, and _scale turns it into pixels of the frame.
    const Engine::RectF r = _label.node().GetComponent<Engine::RectTransform>()->CanvasRect();
    std::vector<float> ratios;
    // Clamped to the frame so that a label reaching past the window does not read outside the
    // pixel buffer.
    const int x0 = std::max(0, int(r.x * _scale)), x1 = std::min(_frame.width, int((r.x + r.w) * _scale));
    const int y0 = std::max(0, int(r.y * _scale)), y1 = std::min(_frame.height, int((r.y + r.h) * _scale));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // The label's rows are counted from the opposite end to the buffer's, so the row is
            // flipped: in a frame 960 high, y = 0 reads row 959.
            const uint32_t p = _frame.pixels[size_t(_frame.height - 1 - y) * size_t(_frame.width) + size_t(x)];
            const Rgb under{float((p >> 16) & 0xFF) / 255, float((p >> 8) & 0xFF) / 255, float(p & 0xFF) / 255};
            const float behind = Luminance(under);
            // The fill is blended over this very pixel before it is compared, because a
            // see-through fill takes on some of what lies behind it.
            float ratio = Contrast(Luminance(Over(_label.color, under)), behind);
            // The better of fill and edge counts for a pixel. That holds only while fill and edge
            // differ from each other, which is why the tests check that contrast separately.
            if (_withEdge && _label.outline)
                ratio = std::max(ratio, Contrast(Luminance(Over(_label.outlineColor, under)), behind));
            ratios.push_back(ratio);
        }
    }
    // A label wholly outside the frame gives zeros, which fail the checks instead of passing
    // unmeasured.
    if (ratios.empty()) return {};
    std::sort(ratios.begin(), ratios.end());
    // Sorted upwards, so the entry a twentieth of the way in has 5 % of the area below it: index
    // 50 of 1000 pixels. With fewer than 20 pixels it is the worst one.
    return {ratios.front(), ratios[ratios.size() / 20]};
}

TEST(BackdropContrast, PromptAndCountersReadOnEveryBackdrop) {
    TestSupport::HeadlessOptions o;
    o.render = true;
    o.width = 540;
    o.height = 960;
    HeadlessGame g(o);
    ASSERT_TRUE(g.RunUntilMenu());
    auto& gm = g.gm();
    MainUI& ui = *gm.Main_UI();
    ui.SetActiveMainWindow(false);  // the play screen: prompt and counters up
    const float scale = ui.node().GetComponent<Engine::Canvas>()->ScaleFactor(o.width, o.height);

    // Ball 0 is measured first, then each ball that brings its own backdrop. The count asserted
    // below keeps the loop from shrinking unnoticed to a few backdrops.
    std::vector<int> skins{0};
    for (const auto& b : gm.BallDatas())
        if (b.isTakeBG) skins.push_back(b.Index);
    ASSERT_GE(skins.size(), 11u);
    for (int skin : skins) {
        SCOPED_TRACE(skin);
        gm.ChoiceCustom(skin);
        ui.SetQrestionText("", "");  // the backdrop alone behind the prompt
        ui.SetRubyNumber(0);
        ui.SetIceCreamNumber(0);
        // Blanked after the setters have run, so that no digits are left in the frame and only the
        // plates are measured.
        ui.RubyNumber->text = "";
        ui.IceCreamNumber->text = "";
        // The changes must be drawn before the frame is read back; otherwise the previous backdrop
        // or the old texts would be measured.
        g.Frames(2);
        if (std::getenv("CONTRAST_DUMP"))
            g.SaveScreenshot(std::string("/tmp/contrast_") + std::to_string(skin) + ".png");
        Engine::PixelBuffer frame;
        ASSERT_TRUE(g.app().renderer()->ReadPixels(&frame));
        // Only printed, never checked: it shows how much the prompt owes to its edge.
        const Measure fillOnly = UnderLabel(frame, *ui.QrestionText, scale, false);
        const Measure prompt = UnderLabel(frame, *ui.QrestionText, scale, true);
        const Measure ruby = UnderLabel(frame, *ui.RubyNumber, scale, true);
        const Measure ice = UnderLabel(frame, *ui.IceCreamNumber, scale, true);
        // Fill against edge, both laid over black so that any transparency is treated alike.
        const float edge = Contrast(Luminance(Over(ui.QrestionText->color, {0, 0, 0})),
                                    Luminance(Over(ui.QrestionText->outlineColor, {0, 0, 0})));
        std::printf(
            "backdrop of ball %3d: prompt fill alone %5.2f (worst %5.2f), with its edge %5.2f (worst %5.2f), "
            "fill to edge %5.2f; counters %5.2f and %5.2f\n",
            skin, fillOnly.fifth, fillOnly.worst, prompt.fifth, prompt.worst, edge, ruby.fifth, ice.fifth);
        EXPECT_GE(prompt.fifth, 4.5f) << "the prompt is hard to read on this backdrop";
        // The worst pixel is held to 3 only, so a few bright or dark specks are allowed as long as
        // 95 % of the area reaches 4.5.
        EXPECT_GE(prompt.worst, 3.0f);
        EXPECT_GE(edge, 4.5f) << "the prompt's fill and edge run together";
        EXPECT_GE(ruby.fifth, 4.5f) << "the ruby count is hard to read on its plate";
        EXPECT_GE(ice.fifth, 4.5f) << "the ice-cream count is hard to read on its plate";
    }
}

}  // namespace

namespace {

// The colours the menu's line cycles through (its fill changes every frame).
std::vector<Engine::Color> CycleColours(HeadlessGame& _g, const Engine::Text& _line) {
    std::vector<Engine::Color> out;
    // Takes 160 / 8 = 20 samples, each before the frames that follow it. Six legs of 19 frames are
    // about 114, so the samples cover more than one cycle. The game really advances meanwhile.
    for (int f = 0; f < 160; f += 8) {  // a whole cycle: six legs of about 19 frames
        out.push_back(_line.color);
        _g.Frames(8);
    }
    return out;
}

float WorstFillToEdge(const std::vector<Engine::Color>& _fills, const Engine::Text& _label) {
    // Starts above 21, the highest contrast there can be, so the first colour replaces it. An
    // empty list would return 100 and pass, which the test's check for 20 colours rules out.
    float worst = 100;
    const float edge = Luminance(Over(_label.outlineColor, {0, 0, 0}));
    for (const Engine::Color& c : _fills) worst = std::min(worst, Contrast(Luminance(Over(c, {0, 0, 0})), edge));
    return worst;
}

// The lowest share-of-area contrast of a label over the colours its fill takes.
Measure UnderLabelInColours(const Engine::PixelBuffer& _frame, Engine::Text& _label, float _scale,
                            const std::vector<Engine::Color>& _fills) {
    Measure m{100, 100};
    // UnderLabel reads the colour from the label, so each fill is set on it in turn and the real
    // one is put back at the end. Nothing is drawn in between: the frame was read before and holds
    // no text.
    const Engine::Color was = _label.color;
    for (const Engine::Color& c : _fills) {
        _label.color = c;
        const Measure one = UnderLabel(_frame, _label, _scale, true);
        m.worst = std::min(m.worst, one.worst);
        m.fifth = std::min(m.fifth, one.fifth);
    }
    _label.color = was;
    return m;
}

TEST(BackdropContrast, MenuAndLevelLinesAndButtonLabelsReadOnEveryBackdrop) {
    TestSupport::HeadlessOptions o;
    o.render = true;
    o.width = 540;
    o.height = 960;
    HeadlessGame g(o);
    ASSERT_TRUE(g.RunUntilMenu());
    auto& gm = g.gm();
    MainUI& ui = *gm.Main_UI();
    const float scale = ui.node().GetComponent<Engine::Canvas>()->ScaleFactor(o.width, o.height);
    Engine::Text& line = *ui.LevelText;
    const std::vector<Engine::Color> fills = CycleColours(g, line);
    ASSERT_GE(fills.size(), 20u);
    // The mode's name is orange inside the line.
    std::vector<Engine::Color> withOrange = fills;
    // This fill belongs to a part of the text and is not the label's own colour, so the sampling
    // cannot find it and it is added by hand.
    withOrange.push_back({1.0f, 0.647f, 0.0f, 1});
    const float fillToEdge = WorstFillToEdge(withOrange, line);
    std::printf("topic and level line: fill to edge at worst %.2f\n", fillToEdge);
    EXPECT_GE(fillToEdge, 4.5f) << "the line's colours run into its edge";

    std::vector<Engine::Text*> labels;
    for (const char* b : {"ModeButton/Label", "TopicButton/Label", "StikerButton/Label", "GiftButton/Label"})
        labels.push_back(ui.MainWnd->node().Part(b).GetComponent<Engine::Text>());
    std::vector<int> skins{0};
    for (const auto& b : gm.BallDatas())
        if (b.isTakeBG) skins.push_back(b.Index);
    for (int skin : skins) {
        SCOPED_TRACE(skin);
        gm.ChoiceCustom(skin);
        // The same text object shows the topic on the menu and the level in play, so it is
        // measured in both states on each backdrop.
        for (const bool menu : {true, false}) {
            ui.SetActiveMainWindow(menu);
            // Copied before the line is cleared, because both texts are put back at the end of the
            // pass.
            const std::string text = line.text, shadow = ui.LevelTextShadow->text;
            std::vector<std::string> words;
            ui.SetLevelText("", std::string());
            // The button labels are blanked and measured only with the menu up. words runs
            // parallel to labels, so index i gives the text to restore.
            if (menu)
                for (auto* l : labels) words.push_back(l->text), l->text = "";
            g.Frames(2);
            Engine::PixelBuffer frame;
            ASSERT_TRUE(g.app().renderer()->ReadPixels(&frame));
            // One frame serves all the fill colours, since the backdrop behind the empty line does
            // not depend on them.
            const Measure m = UnderLabelInColours(frame, line, scale, withOrange);
            std::printf("backdrop of ball %3d, %s line: %5.2f (worst %5.2f)", skin, menu ? "topic" : "level", m.fifth,
                        m.worst);
            EXPECT_GE(m.fifth, 4.5f) << (menu ? "the topic line" : "the level line") << " is hard to read here";
            EXPECT_GE(m.worst, 3.0f);
            if (menu) {
                for (size_t i = 0; i < labels.size(); ++i) {
                    const Measure b = UnderLabel(frame, *labels[i], scale, true);
                    std::printf("; %s %5.2f", words[i].c_str(), b.fifth);
                    EXPECT_GE(b.fifth, 4.5f) << "the button label " << words[i];
                    // Restoring inside the loop does not disturb the labels still to come, as they
                    // are measured on the frame already read.
                    labels[i]->text = words[i];
                }
            }
            std::printf("\n");
            ui.SetLevelText(text, shadow);
        }
    }
}

}  // namespace
