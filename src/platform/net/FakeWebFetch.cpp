#include "platform/net/FakeWebFetch.h"

#include <algorithm>

namespace Engine {

WebRequestPtr FakeWebFetch::Get(const std::string& _url) {
    requested.push_back(_url);
    auto request = std::make_shared<WebRequest>();
    request->url = _url;
    pending.push_back(request);
    return request;
}

void FakeWebFetch::Poll() {
    for (auto& r : pending) {
        auto it = responses.find(r->url);
        if (it != responses.end()) Fill(*r, it->second);
    }
    pending.erase(std::remove_if(pending.begin(), pending.end(), [](const auto& r) { return r->done; }), pending.end());
}

size_t FakeWebFetch::Pending() const { return pending.size(); }

void FakeWebFetch::Complete(const std::string& _url, const Response& _response) {
    for (auto& r : pending) {
        if (r->url == _url) Fill(*r, _response);
    }
    pending.erase(std::remove_if(pending.begin(), pending.end(), [](const auto& r) { return r->done; }), pending.end());
}

void FakeWebFetch::Fill(WebRequest& _request, const Response& _response) {
    _request.done = true;
    if (!_response.error.empty()) {
        _request.status = 0;
        _request.error = _response.error;
        _request.ok = false;
        return;
    }
    _request.status = _response.status;
    _request.ok = _response.status >= 200 && _response.status <= 299;
    _request.error = _request.ok ? "" : "HTTP status " + std::to_string(_response.status);
    _request.body = _request.ok ? _response.body : "";
}

}  // namespace Engine
