// The draw list is kept between frames and only what changed is recorded
// again: every kind of drawn field changed on a still screen must show in
// the next frame exactly as a list recorded from nothing draws it, and a
// still screen records and compares nothing. The real game headless, on
// the menu and in a level, with everything that moves by itself stopped.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/App.h"
#include "platform/Node.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderPass.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessGame.h"

namespace {

using Engine::Color;
using Engine::Node;
using Engine::Vec2;
using Engine::Vec3;
using TestSupport::HeadlessGame;

TestSupport::HeadlessOptions Options() {
    TestSupport::HeadlessOptions o;
    o.width = 540;
    o.height = 960;
    o.render = true;
    return o;
}

// Stops everything that moves by itself, then runs until nothing is drawn.
void Freeze(HeadlessGame& _game) {
    _game.StopEverythingButDrawing();
    _game.Frames(60);
}

Engine::PixelBuffer Pixels(HeadlessGame& _game) {
    Engine::PixelBuffer b;
    EXPECT_TRUE(_game.app().renderer()->ReadPixels(&b));
    return b;
}

long long Differing(const Engine::PixelBuffer& _a, const Engine::PixelBuffer& _b) {
    long long n = 0;
    for (size_t i = 0; i < _a.pixels.size() && i < _b.pixels.size(); ++i) n += _a.pixels[i] != _b.pixels[i];
    return n;
}

// The frame drawn again from a list recorded from nothing, drawn whole.
Engine::PixelBuffer RecordedFromNothing(HeadlessGame& _game) {
    Node::TreeChanged();
    _game.app().renderer()->Invalidate();
    _game.app().pass()->Draw(_game.world());
    return Pixels(_game);
}

// The last enabled component of the type in drawing order that passes the test.
template <typename T>
T* Last(HeadlessGame& _game, const std::function<bool(T&)>& _ok) {
    T* found = nullptr;
    _game.world().VisitActive([&](Node& n) {
        if (auto* t = n.GetComponent<T>(); t && t->enabled() && _ok(*t)) found = t;
    });
    return found;
}

struct Case {
    const char* what;
    std::function<void()> change;
};

// Each change on the still screen: noticed, shown, and drawn as from nothing.
void CheckEachChange(HeadlessGame& _game, const std::vector<Case>& _cases) {
    for (const Case& c : _cases) {
        SCOPED_TRACE(c.what);
        _game.Frames(2);
        ASSERT_EQ(_game.app().pass()->RecordedPieces(), 0) << "still before the change";
        const Engine::PixelBuffer before = Pixels(_game);
        const uint64_t sizes = _game.app().renderer()->PictureGeneration();
        c.change();
        _game.Frames(1);
        EXPECT_GT(_game.app().pass()->RecordedPieces(), 0);
        Engine::PixelBuffer shown = Pixels(_game);
        EXPECT_GT(Differing(before, shown), 0) << "the change shows";
        // A picture drawn larger than before is loaded again at a larger
        // size; what was recorded with the old one takes it in the frame after.
        if (_game.app().renderer()->PictureGeneration() != sizes) {
            _game.Frames(1);
            shown = Pixels(_game);
        }
        EXPECT_EQ(Differing(shown, RecordedFromNothing(_game)), 0) << "as a list recorded from nothing draws it";
    }
}

TEST(KeptDrawing, EveryDrawnFieldOfTheInterfaceShowsInTheNextFrame) {
    HeadlessGame game(Options());
    ASSERT_TRUE(game.RunUntilMenu());
    game.Frames(10);
    Freeze(game);
    auto* text = Last<Engine::Text>(game, [](Engine::Text& t) { return !t.text->empty() && t.color->a > 0.5f; });
    auto* image = Last<Engine::UiImage>(game, [](Engine::UiImage& i) {
        Node* parent = i.node().Parent();
        return i.sprite && i.color->a > 0.5f && parent && !parent->GetComponent<Engine::Canvas>() &&
               i.node().GetComponent<Engine::RectTransform>();
    });
    auto* other =
        Last<Engine::UiImage>(game, [&](Engine::UiImage& i) { return i.sprite && i.sprite != image->sprite; });
    ASSERT_TRUE(text && image && other);
    auto* rect = image->node().GetComponent<Engine::RectTransform>();
    Engine::Canvas* canvas = nullptr;
    for (Node* n = &image->node(); n && !canvas; n = n->Parent()) canvas = n->GetComponent<Engine::Canvas>();
    ASSERT_TRUE(canvas);
    // clang-format off
    CheckEachChange(game, {
        {"label text", [&] { text->text = text->text.get() + "!"; }},
        {"label colour", [&] { text->color = Color{1, 0, 0, 1}; }},
        {"label size", [&] { text->fontSize += 8; }},
        {"label outline", [&] {
            text->outline = true;
            text->outlineColor = Color{0, 0, 1, 1};
            text->outlineWidth = 4;
        }},
        {"label outline colour", [&] { text->outlineColor = Color{0, 1, 0, 1}; }},
        {"label shadow", [&] {
            text->outline = false;
            text->shadow = true;
            text->shadowColor = Color{0, 0, 0, 1};
            text->shadowOffset = Vec2{6, -6};
        }},
        {"label alignment", [&] { text->alignment = Engine::TextAnchor::UpperLeft; }},
        {"label padding", [&] { text->padding = Vec2{30, 10}; }},
        {"label node moved", [&] { text->node().localPosition += Vec3{12, -7, 0}; }},
        {"label node scaled", [&] { text->node().localScale = Vec2{1.3f, 1.3f}; }},
        // A piece with fewer or more commands than before: the list closes up or opens.
        {"label emptied", [&] { text->text = ""; }},
        {"label written again", [&] { text->text = "12345"; }},
        {"picture hidden", [&] { image->color.Change([](Color& c) { c.a = 0; }); }},
        {"picture shown again", [&] { image->color = Color{1, 1, 1, 1}; }},
        {"picture colour", [&] { image->color = Color{1, 0.2f, 0.2f, 1}; }},
        {"picture faded", [&] { image->color.Change([](Color& c) { c.a = 0.4f; }); }},
        {"picture sprite", [&] { image->sprite = other->sprite.get(); }},
        {"picture turned", [&] { image->node().localRotation = 15.0f; }},
        {"picture node moved", [&] { image->node().localPosition += Vec3{-9, 14, 0}; }},
        {"picture's parent moved", [&] { image->node().Parent()->localPosition += Vec3{10, 10, 0}; }},
        {"picture's parent scaled", [&] { image->node().Parent()->localScale = Vec2{0.9f, 0.9f}; }},
        {"rectangle size", [&] { rect->sizeDelta += Vec2{-20, 25}; }},
        {"picture aspect kept", [&] { image->preserveAspect = !image->preserveAspect; }},
        {"rectangle position", [&] { rect->anchoredPosition += Vec2{15, 0}; }},
        {"rectangle pivot", [&] { rect->pivot = Vec2{0.1f, 0.9f}; }},
        {"rectangle anchors", [&] {
            rect->anchorMin = Vec2{0.3f, 0.3f};
            rect->anchorMax = Vec2{0.3f, 0.3f};
        }},
        {"canvas reference size", [&] { canvas->referenceResolution = Vec2{1000, 1800}; }},
        {"canvas match", [&] { canvas->matchWidthOrHeight = 0.0f; }},
    });
    // clang-format on
}

TEST(KeptDrawing, EveryDrawnFieldOfTheFieldShowsInTheNextFrame) {
    HeadlessGame game(Options());
    ASSERT_TRUE(game.RunUntilMenu());
    game.StartRun(0, 0);
    game.Frames(120);
    Freeze(game);
    auto* sprite = Last<Engine::SpriteRenderer>(game, [](Engine::SpriteRenderer& s) {
        return s.sprite && s.color->a > 0.5f && s.sprite->rect.w > 40 && s.node().Parent();
    });
    auto* other = Last<Engine::SpriteRenderer>(
        game, [&](Engine::SpriteRenderer& s) { return s.sprite && s.sprite->image != sprite->sprite->image; });
    Node* cameraNode = game.world().FindWithTag("MainCamera");
    Engine::Camera* camera = cameraNode ? cameraNode->GetComponent<Engine::Camera>() : nullptr;
    ASSERT_TRUE(sprite && other && camera);
    // clang-format off
    CheckEachChange(game, {
        {"sprite colour", [&] { sprite->color = Color{0.3f, 1, 0.3f, 1}; }},
        {"sprite mirrored", [&] { sprite->flipX = !sprite->flipX; }},
        {"sprite upside down", [&] { sprite->flipY = !sprite->flipY; }},
        {"sprite picture", [&] { sprite->sprite = other->sprite.get(); }},
        {"sprite size", [&] { sprite->size = Vec2{2.5f, 1.5f}; }},
        {"sprite order", [&] { sprite->sortingOrder = sprite->sortingOrder - 50; }},
        {"sprite node moved", [&] { sprite->node().localPosition += Vec3{0.4f, 0.3f, 0}; }},
        {"sprite node turned", [&] { sprite->node().localRotation = 30.0f; }},
        {"sprite's parent moved", [&] { sprite->node().Parent()->localPosition += Vec3{-0.5f, 0, 0}; }},
        {"sprite's parent scaled", [&] { sprite->node().Parent()->localScale = Vec2{1.2f, 1.2f}; }},
        {"sprite hidden", [&] { sprite->color.Change([](Color& c) { c.a = 0; }); }},
        {"sprite shown again", [&] { sprite->color = Color{1, 1, 1, 1}; }},
        {"camera size", [&] { camera->orthographicSize = camera->orthographicSize * 1.1f; }},
        {"camera moved", [&] { camera->node().localPosition += Vec3{0.3f, 0, 0}; }},
    });
    // clang-format on
}

TEST(KeptDrawing, AStillScreenRecordsAndComparesNothing) {
    HeadlessGame game(Options());
    ASSERT_TRUE(game.RunUntilMenu());
    game.Frames(10);
    // The live menu (the level line's colour cycle, the gift's glow, the
    // mascot): a few pieces of the many are recorded again each frame.
    Engine::RenderPass& pass = *game.app().pass();
    Engine::Renderer& renderer = *game.app().renderer();
    int most = 0;
    for (int i = 0; i < 60; ++i) {
        game.Frames(1);
        most = std::max(most, pass.RecordedPieces());
        EXPECT_LE(renderer.ComparedCount(), renderer.RecordedCount());
    }
    EXPECT_GT(pass.PieceCount(), 30);
    EXPECT_LE(most * 6, pass.PieceCount());
    Freeze(game);
    for (int i = 0; i < 30; ++i) {
        game.Frames(1);
        EXPECT_EQ(pass.RecordedPieces(), 0);
        EXPECT_EQ(renderer.RecordedCount(), 0);
        EXPECT_EQ(renderer.ComparedCount(), 0);
        EXPECT_EQ(renderer.RedrawnPixels(), 0);
    }
}

TEST(KeptDrawing, ALabelNotDrawnIsForgottenOnlyAfterTwoSeconds) {
    HeadlessGame game(Options());
    ASSERT_TRUE(game.RunUntilMenu());
    game.Frames(10);
    Freeze(game);
    std::vector<Engine::Text*> labels;
    game.world().VisitActive([&](Node& n) {
        if (auto* t = n.GetComponent<Engine::Text>(); t && t->enabled() && !t->text->empty() && t->color->a > 0.5f)
            labels.push_back(t);
    });
    ASSERT_GE(labels.size(), 2u);
    Engine::RenderPass& pass = *game.app().pass();
    Engine::Text& gone = *labels[0];
    Engine::Text& back = *labels[1];
    ASSERT_TRUE(pass.KeepsLabel(gone) && pass.KeepsLabel(back));
    const Color shown = back.color;
    for (Engine::Text* t : {&gone, &back}) t->color.Change([](Color& c) { c.a = 0; });
    // Drawn last in the frame before; forgotten 120 frames after that one.
    game.Frames(120);
    EXPECT_TRUE(pass.KeepsLabel(gone));
    back.color = shown;
    game.Frames(1);
    EXPECT_FALSE(pass.KeepsLabel(gone));
    EXPECT_TRUE(pass.KeepsLabel(back)) << "drawn again in time";
    game.Frames(200);
    EXPECT_TRUE(pass.KeepsLabel(back));
    EXPECT_FALSE(pass.KeepsLabel(gone));
}

}  // namespace
