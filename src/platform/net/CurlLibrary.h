#pragma once
// libcurl, opened by the transfer thread when it starts rather than by the
// dynamic loader at launch: with its TLS, name, directory and compression
// libraries it is some thirty shared objects the first frame need not wait
// for. Only the calls the fetcher makes, with libcurl's own types.
#include <curl/curl.h>

#include <string>

namespace Engine {

struct CurlLibrary {
    CURLcode (*globalInit)(long flags);
    CURL* (*easyInit)();
    CURLcode (*easySetopt)(CURL* handle, CURLoption option, ...);
    CURLcode (*easyGetinfo)(CURL* handle, CURLINFO info, ...);
    const char* (*easyStrerror)(CURLcode code);
    void (*easyCleanup)(CURL* handle);
    CURLM* (*multiInit)();
    CURLMcode (*multiAddHandle)(CURLM* multi, CURL* handle);
    CURLMcode (*multiRemoveHandle)(CURLM* multi, CURL* handle);
    CURLMcode (*multiPerform)(CURLM* multi, int* running);
    CURLMsg* (*multiInfoRead)(CURLM* multi, int* queued);
    CURLMcode (*multiPoll)(CURLM* multi, curl_waitfd* extra, unsigned count, int timeoutMs, int* ready);
    CURLMcode (*multiWakeup)(CURLM* multi);
    CURLMcode (*multiCleanup)(CURLM* multi);
};

// The soname the game was built against.
inline constexpr const char* CURL_LIBRARY_FILE = "libcurl.so.4";

// Opens _file (a soname or a path) and looks every call up, once per file for
// the whole process (safe from any thread; kept until exit), then initialises
// libcurl. nullptr when the file is missing, is not libcurl or lacks a call;
// then *_error (if given) says which and why.
const CurlLibrary* LoadCurlLibrary(const std::string& _file = CURL_LIBRARY_FILE, std::string* _error = nullptr);

}  // namespace Engine
