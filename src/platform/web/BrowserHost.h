#pragma once
// The browser's side of the host: the page hands the game one frame at a
// time, and saved files live in the page's IndexedDB.
namespace Engine {
class App;
namespace Browser {

// Hands App::RunFrame to the page's frame callback. Does not return: the
// page keeps the app alive. When the game quits (or after _frames frames,
// when positive) the loop stops and the page shows its closing screen.
void RunMainLoop(App& _app, long long _frames);

// Frames run so far (0 before the loop starts).
long long FramesRun();

}  // namespace Browser
}  // namespace Engine
