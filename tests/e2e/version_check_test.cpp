// The store version check in the real game, headless, against an HTTP server
// on 127.0.0.1 and the real libcurl fetcher: only a readable, strictly newer
// version on a page that arrived whole brings up the update notice. No answer
// holds up the frame loop: frames keep running while the page is pending.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/GameManager.h"
#include "platform/App.h"
#include "platform/FakeDevice.h"
#include "platform/Node.h"
#include "platform/World.h"
#include "platform/net/WebFetch.h"
#include "platform/ui/Ui.h"
#include "services/VersionCheck.h"
#include "support/HeadlessGame.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/ParentalGate.h"

using Tavrino::ParentalGate;
using Tavrino::VersionCheck;
using TestSupport::HeadlessGame;
using TestSupport::HttpRoute;
using Kind = TestSupport::HttpRoute::Kind;

namespace {

// The refused pass and the page tests expect no opened address; the passed gate must leave exactly
// this one, as the whole list is compared.
const char* kStoreLink = "market://details?id=com.tavrino.wordshoot";

// The version sits between blanks, one before and two after, so StoreVersionText has to trim them
// to return "1.3" for StorePage("1.3").
std::string StorePage(const std::string& _version) {
    return "<html><body><div class=\"hAyfc\"><span itemprop=\"softwareVersion\"> " + _version +
           "  </span></div>\xED\x83\x80\xEB\xB8\x8C\xEB\xA6\xAC\xEB\x85\xB8</body></html>";
}

HttpRoute Page(const std::string& _body, int _status = 200) { return {Kind::Page, _body, "", _status}; }
HttpRoute Answer(Kind _kind, const std::string& _body = "", const std::string& _location = "") {
    return {_kind, _body, _location, 200};
}

// Looked up afresh at each call, since an up-to-date answer removes the checker. Null is therefore
// an ordinary result, and a pointer kept across frames could dangle.
VersionCheck* Checker(HeadlessGame& _game) { return _game.world().FindObjectOfType<VersionCheck>(); }

// The member order matters: the server is built first, because the options for the game ask it for
// its address, and it is destroyed last, so the game has a server for as long as it lives.
struct Started {
    TestSupport::LoopbackHttpServer server;
    HeadlessGame game;
    Started(const HttpRoute& _route, const std::string& _appVersion)
        : server({{"/store", _route}}), game([this] {
              TestSupport::HeadlessOptions o;
              o.realWebFetch = true;
              o.settings = {{"store.page_url", "\"" + server.Url("/store") + "\""}};
              return o;
          }()) {
        // The device belongs to the game, so the version can be set only once the game is built.
        // It must be in place before the page is compared with it.
        game.device().version = _appVersion;
    }
    // Frames until the page has come in (or failed); counts those run while it was pending.
    int FramesWhilePending(std::chrono::milliseconds _limit) {
        // The limit is wall-clock time, because the answer comes over a real socket and not by
        // frame count. The return value does not tell whether the answer or the limit ended the
        // loop.
        int frames = 0;
        const auto end = std::chrono::steady_clock::now() + _limit;
        while (std::chrono::steady_clock::now() < end) {
            VersionCheck* c = Checker(game);
            // A missing checker ends the wait as well: an up-to-date answer may have removed it
            // before the flag could be seen here.
            if (!c || c->isConnetWWW) break;
            game.Frames(1);
            ++frames;
        }
        return frames;
    }
};

struct Case {
    const char* name;
    HttpRoute route;
    const char* appVersion;
    bool update;
    bool checkerStays;  // an unreadable answer leaves the checker idle; an up-to-date one removes it
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Case& _c, std::ostream* _os) { *_os << _c.name; }

class VersionCheckTest : public ::testing::TestWithParam<Case> {};

TEST_P(VersionCheckTest, OnlyANewerReadableVersionAsksForTheUpdate) {
    const Case& c = GetParam();
    Started s(c.route, c.appVersion);
    ASSERT_NE(Checker(s.game), nullptr) << "the network is reachable: the check starts with the game";
    const int pendingFrames = s.FramesWhilePending(std::chrono::seconds(8));
    // At least one frame ran before the answer was in, so the start of the game did not wait for
    // the page.
    EXPECT_GT(pendingFrames, 0);
    ASSERT_TRUE(s.game.RunUntilMenu());
    s.game.Frames(10);

    VersionCheck* checker = Checker(s.game);
    // Three outcomes are told apart here: a newer version leaves the checker updating, an
    // unreadable answer leaves it idle, and an equal or older version leaves none.
    EXPECT_EQ(checker != nullptr, c.checkerStays || c.update);
    EXPECT_EQ(checker && checker->isUpdating, c.update);
    auto* play = s.game.gm().Main_UI()->MainWnd->node().Find("PlayButton")->GetComponent<Engine::Button>();
    EXPECT_EQ(play->interactable, !c.update) << "the update notice stops the menu";
    // Quitting and opening the store wait for an answer at the parental gate, which this test does
    // not give.
    EXPECT_FALSE(s.game.gm().IsQuit());
    EXPECT_TRUE(s.game.device().openedAddresses.empty());
    if (c.update) {
        Engine::Node* notice = checker->node().Find("Notice");
        EXPECT_TRUE(notice->activeInHierarchy());
        EXPECT_EQ(checker->InfoText->text, VersionCheck::UPDATE_EN);
    }
}

std::string Padding(size_t _bytes) { return std::string(_bytes, 'x'); }

// ServerError, ThreeMegabytePage and ClosedMidBody all carry 9.9 against 1.0.0, so the text alone
// would ask for an update; the way the page arrived must rule it out. The padding of 3u << 20 is
// 3,145,728 bytes. TenIsAfterNine fails if versions are compared as text, where "1.10" sorts
// before "1.9".
INSTANTIATE_TEST_SUITE_P(
    Pages, VersionCheckTest,
    ::testing::Values(Case{"Newer", Page(StorePage("1.3")), "1.2", true, true},
                      Case{"Same", Page(StorePage("1.2")), "1.2", false, false},
                      Case{"SameWithMoreParts", Page(StorePage("1.2")), "1.2.0", false, false},
                      Case{"Older", Page(StorePage("1.1")), "1.2", false, false},
                      Case{"TenIsAfterNine", Page(StorePage("1.10")), "1.9", true, true},
                      Case{"NineIsBeforeTen", Page(StorePage("1.9")), "1.10", false, false},
                      Case{"NoMarker", Page("<html>Version 9.9</html>"), "1.0.0", false, true},
                      Case{"Garbled", Page(StorePage("Varies with device")), "1.0.0", false, true},
                      Case{"NumberIntoLetters", Page(StorePage("9.9beta")), "1.0.0", false, true},
                      Case{"ServerError", Page(StorePage("9.9"), 500), "1.0.0", false, true},
                      Case{"ThreeMegabytePage", Page(StorePage("9.9") + Padding(3u << 20)), "1.0.0", false, true},
                      Case{"ClosedMidBody", Answer(Kind::CloseMidBody, StorePage("9.9") + Padding(4000)), "1.0.0",
                           false, true}),
    [](const ::testing::TestParamInfo<Case>& _i) { return std::string(_i.param.name); });

TEST(VersionCheck, ARedirectToAFileIsNotFollowed) {
    TestSupport::TempDir dir;
    const std::string file = dir.Str() + "/store.html";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game starts. Its 9.9 would bring up the update if the redirect were followed.
    std::ofstream(file) << StorePage("9.9");
    Started s(Answer(Kind::Redirect, "", "file://" + file), "1.0.0");
    s.FramesWhilePending(std::chrono::seconds(8));
    ASSERT_TRUE(s.game.RunUntilMenu());
    s.game.Frames(10);
    ASSERT_NE(Checker(s.game), nullptr);
    // The flag means that the fetch is over, not that it brought a usable page.
    EXPECT_TRUE(Checker(s.game)->isConnetWWW);
    EXPECT_FALSE(Checker(s.game)->isUpdating);
}

TEST(VersionCheck, AStalledServerHoldsUpNoFrame) {
    Started s(Answer(Kind::Stall), "1.0.0");
    // A fetch that blocked would let at most a frame or two through in this second.
    const int frames = s.FramesWhilePending(std::chrono::seconds(1));
    EXPECT_GT(frames, 30);
    // The request is still open, so the frames counted above really ran beside it.
    EXPECT_EQ(s.game.app().web().Pending(), 1u);
    ASSERT_TRUE(s.game.RunUntilMenu());
    EXPECT_FALSE(Checker(s.game)->isConnetWWW);
    EXPECT_FALSE(Checker(s.game)->isUpdating);
}

// The newer version: the notice, three seconds, the grown-up check; the store
// opens only past it, and the game leaves through its quit path either way.
TEST(VersionCheck, TheUpdateOpensTheStoreBehindTheGateThenQuits) {
    for (bool grownUp : {true, false}) {
        SCOPED_TRACE(grownUp ? "passed" : "refused");
        Started s(Page(StorePage("2.0")), "1.9.9");
        s.FramesWhilePending(std::chrono::seconds(8));
        ASSERT_TRUE(s.game.RunUntil([&] { return Checker(s.game) && Checker(s.game)->isUpdating; }, 900));
        // At 60 frames a second this is 174 frames, just short of the 180 that make three seconds.
        // The 30 allowed next put the opening of the gate before about 3.4 seconds.
        s.game.Frames(int(2.9 * 60));
        EXPECT_FALSE(ParentalGate::IsOpenNow()) << "three seconds first";
        ASSERT_TRUE(s.game.RunUntil([] { return ParentalGate::IsOpenNow(); }, 30));
        ParentalGate* gate = ParentalGate::Current();
        if (grownUp) {
            // The digits go in from the left, as typed: an answer of 42 presses 4, then 2.
            for (char d : std::to_string(gate->Answer())) gate->PressDigit(d - '0');
            gate->Confirm();
        } else {
            gate->Cancel();
        }
        // No frame runs between the gate's answer and these checks, so Confirm and Cancel must
        // take effect within the call.
        EXPECT_EQ(s.game.device().openedAddresses,
                  grownUp ? std::vector<std::string>{kStoreLink} : std::vector<std::string>{});
        EXPECT_TRUE(s.game.gm().IsQuit());
        EXPECT_TRUE(s.game.device().quitRequested);
    }
}

TEST(VersionCheck, NoCheckerWithoutANetwork) {
    // The harness device answers "reachable"; this one starts offline.
    TestSupport::HeadlessOptions o;
    o.realWebFetch = true;
    o.settings = {{"store.page_url", "\"http://127.0.0.1:9/store\""}};
    // Has to be set before the game is built, because the check starts with the game.
    o.networkReachable = false;
    HeadlessGame game(o);
    ASSERT_TRUE(game.RunUntilMenu());
    EXPECT_EQ(Checker(game), nullptr);
    EXPECT_EQ(game.app().web().Pending(), 0u);
}

TEST(VersionCheck, ReadsVersionsNumberByNumber) {
    struct Row {
        const char* store;
        const char* app;
        bool newer;
    };
    // A missing part counts as zero, so 1.2 equals 1.2.0 while 1.2.1 is newer than 1.2. An empty
    // part, an empty version on either side or a number too big for a 32-bit int gives false, even
    // where the readable parts look newer.
    for (const Row& r :
         {Row{"1.3", "1.2", true}, Row{"1.10", "1.9", true}, Row{"1.9", "1.10", false}, Row{"2", "1.99.99", true},
          Row{"1.2.1", "1.2", true}, Row{"1.2", "1.2.0", false}, Row{" 1.3", "1.2", true}, Row{"1..3", "1.2", false},
          Row{"1.3.", "1.2", false}, Row{"", "1.2", false}, Row{"1.3", "", false}, Row{"99999999999", "1", false}}) {
        EXPECT_EQ(VersionCheck::IsNewer(r.store, r.app), r.newer) << r.store << " vs " << r.app;
    }
    EXPECT_EQ(VersionCheck::StoreVersionText(StorePage("1.3")), "1.3");
    EXPECT_EQ(VersionCheck::StoreVersionText("softwareVersion" + std::string(20, ' ') + "> 1.3"), std::nullopt)
        << "the '>' must follow the marker closely";
}

}  // namespace
