// The sharing reward in the real game, headless: the share button's offer,
// the grown-up check, the dialog address with every parameter escaped, 100
// ice cream a second later and the five-hour cool-down with its remaining
// time; offline, refused or closed, nothing is shared and nothing paid.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/GameManager.h"
#include "platform/FakeDevice.h"
#include "platform/Node.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessGame.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/ParentalGate.h"
#include "ui/PopUpWindow.h"

using Tavrino::MainUI;
using Tavrino::ParentalGate;
using TestSupport::HeadlessGame;

namespace {

// Frames per second of game time, used to turn seconds into frame counts.
constexpr int FPS = 60;

// A plain struct instead of a fixture, so a test can run several games: one per row, or a second
// one started from the first one's saves. Offer comes before PassGate, because accepting the offer
// is what opens the gate. An ASSERT inside these helpers returns only from the helper, not from
// the test.
struct ShareGame {
    HeadlessGame game;
    // EXPECT is used because gtest's ASSERT macros can't be used in a constructor.
    explicit ShareGame(TestSupport::HeadlessOptions _o = {}) : game(std::move(_o)) { EXPECT_TRUE(game.RunUntilMenu()); }
    Tavrino::GameManager& gm() { return game.gm(); }
    Tavrino::PopUpWindow& popUp() { return *gm().Main_UI()->PopUpWnd; }
    Engine::Node* ShareButton() { return gm().Main_UI()->MainWnd->node().Find("ShareButton"); }
    // The share button, then OK on its offer.
    void Offer() {
        ASSERT_NE(ShareButton(), nullptr);
        game.Tap(ShareButton());
        ASSERT_TRUE(popUp().NoticeWndTr->activeSelf());
        game.Tap(popUp().NoticeWndTr->Find("OK"));
    }
    void PassGate() {
        ParentalGate* gate = ParentalGate::Current();
        ASSERT_TRUE(gate && gate->IsOpen());
        // Types the right answer digit by digit; '7' - '0' gives 7.
        for (char d : std::to_string(gate->Answer())) gate->PressDigit(d - '0');
        gate->Confirm();
    }
    int IceCream() { return gm().AnsyncPlayerData().IceCream; }
};

// Turns each %XX back into one byte. For "%26" it reads "26" as hexadecimal, adds '&' and skips
// both digits. A '%' with fewer than two characters after it is copied as it is. A '+' also stays,
// so a space escaped as '+' would fail the comparison.
std::string Unescape(const std::string& _s) {
    std::string out;
    for (size_t i = 0; i < _s.size(); ++i) {
        if (_s[i] == '%' && i + 2 < _s.size()) {
            out.push_back(char(std::stoi(_s.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(_s[i]);
        }
    }
    return out;
}

TEST(ShareReward, TheAddressEscapesEveryParameterAndTheRewardFollowsASecondLater) {
    TestSupport::HeadlessOptions o;
    // The values are full of characters that have a meaning in an address: & = # ? + %, along with
    // spaces, a line break and Korean text. Any of them left unescaped would cut or change a
    // parameter.
    o.settings = {{"share.url", "\"https://share.example.com/dialog/feed\""},
                  {"share.app_id", "\"1234567890\""},
                  {"share.link", "\"https://store.example.com/app?id=com.tavrino&hl=ko#top\""},
                  {"share.name", "\"Tom & Jerry #1 타브리노\""},
                  {"share.caption", "\"a+b=c 100%\""},
                  {"share.description", "\"Try it!\\nNow\""},
                  {"share.picture", "\"https://cdn.example.com/p.png?size=big&v=2\""},
                  {"share.redirect_uri", "\"https://share.example.com/\""}};
    ShareGame g(o);
    const int before = g.IceCream();
    g.Offer();
    EXPECT_TRUE(g.game.device().openedAddresses.empty()) << "nothing opens before the grown-up check";
    g.PassGate();
    ASSERT_EQ(g.game.device().openedAddresses.size(), 1u);
    const std::string address = g.game.device().openedAddresses[0];

    const std::string head = "https://share.example.com/dialog/feed?app_id=1234567890&link=";
    // Compares only the start, which fixes the address, the first parameter and the one after it.
    ASSERT_EQ(address.compare(0, head.size(), head), 0) << address;
    // Reads bytes as unsigned so that a raw UTF-8 byte is reported as 128 to 255 and not as a
    // negative number. Allowed are the printable ASCII characters except the space and '#'.
    for (unsigned char c : address) {
        EXPECT_TRUE(c > 0x20 && c < 0x7F && c != '#' && c != ' ') << "raw byte " << int(c) << " in " << address;
    }
    // Split on '&' and read each value back: the dialog gets the settings unchanged.
    std::map<std::string, std::string> values;
    const std::string query = address.substr(address.find('?') + 1);
    size_t at = 0;
    std::vector<std::string> order;
    // For "a=1&b=2" the first pass takes "a=1" and moves to 4. The second finds no '&', so min
    // gives the length 7, takes "b=2" and moves to 8, which ends the loop.
    while (at <= query.size()) {
        const size_t amp = std::min(query.find('&', at), query.size());
        const std::string pair = query.substr(at, amp - at);
        // Splits at the first '=', so a later one would remain part of the value.
        const size_t eq = pair.find('=');
        // The order is kept apart because the map sorts its keys.
        order.push_back(pair.substr(0, eq));
        values[pair.substr(0, eq)] = Unescape(pair.substr(eq + 1));
        at = amp + 1;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"app_id", "link", "name", "caption", "description", "picture",
                                               "redirect_uri"}));
    EXPECT_EQ(values["link"], "https://store.example.com/app?id=com.tavrino&hl=ko#top");
    EXPECT_EQ(values["name"], "Tom & Jerry #1 타브리노");
    EXPECT_EQ(values["caption"], "a+b=c 100%");
    EXPECT_EQ(values["description"], "Try it!\nNow");
    EXPECT_EQ(values["picture"], "https://cdn.example.com/p.png?size=big&v=2");
    EXPECT_EQ(values["redirect_uri"], "https://share.example.com/");

    // A second later: the cool-down, then the ice cream flying in.
    g.game.Frames(FPS - 6);
    // 54 frames after the gate, just short of a second, the cool-down must not have begun.
    EXPECT_EQ(g.gm().SyncPlayerData()->FB_Share_RemaningTime, 0.0);
    g.game.Frames(10);
    // Ten more frames pass the second. The margin of 1 is there because the cool-down is already
    // running.
    EXPECT_GT(g.gm().SyncPlayerData()->FB_Share_RemaningTime, MainUI::SHARE_COOL_DOWN_SECONDS - 1);
    EXPECT_TRUE(g.gm().IsUpdateShareTime()) << "the cool-down counts down";
    // The ice cream arrives in flight, so the full 100 gets up to ten seconds to land.
    ASSERT_TRUE(g.game.RunUntil([&] { return g.IceCream() == before + 100; }, FPS * 10));
    EXPECT_FALSE(g.gm().IsPopUp());
}

TEST(ShareReward, TheRewardIsSavedWithTheSettings) {
    TestSupport::TempDir keep;
    {
        ShareGame g;
        g.Offer();
        g.PassGate();
        // Five frames past the second, so the reward has been given before the folder is copied.
        g.game.Frames(FPS + 5);
        std::filesystem::copy(g.game.DataFolder(), keep.Path(), std::filesystem::copy_options::recursive);
    }
    TestSupport::HeadlessOptions o;
    o.savesFrom = keep.Str();
    ShareGame again(o);
    // The margin of 2 covers the time that runs off in both games.
    EXPECT_GT(again.gm().SyncPlayerData()->FB_Share_RemaningTime, MainUI::SHARE_COOL_DOWN_SECONDS - 2);
}

TEST(ShareReward, TheCoolDownBlocksAndShowsTheTimeLeft) {
    struct Row {
        double left;
        const char* shown;
    };
    // Fractions of a second are cut off, not rounded: 17999.7 shows as 04:59:59 and 61.2 as
    // 00:01:01. With 0.4 left the clock reads 00:00:00, yet sharing is still blocked.
    for (const Row& r : {Row{4 * 3600 + 59 * 60 + 59.7, "04:59:59"}, Row{61.2, "00:01:01"}, Row{0.4, "00:00:00"}}) {
        ShareGame g;
        g.gm().SyncPlayerData()->FB_Share_RemaningTime = r.left;
        const int before = g.IceCream();
        g.game.Tap(g.ShareButton());
        ASSERT_TRUE(g.popUp().NoticeHappy->activeSelf());
        EXPECT_EQ(g.popUp().Notice_Text->text,
                  std::string("\nYou can do it\nover time.<size=45>\n\n-Time remaining-\n<color=blue>") + r.shown +
                      "</color></size>");
        g.game.Tap(g.popUp().NoticeWndTr->Find("OK"));
        // Twice the reward's delay, so a reward started by mistake would show in the checks below.
        g.game.Frames(FPS * 2);
        EXPECT_FALSE(ParentalGate::IsOpenNow());
        EXPECT_TRUE(g.game.device().openedAddresses.empty());
        EXPECT_EQ(g.IceCream(), before);
        EXPECT_FALSE(g.gm().IsPopUp());
    }
}

// The ways out of sharing: the gate cancelled, the offer closed before the gate, and no network.
enum class Leaving { GateRefused, OfferClosed, Offline };

class ShareRefusedTest : public ::testing::TestWithParam<Leaving> {};

TEST_P(ShareRefusedTest, NothingIsSharedOrPaid) {
    ShareGame g;
    const int before = g.IceCream();
    switch (GetParam()) {
        case Leaving::GateRefused:
            g.Offer();
            ASSERT_TRUE(ParentalGate::IsOpenNow());
            ParentalGate::Current()->Cancel();
            break;
        case Leaving::OfferClosed:
            // Taps the button itself instead of calling Offer, which would go on to press OK.
            g.game.Tap(g.ShareButton());
            g.game.Tap(g.popUp().NoticeWndTr->Find("Close"));
            EXPECT_FALSE(ParentalGate::IsOpenNow());
            break;
        case Leaving::Offline:
            // Offline wins over a running cool-down.
            g.gm().SyncPlayerData()->FB_Share_RemaningTime = 100;
            g.game.device().reachable = false;
            g.game.Tap(g.ShareButton());
            ASSERT_TRUE(g.popUp().NoticeSad->activeSelf());
            EXPECT_EQ(g.popUp().Notice_Text->text, "Please check network.");
            g.game.Tap(g.popUp().NoticeWndTr->Find("OK"));
            // Clears the cool-down set above, so the shared check for 0.0 below holds for this
            // case too.
            g.gm().SyncPlayerData()->FB_Share_RemaningTime = 0;
            break;
    }
    // Three seconds, well past the one-second delay of the reward, before checking that nothing
    // was opened or paid.
    g.game.Frames(FPS * 3);
    EXPECT_TRUE(g.game.device().openedAddresses.empty());
    EXPECT_EQ(g.IceCream(), before);
    EXPECT_EQ(g.gm().SyncPlayerData()->FB_Share_RemaningTime, 0.0);
    EXPECT_FALSE(g.gm().IsPopUp());
    EXPECT_TRUE(g.gm().Main_UI()->MainWnd->node().activeSelf()) << "back on the menu";
}

// The last argument gives each case a readable test name. Values not matched by name end up as
// "Offline", so a new way needs its own branch: gtest requires the names to be unique.
INSTANTIATE_TEST_SUITE_P(Ways, ShareRefusedTest,
                         ::testing::Values(Leaving::GateRefused, Leaving::OfferClosed, Leaving::Offline),
                         [](const ::testing::TestParamInfo<Leaving>& _i) {
                             return std::string(_i.param == Leaving::GateRefused   ? "GateRefused"
                                                : _i.param == Leaving::OfferClosed ? "OfferClosed"
                                                                                   : "Offline");
                         });

}  // namespace
