#pragma once
// Web page fetches that never block a frame: Get() starts a transfer, Poll()
// (once per frame) moves every transfer on, and the request fills in when
// it ends.
#include <cstddef>
#include <memory>
#include <string>

namespace Engine {

struct WebRequest {
    std::string url;
    bool done = false;
    bool ok = false;  // finished with a 2xx status
    long status = 0;  // HTTP status; 0 when no answer came
    std::string body;
    std::string error;  // why it failed; empty when ok
};
using WebRequestPtr = std::shared_ptr<const WebRequest>;

class WebFetch {
public:
    virtual ~WebFetch() = default;
    // Starts a GET. Dropping every copy of the handle cancels the transfer.
    virtual WebRequestPtr Get(const std::string& _url) = 0;
    // Moves transfers on; returns at once.
    virtual void Poll() = 0;
    // Transfers still running.
    virtual size_t Pending() const = 0;
};

struct WebFetchOptions {
    long timeoutMs = 15000;  // the whole transfer
    long connectTimeoutMs = 10000;
    size_t maxBodyBytes = 4u << 20;  // larger pages fail instead of filling memory
    // Certificate authorities to trust instead of the system's (a pinned
    // authority, or a test certificate); empty = the system store.
    std::string caFile;
    // Tests only: also fetch plain http from 127.0.0.1, [::1] and localhost.
    bool allowLoopbackHttp = false;
    // The libcurl the desktop fetcher opens on its transfer thread (a soname
    // or a path); tests name a missing one.
    std::string curlLibrary = "libcurl.so.4";
};

// The platform's fetcher: libcurl on the desktop, the browser's own fetch in
// a page.
std::unique_ptr<WebFetch> CreatePlatformWebFetch(const WebFetchOptions& _options = {});

// The libcurl fetcher: https only, certificates and host names checked.
std::unique_ptr<WebFetch> CreateCurlWebFetch(const WebFetchOptions& _options = {});

}  // namespace Engine
