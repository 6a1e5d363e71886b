#pragma once
// Key-value preference store: integer and text values by key, with presence.
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace Engine {

class PrefsStore {
public:
    virtual ~PrefsStore() = default;
    virtual bool HasKey(const std::string& _key) const = 0;
    virtual int GetInt(const std::string& _key, int _default = 0) const = 0;
    virtual void SetInt(const std::string& _key, int _value) = 0;
    virtual std::string GetString(const std::string& _key, const std::string& _default = "") const = 0;
    virtual void SetString(const std::string& _key, const std::string& _value) = 0;
    virtual void DeleteKey(const std::string& _key) = 0;
    // Writes pending changes; false when the write failed (the old file stays).
    virtual bool Save() = 0;
};

// Creates the store kept in a JSON file (written atomically on Save).
std::unique_ptr<PrefsStore> CreateFilePrefs(const std::string& _path);
// Creates a store that lives in memory only (tests, or when no folder is writable).
std::unique_ptr<PrefsStore> CreateMemoryPrefs();

}  // namespace Engine
