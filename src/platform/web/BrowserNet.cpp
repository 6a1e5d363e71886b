// The JavaScript in this file's EM_JS and EM_ASM blocks is not C++: not for clang-format.
// clang-format off
#include "platform/web/BrowserNet.h"

#include <emscripten.h>

#include <algorithm>

// The page starts the request and files its answer under an id that the
// game polls: 0 while pending, -1 on any failure, else milliseconds since 1970.
EM_JS(int, ws_date_start, (const char* _url, int _timeoutMs), {
    const table = Module.wsDates || (Module.wsDates = { next: 1, answers: {} });
    const id = table.next++;
    table.answers[id] = 0;
    let url = UTF8ToString(_url);
    // The page itself: it is surely served, wherever the site sits (a subfolder
    // under a root that answers 404). A HEAD request is never answered from a cache.
    if (!url) url = typeof location === "undefined" ? "" : location.href.split("#")[0];
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), _timeoutMs);
    fetch(url, { method: "HEAD", cache: "no-store", signal: abort.signal, credentials: "omit" })
        .then((r) => {
            const t = Date.parse(r.headers.get("Date") || "");
            table.answers[id] = r.ok && Number.isFinite(t) ? t : -1;
        })
        .catch(() => { table.answers[id] = -1; })
        .finally(() => clearTimeout(timer));
    return id;
});

// A finished answer is handed out once: a non-zero value is deleted as it is returned, and a
// second poll of that id gives -1. The type is double because milliseconds since 1970 do not fit a
// 32-bit int.
EM_JS(double, ws_date_poll, (int _id), {
    const table = Module.wsDates;
    if (!table || !(_id in table.answers)) return -1;
    const v = table.answers[_id];
    if (v !== 0) delete table.answers[_id];
    return v;
});

EM_JS(void, ws_date_drop, (int _id), {
    if (Module.wsDates) delete Module.wsDates.answers[_id];
});

// (Under node, as in the unit tests, there is no navigator: count as online.)
EM_JS(int, ws_online, (), { return typeof navigator === "undefined" || navigator.onLine ? 1 : 0; });

namespace Engine::Browser {

namespace {

class DateQuery : public TimeQuery {
public:
    DateQuery(const std::string& _url, int _timeoutMs)
        : id(ws_date_start(_url.c_str(), _timeoutMs)), deadline(emscripten_get_now() + _timeoutMs) {}
    ~DateQuery() override {
        if (!ended) ws_date_drop(id);
    }

    // The page cannot wait: a wait only looks once.
    bool Poll(int) override {
        if (ended) return true;
        const double v = ws_date_poll(id);
        // The answer is looked at before the deadline, so one already filed still counts when the
        // poll itself comes late.
        if (v > 0) {
            result = UtcTime(std::chrono::milliseconds(static_cast<long long>(v)));
            ended = true;
        } else if (v < 0 || emscripten_get_now() >= deadline) {
            ended = true;
        }
        if (ended) ws_date_drop(id);
        return ended;
    }

    std::optional<UtcTime> Result() const override { return result; }

private:
    int id;
    // On the clock of emscripten_get_now, in milliseconds. It ends the query even if the page has
    // filed nothing by then.
    double deadline;
    bool ended = false;
    std::optional<UtcTime> result;
};

class HttpDateTimeServer : public TimeServer {
public:
    HttpDateTimeServer(std::string _url, int _timeoutMs) : url(std::move(_url)), timeoutMs(_timeoutMs) {}
    std::unique_ptr<TimeQuery> Ask() override { return std::make_unique<DateQuery>(url, timeoutMs); }

private:
    std::string url;
    int timeoutMs;
};

}  // namespace

bool IsOnline() { return ws_online() != 0; }

std::unique_ptr<TimeServer> CreateHttpDateTimeServer(const std::string& _url, int _timeoutMs) {
    // A timeout of 50 ms becomes 100, and 60000 becomes 10000.
    return std::make_unique<HttpDateTimeServer>(_url, std::clamp(_timeoutMs, 100, 10000));
}

}  // namespace Engine::Browser
