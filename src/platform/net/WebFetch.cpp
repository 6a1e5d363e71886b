// libcurl's multi interface, driven from the frame loop: no threads of our
// own and no call that waits on the network.
#include "platform/net/WebFetch.h"
#include "platform/Strings.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <vector>

namespace Engine {

namespace {

bool StartsWith(const std::string& _s, const std::string& _prefix)
{
    return _s.compare(0, _prefix.size(), _prefix) == 0;
}

bool IsLoopbackHttp(const std::string& _lowerUrl)
{
    for (const char* host : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
        const std::string prefix(host);
        if (StartsWith(_lowerUrl, prefix) &&
            (_lowerUrl.size() == prefix.size() || _lowerUrl[prefix.size()] == ':' || _lowerUrl[prefix.size()] == '/'))
            return true;
    }
    return false;
}

struct Transfer {
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    size_t limit = 0;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t OnData(char* _data, size_t _size, size_t _count, void* _user)
{
    auto* transfer = static_cast<Transfer*>(_user);
    const size_t bytes = _size * _count;
    if (transfer->request->body.size() + bytes > transfer->limit) {
        transfer->tooLarge = true;
        return 0;  // makes curl end the transfer with a write error
    }
    transfer->request->body.append(_data, bytes);
    return bytes;
}

class CurlWebFetch : public WebFetch {
public:
    explicit CurlWebFetch(const WebFetchOptions& _options) : options(_options)
    {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
    }

    ~CurlWebFetch() override
    {
        for (auto& t : transfers)
            Finish(*t, "the fetcher was closed");
        transfers.clear();
        if (multi)
            curl_multi_cleanup(multi);
    }

    WebRequestPtr Get(const std::string& _url) override
    {
        auto request = std::make_shared<WebRequest>();
        request->url = _url;

        const std::string lower = Lower(_url);
        const bool https = StartsWith(lower, "https://") && lower.size() > 8;
        const bool plainLoopback = options.allowLoopbackHttp && IsLoopbackHttp(lower);
        if (!https && !plainLoopback) {
            request->done = true;
            request->error = "only https addresses are fetched";
            return request;
        }

        auto transfer = std::make_unique<Transfer>();
        transfer->request = request;
        transfer->limit = options.maxBodyBytes;
        transfer->easy = curl_easy_init();
        if (!multi || !transfer->easy) {
            if (transfer->easy)
                curl_easy_cleanup(transfer->easy);
            request->done = true;
            request->error = "cannot start a transfer";
            return request;
        }
        CURL* e = transfer->easy;
        curl_easy_setopt(e, CURLOPT_URL, _url.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, plainLoopback ? "http,https" : "https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!options.caFile.empty())
            curl_easy_setopt(e, CURLOPT_CAINFO, options.caFile.c_str());
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, options.timeoutMs);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_USERAGENT, "WordShoot/" WORDSHOOT_VERSION);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnData);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
        curl_easy_setopt(e, CURLOPT_PRIVATE, transfer.get());
        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            curl_easy_cleanup(e);
            request->done = true;
            request->error = "cannot start a transfer";
            return request;
        }
        transfers.push_back(std::move(transfer));
        return request;
    }

    void Poll() override
    {
        if (!multi || transfers.empty())
            return;
        // Nobody waits for a request whose handles were all dropped.
        for (auto& t : transfers) {
            if (t->request.use_count() == 1)
                Finish(*t, "cancelled");
        }
        Prune();

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            if (t)
                Complete(*t, msg->data.result);
        }
        Prune();
    }

    size_t Pending() const override { return transfers.size(); }

private:
    void Complete(Transfer& _t, CURLcode _result)
    {
        WebRequest& r = *_t.request;
        curl_easy_getinfo(_t.easy, CURLINFO_RESPONSE_CODE, &r.status);
        if (_t.tooLarge) {
            Finish(_t, "the page is larger than " + std::to_string(_t.limit) + " bytes");
        } else if (_result != CURLE_OK) {
            Finish(_t, _t.errorBuffer[0] ? _t.errorBuffer : curl_easy_strerror(_result));
        } else if (r.status < 200 || r.status > 299) {
            Finish(_t, "HTTP status " + std::to_string(r.status));
        } else {
            Finish(_t, "");
        }
    }

    void Finish(Transfer& _t, const std::string& _error)
    {
        if (!_t.easy)
            return;
        curl_multi_remove_handle(multi, _t.easy);
        curl_easy_cleanup(_t.easy);
        _t.easy = nullptr;
        WebRequest& r = *_t.request;
        r.error = _error;
        r.ok = _error.empty();
        if (!r.ok)
            r.body.clear();  // half a page is no page
        r.done = true;
    }

    void Prune()
    {
        transfers.erase(std::remove_if(transfers.begin(), transfers.end(),
                                       [](const std::unique_ptr<Transfer>& t) { return t->easy == nullptr; }),
                        transfers.end());
    }

    WebFetchOptions options;
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;
};

}  // namespace

std::unique_ptr<WebFetch> CreateCurlWebFetch(const WebFetchOptions& _options)
{
    return std::make_unique<CurlWebFetch>(_options);
}

std::unique_ptr<WebFetch> CreatePlatformWebFetch(const WebFetchOptions& _options)
{
    return CreateCurlWebFetch(_options);
}

}  // namespace Engine
