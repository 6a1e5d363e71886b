// The JavaScript in this file's EM_JS and EM_ASM blocks is not C++: not for clang-format.
// clang-format off
#include "platform/web/BrowserHost.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/App.h"
#include "platform/Lifecycle.h"
#include "platform/files/StorageSync.h"
#include "platform/web/BrowserPacks.h"

namespace Engine::Browser {

namespace {

struct Loop {
    App* app = nullptr;
    long long frames = -1;
};
Loop loop;

// A still screen stops the page's frame callback until input comes or the
// next due moment, so the page runs nothing while nothing changes. Input
// wakes it at once: the next animation frame runs the game as it would have.
bool sleeping = false;

EM_JS(void, ws_listen_for_wakes, (), {
    const wake = () => { if (Module._ws_wake) Module._ws_wake(); };
    for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'mousedown', 'mousemove',
                        'mouseup', 'touchstart', 'touchmove', 'touchend', 'touchcancel', 'keydown', 'keyup',
                        'wheel', 'resize', 'focus', 'blur'])
        window.addEventListener(type, wake, { capture: true, passive: true });
    document.addEventListener('visibilitychange', wake, true);
    // The page calls it too when a pack has arrived.
    Module.wakeGame = wake;
});
EM_JS(void, ws_wake_after, (double _ms), {
    clearTimeout(Module.wakeTimer);
    Module.wakeTimer = setTimeout(() => Module._ws_wake(), _ms);
});
EM_JS(void, ws_cancel_wake, (), {
    clearTimeout(Module.wakeTimer);
});

// A hidden page may never get another frame (a closed tab, a phone locked):
// the game goes to the background at once, and its files are copied out.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* _e, void* _arg) {
    App& app = *static_cast<Loop*>(_arg)->app;
    app.SendLifecycle(_e->hidden ? AppLifecycle::Background : AppLifecycle::Foreground);
    StorageWritten();
    return EM_FALSE;
}

void OneFrame(void* _arg) {
    Loop& loop = *static_cast<Loop*>(_arg);
    const bool more = loop.app->RunFrame() && (loop.frames < 0 || loop.app->FrameIndex() < loop.frames);
    if (more) {
        // Nothing due within the next display frame: sleep.
        const double wait = loop.app->PlanIdleWait(1.0 / 60.0);
        if (wait > 0) {
            sleeping = true;
            emscripten_pause_main_loop();
            ws_wake_after(wait * 1000.0);
        }
        return;
    }
    emscripten_cancel_main_loop();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    // The quit path has written its files; make sure they reach IndexedDB
    // before the page offers to start again.
    StorageWritten();
    if (!loop.app->Error().empty()) {
        Browser::ShowStopped(loop.app->Error());
        return;
    }
    EM_ASM({
        if (Module.onGameQuit) Module.onGameQuit();
    });
}

}  // namespace

// The page is being left (a reload, Back, a closed tab): pagehide comes
// before visibilitychange, and nothing asynchronous started now may finish.
// The game goes to the background at once, so its files are written while
// the page can still copy them out synchronously.
extern "C" EMSCRIPTEN_KEEPALIVE void ws_wake() {
    if (!sleeping) return;
    sleeping = false;
    ws_cancel_wake();
    emscripten_resume_main_loop();
}

extern "C" EMSCRIPTEN_KEEPALIVE void ws_page_hide() {
    if (loop.app) loop.app->SendLifecycle(AppLifecycle::Background);
}

long long FramesRun() { return loop.app ? loop.app->FrameIndex() : 0; }

void RunMainLoop(App& _app, long long _frames) {
    loop.app = &_app;
    loop.frames = _frames;
    emscripten_set_visibilitychange_callback(&loop, EM_FALSE, OnVisibility);
    ws_listen_for_wakes();
    // 0 frames a second: the browser's own display callback paces the loop.
    emscripten_set_main_loop_arg(OneFrame, &loop, 0, 1);
}

}  // namespace Engine::Browser
