#pragma once
// The platform's life cycle as the game sees it. The host turns the
// platform's own events (window close, SIGTERM/SIGINT, SDL_QUIT; minimised,
// focus lost, SDL_APP_WILLENTERBACKGROUND; and the way back) into these and
// hands them to every behaviour through Component::OnAppLifecycle.
namespace Engine {

enum class AppLifecycle {
    // The platform asks the app to end. The request stands unless a handler
    // calls Device::CancelQuit (to save first and then quit by itself).
    QuitRequested,
    // Going to the background: the app may be stopped or killed from here on.
    Background,
    // Back in the foreground after Background.
    Foreground,
};

}  // namespace Engine
