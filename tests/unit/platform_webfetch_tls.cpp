// Certificate checks of the web fetch, against openssl's test server on the
// loopback interface with certificates from tests/fixtures/tls.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/WebFetch.h"
#include "support/LocalTlsServer.h"

using namespace std::chrono_literals;

namespace {

const std::string kTls = WORDSHOOT_TEST_FIXTURES "/tls/";

Engine::WebRequestPtr Fetch(const std::string& _url, const std::string& _caFile) {
    Engine::WebFetchOptions options;
    options.caFile = _caFile;
    options.timeoutMs = 5000;
    auto fetch = Engine::CreateCurlWebFetch(options);
    auto request = fetch->Get(_url);
    const auto end = std::chrono::steady_clock::now() + 6s;
    while (!request->done && std::chrono::steady_clock::now() < end) {
        fetch->Poll();
        std::this_thread::sleep_for(5ms);
    }
    return request;
}

TEST(WebFetchTls, CertificateAndHostNameAreChecked) {
    if (::access("/usr/bin/openssl", X_OK) != 0) GTEST_SKIP() << "openssl command not installed";

    {
        TestSupport::LocalTlsServer server(WORDSHOOT_TEST_FIXTURES, "loopback");
        ASSERT_TRUE(server.Running());
        // Trusted and issued for 127.0.0.1: the page comes.
        auto trusted = Fetch(server.Url(), kTls + "loopback.crt");
        EXPECT_TRUE(trusted->ok) << trusted->error;
        EXPECT_NE(trusted->body.find("s_server"), std::string::npos);
        // The same server, but its certificate is not one the client trusts.
        auto unknown = Fetch(server.Url(), kTls + "otherhost.crt");
        EXPECT_FALSE(unknown->ok);
        EXPECT_TRUE(unknown->body.empty());
        EXPECT_NE(unknown->error.find("certificate"), std::string::npos) << unknown->error;
    }
    {
        // Trusted, but issued for another host name.
        TestSupport::LocalTlsServer server(WORDSHOOT_TEST_FIXTURES, "otherhost");
        ASSERT_TRUE(server.Running());
        auto wrongHost = Fetch(server.Url(), kTls + "otherhost.crt");
        EXPECT_FALSE(wrongHost->ok);
        EXPECT_NE(wrongHost->error.find("127.0.0.1"), std::string::npos) << wrongHost->error;
    }
}

}  // namespace
