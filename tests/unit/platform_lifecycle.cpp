// The host turns the platform's quit and background events into one life-cycle
// hook: each way out is a quit request, and going away and coming back reach
// behaviours once per change, however many SDL events carry it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/App.h"
#include "platform/Component.h"
#include "platform/FakeDevice.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "support/TempDir.h"

namespace {

using Engine::AppLifecycle;

// Keeps the events in the order they came, and can take back a quit from inside the hook as a game
// screen would.
struct Listener : Engine::Behaviour {
    std::vector<AppLifecycle> heard;
    bool cancelQuit = false;
    void OnAppLifecycle(AppLifecycle _event) override {
        heard.push_back(_event);
        // The cancel happens during the hook, before RunFrame() returns, so the same frame can
        // already go on. It reaches the device through Services, which here is the fake one given
        // to the app.
        if (cancelQuit && _event == AppLifecycle::QuitRequested) Engine::Services::Get().device->CancelQuit();
    }
};

// What the platform sends: an SDL event type, or a window event when type is 0.
struct Sent {
    Uint32 type;
    Uint8 window;
};
constexpr Uint8 NONE = 0;
Sent Window(Uint8 _event) { return {SDL_WINDOWEVENT, _event}; }
Sent Event(Uint32 _type) { return {_type, NONE}; }

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::AppConfig cfg;
        cfg.headless = true;
        cfg.render = false;
        cfg.assetsRoot = WORDSHOOT_SOURCE_ASSETS;
        cfg.dataDir = data.Str();
        app = std::make_unique<Engine::App>(cfg);
        auto d = std::make_unique<Engine::FakeDevice>();
        d->dataPath = data.Str() + "/files/";
        // The app takes ownership on the next line, so the plain pointer is read first; it is
        // valid as long as app is. The device must be handed over before Init().
        device = d.get();
        app->UseDevice(std::move(d));
        ASSERT_TRUE(app->Init()) << app->Error();
        // The node owns the listener, so this pointer too lives only as long as the app's world.
        listener = app->world().CreateNode("Listener")->AddComponent<Listener>();
        // Start-up may leave events of its own in SDL's queue. They are dropped last, so a test
        // hears only what it sends.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // Only queues the events; nobody hears them until RunFrame() reads the queue. SDL copies each
    // event, so the local one may go.
    void Send(const std::vector<Sent>& _events) {
        for (const Sent& s : _events) {
            SDL_Event e{};
            e.type = s.type;
            if (s.type == SDL_WINDOWEVENT) e.window.event = s.window;
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
    }

    // Declared before app and so destroyed after it: the folder outlives the app that uses it.
    TestSupport::TempDir data;
    std::unique_ptr<Engine::App> app;
    Engine::FakeDevice* device = nullptr;
    Listener* listener = nullptr;
};

// heard is the exact list, in order and with repeats; ends says whether the frame stops the app.
struct Case {
    const char* name;
    std::vector<Sent> sent;
    std::vector<AppLifecycle> heard;
    bool ends;
};

// The parameter is added in a class of its own, so that the plain tests below can use Lifecycle
// without one.
class LifecycleCases : public Lifecycle, public ::testing::WithParamInterface<Case> {};

TEST_P(LifecycleCases, ThePlatformsEventsReachBehavioursAsOneHook) {
    const Case& c = GetParam();
    Send(c.sent);
    // One frame must take in the whole list, so events that belong together are merged within it.
    const bool goesOn = app->RunFrame();
    EXPECT_EQ(listener->heard, c.heard);
    EXPECT_EQ(!goesOn, c.ends);
    EXPECT_EQ(device->quitRequested, c.ends);
}

using L = AppLifecycle;
// Background and foreground are reported on a change only, and the app starts in the foreground,
// so focus at the start brings nothing. Quit requests are not merged: a window's close and the
// SDL_QUIT after it count as two. The names become test names, so they may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Events, LifecycleCases,
    ::testing::Values(Case{"SignalOrQuit", {Event(SDL_QUIT)}, {L::QuitRequested}, true},
                      // Closing the last window: SDL sends the window's close and then SDL_QUIT.
                      Case{"WindowClose",
                           {Window(SDL_WINDOWEVENT_CLOSE), Event(SDL_QUIT)},
                           {L::QuitRequested, L::QuitRequested},
                           true},
                      Case{"SystemEndsTheApp", {Event(SDL_APP_TERMINATING)}, {L::QuitRequested}, true},
                      Case{"MinimisedAfterFocusLostIsOneBackground",
                           {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_MINIMIZED)},
                           {L::Background},
                           false},
                      Case{"MobileBackgroundAndBack",
                           {Event(SDL_APP_WILLENTERBACKGROUND), Event(SDL_APP_DIDENTERFOREGROUND)},
                           {L::Background, L::Foreground},
                           false},
                      Case{"RestoredAndFocusedIsOneForeground",
                           {Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_RESTORED),
                            Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
                           {L::Background, L::Foreground},
                           false},
                      Case{"FocusAtStartIsNoForeground",
                           {Window(SDL_WINDOWEVENT_FOCUS_GAINED), Window(SDL_WINDOWEVENT_SHOWN)},
                           {},
                           false},
                      Case{"QuitWhileInTheBackground",
                           {Window(SDL_WINDOWEVENT_MINIMIZED), Event(SDL_QUIT)},
                           {L::Background, L::QuitRequested},
                           true}),
    [](const ::testing::TestParamInfo<Case>& _info) { return std::string(_info.param.name); });

TEST_F(Lifecycle, AHandlerThatCancelsTheQuitKeepsTheAppRunningUntilItQuitsItself) {
    listener->cancelQuit = true;
    Send({Event(SDL_QUIT)});
    EXPECT_TRUE(app->RunFrame());
    EXPECT_EQ(device->cancelQuitCalls, 1);
    device->Quit();  // the handler's own quit path, once it has saved
    // cancelQuit is still true, so this holds only if Quit() does not come back to the listener as
    // one more request to cancel.
    EXPECT_FALSE(app->RunFrame());
}

TEST_F(Lifecycle, InactiveBehavioursHearNothing) {
    // The hook passes over a node that is not active, so the change to the background is not
    // recorded.
    listener->node().SetActive(false);
    Send({Window(SDL_WINDOWEVENT_MINIMIZED)});
    app->RunFrame();
    EXPECT_TRUE(listener->heard.empty());
}

}  // namespace
