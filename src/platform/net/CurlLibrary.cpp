#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace Engine {

namespace {

struct Loaded {
    CurlLibrary api{};
    bool ok = false;
    std::string error;
};

// Looks every call up; the first missing one is the error.
template <typename F>
bool Bind(void* _lib, const std::string& _file, const char* _name, F& _out, std::string& _error) {
    void* p = dlsym(_lib, _name);
    if (!p) {
        _error = "the web library " + _file + " has no " + _name + " (libcurl 7.85 or newer is needed)";
        return false;
    }
    _out = reinterpret_cast<F>(p);
    return true;
}

Loaded Open(const std::string& _file) {
    Loaded out;
    // Local: its symbols serve these pointers only. Once loaded it stays until exit.
    void* lib = dlopen(_file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        out.error = "the web library cannot be loaded: " + std::string(why ? why : _file);
        return out;
    }
    CurlLibrary& a = out.api;
    std::string& e = out.error;
    const bool bound = Bind(lib, _file, "curl_global_init", a.globalInit, e) &&
                       Bind(lib, _file, "curl_easy_init", a.easyInit, e) &&
                       Bind(lib, _file, "curl_easy_setopt", a.easySetopt, e) &&
                       Bind(lib, _file, "curl_easy_getinfo", a.easyGetinfo, e) &&
                       Bind(lib, _file, "curl_easy_strerror", a.easyStrerror, e) &&
                       Bind(lib, _file, "curl_easy_cleanup", a.easyCleanup, e) &&
                       Bind(lib, _file, "curl_multi_init", a.multiInit, e) &&
                       Bind(lib, _file, "curl_multi_add_handle", a.multiAddHandle, e) &&
                       Bind(lib, _file, "curl_multi_remove_handle", a.multiRemoveHandle, e) &&
                       Bind(lib, _file, "curl_multi_perform", a.multiPerform, e) &&
                       Bind(lib, _file, "curl_multi_info_read", a.multiInfoRead, e) &&
                       Bind(lib, _file, "curl_multi_poll", a.multiPoll, e) &&
                       Bind(lib, _file, "curl_multi_wakeup", a.multiWakeup, e) &&
                       Bind(lib, _file, "curl_multi_cleanup", a.multiCleanup, e);
    if (!bound) {
        dlclose(lib);
        return out;
    }
    if (const CURLcode rc = a.globalInit(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
        out.error = "the web library did not start (libcurl error " + std::to_string(int(rc)) + ")";
        return out;  // left open: a half-initialised library is not unloaded under its threads
    }
    out.ok = true;
    return out;
}

}  // namespace

const CurlLibrary* LoadCurlLibrary(const std::string& _file, std::string* _error) {
    static std::mutex mutex;
    static std::map<std::string, Loaded> opened;  // never erased: the pointers handed out stay valid
    std::lock_guard<std::mutex> lock(mutex);
    auto it = opened.find(_file);
    if (it == opened.end()) it = opened.emplace(_file, Open(_file)).first;
    if (!it->second.ok && _error) *_error = it->second.error;
    return it->second.ok ? &it->second.api : nullptr;
}

}  // namespace Engine
