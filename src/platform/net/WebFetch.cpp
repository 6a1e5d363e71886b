// libcurl's multi interface on a transfer thread; the frame loop only hands
// over addresses and picks up answers, and no call of it waits on the network.
// The thread also opens libcurl, so neither start-up nor a frame waits for it.
#include "platform/net/WebFetch.h"
#include "platform/Strings.h"
#include "platform/net/CurlLibrary.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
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

// libcurl's multi interface on a thread of its own: loading libcurl, name
// look-ups, the TLS handshake (certificate store, key exchange) and the
// transfer never take time from a frame. Get and Poll only pass jobs and
// answers under a lock, and wake the thread once its multi handle is made.
class CurlWebFetch : public WebFetch {
public:
    explicit CurlWebFetch(const WebFetchOptions& _options) : options(_options) {
        worker = std::thread([this] { Run(); });
    }

    ~CurlWebFetch() override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        Wake();
        if (worker.joinable()) worker.join();
        for (auto& p : pending) Fail(*p.request, "the fetcher was closed");
        pending.clear();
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
        auto job = std::make_shared<Job>();
        job->url = _url;
        job->plainLoopback = plainLoopback;
        job->limit = options.maxBodyBytes;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!broken.empty()) {
                Fail(*request, broken);
                return request;
            }
            incoming.push_back(job);
        }
        Wake();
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
        if (cancelledAny) Wake();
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

    // Makes the transfer thread look at its jobs now.
    // Under the lock, so the handle cannot be cleaned up meanwhile.
    void Wake() {
        std::lock_guard<std::mutex> lock(mutex);
        if (multi) curl->multiWakeup(multi);
        else
            firstJob.notify_one();
    }

    // The transfer thread.
    void Run() {
        // libcurl is opened for the first transfer: a game that fetches nothing never loads it.
        {
            std::unique_lock<std::mutex> lock(mutex);
            firstJob.wait(lock, [this] { return stopping || !incoming.empty(); });
            if (stopping) return;
        }
        std::string why;
        const CurlLibrary* lib = LoadCurlLibrary(options.curlLibrary, &why);
        CURLM* m = lib ? lib->multiInit() : nullptr;
        if (!m) {
            // Every transfer, now and later, fails with the reason.
            std::vector<std::shared_ptr<Job>> waiting;
            {
                std::lock_guard<std::mutex> lock(mutex);
                broken = lib ? "cannot start a transfer" : why;
                waiting.swap(incoming);
            }
            for (auto& job : waiting) End(job, broken);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            curl = lib;
            multi = m;
        }
        Transfer();
        {
            std::lock_guard<std::mutex> lock(mutex);
            multi = nullptr;
        }
        curl->multiCleanup(m);
    }

    void Transfer() {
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
                    curl->multiRemoveHandle(multi, r.easy);
                    curl->easyCleanup(r.easy);
                    r.easy = nullptr;
                }
            }
            int left = 0;
            curl->multiPerform(multi, &left);
            while (CURLMsg* msg = curl->multiInfoRead(multi, &left)) {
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
            curl->multiPoll(multi, nullptr, 0, 1000, &fds);
        }
        for (auto& r : running) {
            if (!r.easy) continue;
            curl->multiRemoveHandle(multi, r.easy);
            curl->easyCleanup(r.easy);
        }
    }

    CURL* Start(Job& _job) {
        CURL* e = curl->easyInit();
        if (!e) return nullptr;
        curl->easySetopt(e, CURLOPT_URL, _job.url.c_str());
        curl->easySetopt(e, CURLOPT_HTTPGET, 1L);
        curl->easySetopt(e, CURLOPT_PROTOCOLS_STR, _job.plainLoopback ? "http,https" : "https");
        curl->easySetopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl->easySetopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl->easySetopt(e, CURLOPT_MAXREDIRS, 5L);
        curl->easySetopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl->easySetopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!options.caFile.empty()) curl->easySetopt(e, CURLOPT_CAINFO, options.caFile.c_str());
        curl->easySetopt(e, CURLOPT_TIMEOUT_MS, options.timeoutMs);
        curl->easySetopt(e, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
        curl->easySetopt(e, CURLOPT_NOSIGNAL, 1L);
        curl->easySetopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl->easySetopt(e, CURLOPT_USERAGENT, "WordShoot/" WORDSHOOT_VERSION);
        curl->easySetopt(e, CURLOPT_WRITEFUNCTION, OnData);
        curl->easySetopt(e, CURLOPT_WRITEDATA, &_job);
        curl->easySetopt(e, CURLOPT_ERRORBUFFER, _job.errorBuffer);
        if (curl->multiAddHandle(multi, e) != CURLM_OK) {
            curl->easyCleanup(e);
            return nullptr;
        }
        return e;
    }

    void Complete(Running& _r, CURLcode _result) {
        Job& job = *_r.job;
        curl->easyGetinfo(_r.easy, CURLINFO_RESPONSE_CODE, &job.status);
        std::string error;
        if (job.tooLarge) error = "the page is larger than " + std::to_string(job.limit) + " bytes";
        else if (_result != CURLE_OK)
            error = job.errorBuffer[0] ? job.errorBuffer : curl->easyStrerror(_result);
        else if (job.status < 200 || job.status > 299)
            error = "HTTP status " + std::to_string(job.status);
        curl->multiRemoveHandle(multi, _r.easy);
        curl->easyCleanup(_r.easy);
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
    std::thread worker;
    std::mutex mutex;                  // guards incoming, finished, stopping, broken, curl and multi
    std::condition_variable firstJob;  // the thread waits on it until there is something to fetch
    std::vector<std::shared_ptr<Job>> incoming, finished;
    bool stopping = false;
    std::string broken;                 // why no transfer can start, once the thread knows
    const CurlLibrary* curl = nullptr;  // set by the thread before multi
    CURLM* multi = nullptr;             // the thread's, while it runs
    std::vector<Waiting> pending;       // the frame loop's own
};

}  // namespace

std::unique_ptr<WebFetch> CreateCurlWebFetch(const WebFetchOptions& _options) {
    return std::make_unique<CurlWebFetch>(_options);
}

std::unique_ptr<WebFetch> CreatePlatformWebFetch(const WebFetchOptions& _options) {
    return CreateCurlWebFetch(_options);
}

}  // namespace Engine
