// Preference store kept as one JSON object in a file, and an in-memory twin.
// The file is replaced atomically so that a crash mid-save never leaves a
// half-written store behind.
#include "platform/files/Prefs.h"

#include "platform/files/SafeFile.h"

#include <iostream>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

namespace {

using Value = std::variant<int, std::string>;
using ValueMap = std::map<std::string, Value>;

class MemoryPrefs : public PrefsStore {
public:
    bool HasKey(const std::string& _key) const override { return values.count(_key) != 0; }

    int GetInt(const std::string& _key, int _default) const override {
        auto it = values.find(_key);
        if (it == values.end() || !std::holds_alternative<int>(it->second)) return _default;
        return std::get<int>(it->second);
    }

    void SetInt(const std::string& _key, int _value) override {
        values[_key] = _value;
        dirty = true;
    }

    std::string GetString(const std::string& _key, const std::string& _default) const override {
        auto it = values.find(_key);
        if (it == values.end() || !std::holds_alternative<std::string>(it->second)) return _default;
        return std::get<std::string>(it->second);
    }

    void SetString(const std::string& _key, const std::string& _value) override {
        values[_key] = _value;
        dirty = true;
    }

    void DeleteKey(const std::string& _key) override {
        if (values.erase(_key) != 0) dirty = true;
    }

    bool Save() override {
        dirty = false;
        return true;
    }

protected:
    ValueMap values;
    bool dirty = false;
};

class FilePrefs : public MemoryPrefs {
public:
    // A store of a few keys is a few hundred bytes.
    static constexpr size_t MAX_FILE_SIZE = 1 << 20;

    explicit FilePrefs(std::string _path) : path(std::move(_path)) { Load(); }

    ~FilePrefs() override {
        // The store is also written when the game goes away without asking.
        if (dirty) Save();
    }

    bool Save() override {
        nlohmann::json doc = nlohmann::json::object();
        for (const auto& [key, value] : values) {
            if (std::holds_alternative<int>(value)) doc[key] = std::get<int>(value);
            else
                doc[key] = std::get<std::string>(value);
        }
        // Keys or texts that are not valid UTF-8 are written with replacement
        // characters rather than throwing out of a save.
        std::string text = doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
        text.push_back('\n');

        if (!WriteAtomically(text)) return false;
        dirty = false;
        return true;
    }

private:
    void Load() {
        // Whatever an interrupted save of an earlier run left behind.
        SafeFile::RemoveLeftovers(path);
        std::vector<uint8_t> bytes;
        std::string why;
        switch (SafeFile::Read(path, bytes, MAX_FILE_SIZE, &why)) {
            case SafeFile::ReadStatus::Missing:
                return;  // no store yet
            case SafeFile::ReadStatus::Unreadable:
                // Perhaps whole: keep it for a later run rather than write over it.
                held = true;
                std::cerr << "preferences: " << why << "; they are not saved this run\n";
                return;
            case SafeFile::ReadStatus::TooLarge:
                Damaged("is too large to be preferences");
                return;
            case SafeFile::ReadStatus::Ok:
                break;
        }
        const std::string text(bytes.begin(), bytes.end());

        nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            Damaged("is damaged");
            return;
        }
        bool skipped = false;
        for (const auto& [key, value] : doc.items()) {
            if (value.is_number_integer()) {
                auto n = value.get<long long>();
                if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
                    skipped = true;
                    continue;
                }
                values[key] = static_cast<int>(n);
            } else if (value.is_string()) {
                values[key] = value.get<std::string>();
            } else {
                skipped = true;
            }
        }
        if (skipped) Report("holds values that are neither whole numbers nor texts; they were dropped");
    }

    // Keeps a damaged store aside (NAME.damaged) and starts empty.
    void Damaged(const std::string& _what) {
        std::string error;
        if (!SafeFile::MoveAside(path, ".damaged", 3, &error)) {
            held = true;
            Report(_what + "; " + error + ", so preferences are not saved this run");
            return;
        }
        Report(_what + "; moved aside with .damaged added to its name, starting with empty preferences");
    }

    void Report(const std::string& _what) {
        if (reported) return;
        reported = true;
        std::cerr << "preferences: " << path << " " << _what << "\n";
    }

    bool WriteAtomically(const std::string& _text) {
        if (held) {
            std::cerr << "preferences: " << path << " could not be read at start-up and is not replaced\n";
            return false;
        }
        std::string error;
        if (!SafeFile::Write(path, std::vector<uint8_t>(_text.begin(), _text.end()), false, &error)) {
            std::cerr << "preferences: " << error << "\n";
            return false;
        }
        return true;
    }

    std::string path;
    bool reported = false;
    bool held = false;  // the file could not be read: never written over
};

}  // namespace

std::unique_ptr<PrefsStore> CreateFilePrefs(const std::string& _path) { return std::make_unique<FilePrefs>(_path); }

std::unique_ptr<PrefsStore> CreateMemoryPrefs() { return std::make_unique<MemoryPrefs>(); }

}  // namespace Engine
