// Web page fetches in the browser, through emscripten's fetch: the browser
// does the transfer (and checks TLS); Poll() only hands finished ones over,
// so a frame never waits on the network here either.
#include "platform/Strings.h"
#include "platform/net/WebFetch.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace Engine {

namespace {

// Searching backwards from position 0 can match only at the very start, so the rest of a long
// string is not scanned.
bool StartsWith(const std::string& _s, const char* _prefix) { return _s.rfind(_prefix, 0) == 0; }

// One running fetch. The browser callbacks write to it through userData, so it must stay alive at
// the same address until its fetch is closed. A null fetch marks it as closed.
struct Transfer {
    std::shared_ptr<WebRequest> request;
    emscripten_fetch_t* fetch = nullptr;
    size_t limit = 0;
    bool finished = false;
    bool tooLarge = false;
};

class BrowserWebFetch : public WebFetch {
public:
    explicit BrowserWebFetch(const WebFetchOptions& _options) : options(_options) {}

    ~BrowserWebFetch() override {
        // Callers that still hold a request see it done with an error instead of pending for good.
        for (auto& t : transfers) Close(*t, "the fetcher was closed");
    }

    WebRequestPtr Get(const std::string& _url) override {
        auto request = std::make_shared<WebRequest>();
        request->url = _url;
        const std::string lower = Lower(_url);
        // The page itself may be served over http on a test machine; anything
        // else than a web address is never fetched.
        if (!StartsWith(lower, "https://") && !(options.allowLoopbackHttp && StartsWith(lower, "http://"))) {
            request->done = true;
            request->error = "only https addresses are fetched";
            return request;
        }
        auto transfer = std::make_unique<Transfer>();
        transfer->request = request;
        transfer->limit = options.maxBodyBytes;
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        // A timeout of 0 would mean no limit to the browser, and a negative one would turn huge
        // when cast, so the least is 1 ms.
        attr.timeoutMSecs = static_cast<unsigned long>(std::max(1L, options.timeoutMs));
        attr.userData = transfer.get();
        // The callbacks only set flags; closing the fetch and filling the request wait for Poll().
        attr.onsuccess = [](emscripten_fetch_t* _f) { static_cast<Transfer*>(_f->userData)->finished = true; };
        attr.onerror = [](emscripten_fetch_t* _f) { static_cast<Transfer*>(_f->userData)->finished = true; };
        attr.onprogress = [](emscripten_fetch_t* _f) {
            auto* t = static_cast<Transfer*>(_f->userData);
            // The total is 0 when the server gives no length, so the bytes received count as well:
            // with a limit of 1000, a chunk of 200 at offset 900 reaches 1100 and is too large.
            if (_f->totalBytes > t->limit || _f->dataOffset + _f->numBytes > t->limit) t->tooLarge = true;
        };
        transfer->fetch = emscripten_fetch(&attr, _url.c_str());
        if (!transfer->fetch) {
            request->done = true;
            request->error = "cannot start a transfer";
            return request;
        }
        transfers.push_back(std::move(transfer));
        return request;
    }

    void Poll() override {
        for (auto& t : transfers) {
            // A count of 1 means only the transfer still holds the request: the caller has dropped
            // it, so nobody wants the answer.
            if (t->request.use_count() == 1) Close(*t, "cancelled");
            else if (t->tooLarge)
                Close(*t, "the page is larger than " + std::to_string(t->limit) + " bytes");
            else if (t->finished)
                Complete(*t);
        }
        transfers.erase(std::remove_if(transfers.begin(), transfers.end(),
                                       [](const std::unique_ptr<Transfer>& _t) { return _t->fetch == nullptr; }),
                        transfers.end());
    }

    // Finished transfers count until the next Poll() removes them.
    size_t Pending() const override { return transfers.size(); }

private:
    void Complete(Transfer& _t) {
        WebRequest& r = *_t.request;
        r.status = _t.fetch->status;
        if (r.status >= 200 && r.status <= 299) {
            if (_t.fetch->numBytes > _t.limit)
                return Close(_t, "the page is larger than " + std::to_string(_t.limit) + " bytes");
            // The body is copied before Close, which frees the fetch and its data.
            r.body.assign(_t.fetch->data, static_cast<size_t>(_t.fetch->numBytes));
            return Close(_t, "");
        }
        // Status 0 means no HTTP response came; a 404 gives "HTTP status 404".
        Close(_t, r.status == 0 ? "no answer" : "HTTP status " + std::to_string(r.status));
    }

    // Ends a transfer once, with an empty error meaning success; later calls return at the null
    // fetch.
    void Close(Transfer& _t, const std::string& _error) {
        if (!_t.fetch) return;
        emscripten_fetch_close(_t.fetch);
        _t.fetch = nullptr;
        WebRequest& r = *_t.request;
        r.error = _error;
        r.ok = _error.empty();
        if (!r.ok) r.body.clear();
        r.done = true;
    }

    WebFetchOptions options;
    // Held by pointer so that growing or compacting the vector never moves a Transfer the
    // callbacks point to.
    std::vector<std::unique_ptr<Transfer>> transfers;
};

}  // namespace

std::unique_ptr<WebFetch> CreatePlatformWebFetch(const WebFetchOptions& _options) {
    return std::make_unique<BrowserWebFetch>(_options);
}

}  // namespace Engine
