// GetComponent keeps its last answers per node while the tree version
// stands: every way the components change between two lookups reaches the
// next one, for the type asked and the types it derives from.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Node.h"
#include "platform/World.h"
#include "platform/animation/Animator.h"
#include "platform/files/Resources.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Ui.h"

using namespace Engine;

namespace {

struct Expected {
    Component* any;
    Graphic* graphic;
    UiImage* image;
    Text* text;
    SpriteRenderer* sprite;
};

// Asks as many types as the node keeps answers for, twice each: the second
// round, and the first round after a change, come from the kept answers.
void Check(const Node& _n, const Expected& _e, const std::string& _step) {
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(_n.GetComponent<Graphic>(), _e.graphic) << _step;
        EXPECT_EQ(_n.GetComponent<UiImage>(), _e.image) << _step;
        EXPECT_EQ(_n.GetComponent<Text>(), _e.text) << _step;
        EXPECT_EQ(_n.GetComponent<SpriteRenderer>(), _e.sprite) << _step;
    }
}

TEST(NodeComponents, LookupsFollowComponentsAddedRemovedAndDestroyed) {
    Resources res{"/nonexistent"};
    World world{res};
    Node* n = world.CreateNode("Panel");
    Check(*n, {}, "none yet");

    auto* text = n->AddComponent<Text>();
    Check(*n, {text, text, nullptr, text, nullptr}, "a label");
    auto* image = n->AddComponent<UiImage>();
    Check(*n, {text, text, image, text, nullptr}, "a picture after it");
    auto* sprite = n->AddComponent<SpriteRenderer>();
    Check(*n, {text, text, image, text, sprite}, "a sprite");

    n->RemoveComponent(text);
    Check(*n, {image, image, image, nullptr, sprite}, "the label removed, still listed until the frame ends");
    world.Frame(0.016f);
    Check(*n, {image, image, image, nullptr, sprite}, "the label gone");
    auto* second = n->AddComponent<Text>();
    Check(*n, {image, image, image, second, sprite}, "a new label after the picture");

    // A node built outside the world answers too, and keeps answering once added.
    auto loose = std::make_unique<Node>("Loose");
    Check(*loose, {}, "loose, empty");
    auto* looseImage = loose->AddComponent<UiImage>();
    Check(*loose, {looseImage, looseImage, looseImage, nullptr, nullptr}, "loose, with a picture");
    Node* added = n->AddChild(std::move(loose));
    Check(*added, {looseImage, looseImage, looseImage, nullptr, nullptr}, "added under the panel");

    // More types than are kept push the first answers out; all stay right.
    EXPECT_EQ(n->GetComponent<Component>(), image);
    EXPECT_EQ(n->GetComponent<Animator>(), nullptr);
    Check(*n, {image, image, image, second, sprite}, "after other types were asked");

    n->Destroy();
    Check(*n, {}, "the panel destroyed");
    Check(*added, {}, "and what is under it");
}

}  // namespace
