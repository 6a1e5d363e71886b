// Windows find their buttons and texts by name: a layout whose children move
// still wires the same parts, and one that lacks a part stops start-up naming
// the file, the node and the name the code expects.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "core/GameManager.h"
#include "platform/Node.h"
#include "support/AssetsCopy.h"
#include "support/HeadlessGame.h"
#include "ui/CustomizeWindow.h"
#include "ui/GetStikerWindow.h"
#include "ui/MainUI.h"

namespace {

using TestSupport::AssetsCopy;
using TestSupport::HeadlessGame;
using TestSupport::HeadlessOptions;

constexpr const char* kCustomWindow = "Layout/Object/UI_CustomWindow.json";

// Points the game at the copied assets, so edits must be Put there before the game is built with
// these options.
HeadlessOptions On(const AssetsCopy& _assets) {
    HeadlessOptions o;
    o.assetsRoot = _assets.Root();
    return o;
}

// The customisation window's layout with two of its top-level children exchanged.
void SwapChildren(const AssetsCopy& _assets, const std::string& _a, const std::string& _b) {
    // Reads the shipped layout, not the copy, so a second call on the same copy would discard the
    // first swap.
    auto layout = nlohmann::json::parse(AssetsCopy::Shipped(kCustomWindow));
    auto& kids = layout["children"];
    // The child count stands for "not found", since no valid index reaches it; the asserts below
    // reject it before the swap.
    size_t ia = kids.size(), ib = kids.size();
    for (size_t i = 0; i < kids.size(); ++i) {
        if (kids[i].value("name", "") == _a) ia = i;
        if (kids[i].value("name", "") == _b) ib = i;
    }
    ASSERT_LT(ia, kids.size());
    ASSERT_LT(ib, kids.size());
    std::swap(kids[ia], kids[ib]);
    _assets.Put(kCustomWindow, layout.dump());
}

TEST(LayoutParts, MovedChildrenStillWireTheSameButtons) {
    // Declared before the game, so it is destroyed after it.
    AssetsCopy assets;
    SwapChildren(assets, "BackButton", "StikerButton");
    HeadlessGame game(On(assets));
    ASSERT_TRUE(game.RunUntilMenu());
    auto& ui = *game.gm().Main_UI();
    ui.CustomWnd->node().SetActive(true);
    ui.UseCustomWindow = true;
    game.Frames(2);

    // Found by name, so the tap lands on the back arrow wherever it now sits. Wiring by child
    // position would give it the sticker button's action, which the last check would catch.
    game.Tap(ui.CustomWnd->node().Find("BackButton"));
    game.Frames(2);
    EXPECT_FALSE(ui.CustomWnd->node().activeSelf()) << "the back arrow closes the window";
    EXPECT_FALSE(ui.GetStikerWnd->node().activeSelf()) << "and does not open the sticker draw";
}

TEST(LayoutParts, AMissingOrDoubledPartStopsStartUpNamingFileNodeAndName) {
    struct Case {
        const char* what;
        const char* rename;  // child renamed ...
        const char* to;      // ... to this
        const char* says;
    };
    // The first case leaves no "BackButton" at all; the second renames "RareButton" to a name a
    // sibling already has, making the lookup ambiguous.
    const Case cases[] = {
        {"a renamed back button", "BackButton", "Back", "has no child named \"BackButton\""},
        {"two children of one name", "RareButton", "NormalButton", "has two children named \"NormalButton\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case keeps one broken layout from reaching the next.
        AssetsCopy assets;
        auto layout = nlohmann::json::parse(AssetsCopy::Shipped(kCustomWindow));
        for (auto& kid : layout["children"])
            if (kid.value("name", "") == c.rename) kid["name"] = c.to;
        assets.Put(kCustomWindow, layout.dump());
        std::string error;
        // Both building the game and running it to the menu are inside the try, so the error may
        // come from either. If nothing is thrown, error stays empty and the three searches below
        // fail.
        try {
            HeadlessGame game(On(assets));
            game.RunUntilMenu();
        } catch (const std::exception& e) {
            error = e.what();
        }
        // The message must name all three: the file, the node's path in the scene and the part at
        // fault.
        EXPECT_NE(error.find("UI_CustomWindow.json"), std::string::npos) << error;
        EXPECT_NE(error.find("node Main_UI/CustomWindow"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
