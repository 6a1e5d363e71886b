#pragma once
// Sets environment variables for one test and puts back exactly what was
// there before (set or not), so no later test in the process sees them.
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }
    // _value nullptr unsets the variable.
    void Set(const std::string& _name, const char* _value) {
        const char* old = std::getenv(_name.c_str());
        saved.emplace_back(_name, old ? std::optional<std::string>(old) : std::nullopt);
        if (_value) ::setenv(_name.c_str(), _value, 1);
        else
            ::unsetenv(_name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

}  // namespace TestSupport
