// libcurl's multi interface on a transfer thread; the frame loop only hands
// over addresses and picks up answers, and no call of it waits on the network.
#include "platform/net/WebFetch.h"
#include "platform/Strings.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {

namespace {

bool StartsWith(const std::string& _s, const std::string& _prefix) {
    return _s.compare(0, _prefix.size(), _prefix) == 0;
}

bool IsLoopbackHttp(const std::string& _lowerUrl) {
    for (const char* host : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
        const std::string prefix(host);
        if (StartsWith(_lowerUrl, prefix) &&
            (_lowerUrl.size() == prefix.size() || _lowerUrl[prefix.size()] == ':' || _lowerUrl[prefix.size()] == '/'))
            return true;
    }
    return false;
}

// One transfer, shared by the frame loop and the transfer thread. The thread
// fills in the answer; the frame loop reads it only after `finished` (under
// the fetcher's lock) and hands it to the request.
struct Job {
    std::string url;
    bool plainLoopback = false;
    std::atomic<bool> cancelled{false};
    // Written by the transfer thread until it is finished.
    long status = 0;
    std::string body;
    std::string error;
    size_t limit = 0;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t OnData(char* _data, size_t _size, size_t _count, void* _user) {
    auto* job = static_cast<Job*>(_user);
    const size_t bytes = _size * _count;
    if (job->cancelled.load() || job->body.size() + bytes > job->limit) {
        job->tooLarge = !job->cancelled.load();
        return 0;  // makes curl end the transfer with a write error
    }
    job->body.append(_data, bytes);
    return bytes;
}

// libcurl's multi interface on a thread of its own: name look-ups, the TLS
// handshake (certificate store, key exchange) and the transfer never take
// time from a frame. Get and Poll only pass jobs and answers under a lock.
class CurlWebFetch : public WebFetch {
public:
    explicit CurlWebFetch(const WebFetchOptions& _options) : options(_options) {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
        if (multi) worker = std::thread([this] { Run(); });
    }

    ~CurlWebFetch() override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        if (multi) curl_multi_wakeup(multi);
        if (worker.joinable()) worker.join();
        for (auto& p : pending) Fail(*p.request, "the fetcher was closed");
        pending.clear();
        if (multi) curl_multi_cleanup(multi);
    }

    WebRequestPtr Get(const std::string& _url) override {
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
        if (!multi || !worker.joinable()) {
            Fail(*request, "cannot start a transfer");
            return request;
        }
        auto job = std::make_shared<Job>();
        job->url = _url;
        job->plainLoopback = plainLoopback;
        job->limit = options.maxBodyBytes;
        {
            std::lock_guard<std::mutex> lock(mutex);
            incoming.push_back(job);
        }
        curl_multi_wakeup(multi);
        pending.push_back({request, job});
        return request;
    }

    void Poll() override {
        if (pending.empty()) return;
        // Nobody waits for a request whose handles were all dropped.
        bool cancelledAny = false;
        for (auto& p : pending) {
            if (p.request.use_count() == 1) {
                p.job->cancelled = true;
                Fail(*p.request, "cancelled");
                cancelledAny = true;
            }
        }
        if (cancelledAny) curl_multi_wakeup(multi);
        std::vector<std::shared_ptr<Job>> ended;
        {
            std::lock_guard<std::mutex> lock(mutex);
            ended.swap(finished);
        }
        for (const auto& job : ended) {
            for (auto& p : pending) {
                if (p.job != job || p.request->done) continue;
                WebRequest& r = *p.request;
                r.status = job->status;
                r.error = job->error;
                r.ok = r.error.empty();
                if (r.ok) r.body = std::move(job->body);
                r.done = true;
            }
        }
        pending.erase(std::remove_if(pending.begin(), pending.end(), [](const Waiting& p) { return p.request->done; }),
                      pending.end());
    }

    size_t Pending() const override { return pending.size(); }

private:
    struct Waiting {
        std::shared_ptr<WebRequest> request;
        std::shared_ptr<Job> job;
    };
    struct Running {
        std::shared_ptr<Job> job;
        CURL* easy = nullptr;
    };

    static void Fail(WebRequest& _r, const std::string& _error) {
        _r.error = _error;
        _r.ok = false;
        _r.body.clear();
        _r.done = true;
    }

    // The transfer thread.
    void Run() {
        std::vector<Running> running;
        for (;;) {
            std::vector<std::shared_ptr<Job>> started;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stopping) break;
                started.swap(incoming);
            }
            for (auto& job : started) {
                CURL* e = Start(*job);
                if (e) running.push_back({job, e});
                else
                    End(job, "cannot start a transfer");
            }
            for (auto& r : running) {
                if (r.easy && r.job->cancelled.load()) {
                    curl_multi_remove_handle(multi, r.easy);
                    curl_easy_cleanup(r.easy);
                    r.easy = nullptr;
                }
            }
            int left = 0;
            curl_multi_perform(multi, &left);
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                // The message lives in the handle that Complete frees: read it first.
                CURL* const done = msg->easy_handle;
                const CURLcode result = msg->data.result;
                for (auto& r : running)
                    if (r.easy == done) {
                        Complete(r, result);
                        break;
                    }
            }
            running.erase(std::remove_if(running.begin(), running.end(), [](const Running& r) { return !r.easy; }),
                          running.end());
            // Sleeps until a socket is ready, a time-out is due or Get/Poll/the end wakes it.
            int fds = 0;
            curl_multi_poll(multi, nullptr, 0, 1000, &fds);
        }
        for (auto& r : running) {
            if (!r.easy) continue;
            curl_multi_remove_handle(multi, r.easy);
            curl_easy_cleanup(r.easy);
        }
    }

    CURL* Start(Job& _job) {
        CURL* e = curl_easy_init();
        if (!e) return nullptr;
        curl_easy_setopt(e, CURLOPT_URL, _job.url.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, _job.plainLoopback ? "http,https" : "https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!options.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options.caFile.c_str());
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, options.timeoutMs);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_USERAGENT, "WordShoot/" WORDSHOOT_VERSION);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnData);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &_job);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, _job.errorBuffer);
        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            curl_easy_cleanup(e);
            return nullptr;
        }
        return e;
    }

    void Complete(Running& _r, CURLcode _result) {
        Job& job = *_r.job;
        curl_easy_getinfo(_r.easy, CURLINFO_RESPONSE_CODE, &job.status);
        std::string error;
        if (job.tooLarge) error = "the page is larger than " + std::to_string(job.limit) + " bytes";
        else if (_result != CURLE_OK)
            error = job.errorBuffer[0] ? job.errorBuffer : curl_easy_strerror(_result);
        else if (job.status < 200 || job.status > 299)
            error = "HTTP status " + std::to_string(job.status);
        curl_multi_remove_handle(multi, _r.easy);
        curl_easy_cleanup(_r.easy);
        _r.easy = nullptr;
        End(_r.job, error);
    }

    void End(const std::shared_ptr<Job>& _job, const std::string& _error) {
        _job->error = _error;
        if (!_error.empty()) _job->body.clear();  // half a page is no page
        std::lock_guard<std::mutex> lock(mutex);
        finished.push_back(_job);
    }

    WebFetchOptions options;
    CURLM* multi = nullptr;
    std::thread worker;
    std::mutex mutex;  // guards incoming, finished, stopping
    std::vector<std::shared_ptr<Job>> incoming, finished;
    bool stopping = false;
    std::vector<Waiting> pending;  // the frame loop's own
};

}  // namespace

std::unique_ptr<WebFetch> CreateCurlWebFetch(const WebFetchOptions& _options) {
    return std::make_unique<CurlWebFetch>(_options);
}

std::unique_ptr<WebFetch> CreatePlatformWebFetch(const WebFetchOptions& _options) {
    return CreateCurlWebFetch(_options);
}

}  // namespace Engine
