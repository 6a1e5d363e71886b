#pragma once
// A web fetcher for tests: answers from a table on the next Poll, or leaves
// the request hanging until the test finishes it.
#include <map>
#include <string>
#include <vector>

#include "platform/net/WebFetch.h"

namespace Engine {

class FakeWebFetch : public WebFetch {
public:
    struct Response {
        long status = 200;
        std::string body;
        std::string error;  // a transport error (no answer): status is ignored
    };

    // Answers by address; an address not listed stays pending.
    std::map<std::string, Response> responses;
    // Every address asked for, in order.
    std::vector<std::string> requested;

    WebRequestPtr Get(const std::string& _url) override;
    void Poll() override;
    size_t Pending() const override;

    // Finishes every pending request for _url now.
    void Complete(const std::string& _url, const Response& _response);

private:
    static void Fill(WebRequest& _request, const Response& _response);
    std::vector<std::shared_ptr<WebRequest>> pending;
};

}  // namespace Engine
