#pragma once
// Build settings read from assets/config/settings.toml: the values a designer
// sets per build (cipher key material, chances, key names, ad units, addresses).
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine {

// A settings value of the wrong kind: names the file and the key.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Settings {
public:
    // The settings file is a few kilobytes.
    static constexpr size_t MAX_FILE_SIZE = 1 << 20;

    // Reads the file; throws std::runtime_error naming the file and line on a
    // syntax error, or the file when it is not a regular file of at most
    // MAX_FILE_SIZE bytes that can be read.
    static Settings LoadFile(const std::string& _path);
    static Settings FromString(const std::string& _toml, const std::string& _sourceName = "settings");
    // These settings with every value that _overrides sets replaced by its own
    // (a build for another platform changes a few keys of the shared file).
    Settings WithOverrides(const Settings& _overrides) const;

    // Keys are dotted paths ("save.password"). Missing keys give the default;
    // a key of another kind throws SettingsError rather than pass for missing
    // (a whole number is read as a decimal, nothing else converts).
    std::string GetString(const std::string& _key, const std::string& _default = "") const;
    long long GetInt(const std::string& _key, long long _default = 0) const;
    double GetDouble(const std::string& _key, double _default = 0.0) const;
    bool GetBool(const std::string& _key, bool _default = false) const;
    std::vector<double> GetDoubleArray(const std::string& _key) const;
    std::vector<long long> GetIntArray(const std::string& _key) const;
    bool Has(const std::string& _key) const;
    // The kind of a key's value ("text", "whole number", "decimal number",
    // "true or false", "list", "table", ...), empty when missing.
    std::string KindOf(const std::string& _key) const;
    // The file (or name) the settings came from, for messages.
    const std::string& Source() const;
    // Throws SettingsError "SOURCE: KEY _what".
    [[noreturn]] void Fail(const std::string& _key, const std::string& _what) const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl;
};

}  // namespace Engine
