#pragma once
// Build settings read from assets/config/settings.toml: the values a designer
// sets per build (cipher key material, chances, key names, ad units, addresses).
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class Settings {
public:
    // Reads the file; throws std::runtime_error naming the file and line on a syntax error.
    static Settings LoadFile(const std::string& _path);
    static Settings FromString(const std::string& _toml, const std::string& _sourceName = "settings");

    // Keys are dotted paths ("save.password"). Missing keys give the default.
    std::string GetString(const std::string& _key, const std::string& _default = "") const;
    long long GetInt(const std::string& _key, long long _default = 0) const;
    double GetDouble(const std::string& _key, double _default = 0.0) const;
    bool GetBool(const std::string& _key, bool _default = false) const;
    std::vector<double> GetDoubleArray(const std::string& _key) const;
    std::vector<long long> GetIntArray(const std::string& _key) const;
    bool Has(const std::string& _key) const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl;
};

}  // namespace Engine
