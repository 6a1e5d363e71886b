#pragma once
// What the browser offers the game's network services: the page's online
// flag, and the time from an HTTPS server's Date header.
#include <memory>
#include <string>

#include "platform/net/Sntp.h"

namespace Engine::Browser {

// navigator.onLine: false when the device is surely offline.
bool IsOnline();

// Network time in a page that cannot send UDP: a HEAD request whose answer's
// Date header is the time (one-second steps, plenty for timers of hours).
// An empty address asks for the page itself.
std::unique_ptr<TimeServer> CreateHttpDateTimeServer(const std::string& _url, int _timeoutMs);

}  // namespace Engine::Browser
