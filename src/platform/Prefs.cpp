// Preference store kept as one JSON object in a file, and an in-memory twin.
// The file is replaced atomically so that a crash mid-save never leaves a
// half-written store behind.
#include "platform/Prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

namespace Engine {

namespace {

using Value = std::variant<int, std::string>;
using ValueMap = std::map<std::string, Value>;

// Holds the values in a map and answers the typed getters from it. FilePrefs builds on it,
// replacing Save and filling the map when it is constructed.
class MemoryPrefs : public PrefsStore {
public:
    bool HasKey(const std::string& _key) const override { return values.count(_key) != 0; }

    int GetInt(const std::string& _key, int _default) const override
    {
        auto it = values.find(_key);
        // A value of the other type counts as absent and isn't converted: a key holding the text
        // "5" gives GetInt the default, although HasKey says true.
        if (it == values.end() || !std::holds_alternative<int>(it->second))
            return _default;
        return std::get<int>(it->second);
    }

    void SetInt(const std::string& _key, int _value) override
    {
        // This replaces a text held under the same key, and marks the store dirty even when the
        // value is the same.
        values[_key] = _value;
        dirty = true;
    }

    std::string GetString(const std::string& _key, const std::string& _default) const override
    {
        auto it = values.find(_key);
        if (it == values.end() || !std::holds_alternative<std::string>(it->second))
            return _default;
        return std::get<std::string>(it->second);
    }

    void SetString(const std::string& _key, const std::string& _value) override
    {
        values[_key] = _value;
        dirty = true;
    }

    void DeleteKey(const std::string& _key) override
    {
        // Deleting an absent key leaves the store unmarked, so it causes no write.
        if (values.erase(_key) != 0)
            dirty = true;
    }

    bool Save() override
    {
        dirty = false;
        return true;
    }

protected:
    ValueMap values;
    bool dirty = false;
};

// "a/b.json" gives "a", "b.json" gives "." and "/b.json" gives "/".
std::string FolderOf(const std::string& _path)
{
    auto slash = _path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return _path.substr(0, slash);
}

// Writes every byte, retrying short writes and interrupted calls.
bool WriteAll(int _fd, const char* _data, size_t _size)
{
    while (_size > 0) {
        ssize_t n = ::write(_fd, _data, _size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // If 4 of 10 bytes were taken, the next round starts at the fifth with 6 to go.
        _data += n;
        _size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads the file once, when constructed, and from then on works in memory; each Save writes the
// whole map anew.
class FilePrefs : public MemoryPrefs {
public:
    // Load fills the map directly and not through the setters, so a freshly read store isn't
    // dirty.
    explicit FilePrefs(std::string _path) : path(std::move(_path)) { Load(); }

    ~FilePrefs() override
    {
        // The store is also written when the game goes away without asking.
        if (dirty)
            Save();
    }

    bool Save() override
    {
        // Starting from an object makes an empty store come out as {} and not as null, which Load
        // would reject.
        nlohmann::json doc = nlohmann::json::object();
        for (const auto& [key, value] : values) {
            if (std::holds_alternative<int>(value))
                doc[key] = std::get<int>(value);
            else
                doc[key] = std::get<std::string>(value);
        }
        // Keys or texts that are not valid UTF-8 are written with replacement
        // characters rather than throwing out of a save.
        std::string text = doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
        text.push_back('\n');

        // On failure the store stays dirty, so a later Save or the destructor tries again.
        if (!WriteAtomically(text))
            return false;
        dirty = false;
        return true;
    }

private:
    void Load()
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return;  // no store yet
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();

        // The last argument turns exceptions off; bad text, an empty file included, gives a
        // discarded value instead.
        nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            // The damaged file stays in place until a successful Save replaces it.
            Report("is damaged; starting with empty preferences");
            return;
        }
        bool skipped = false;
        for (const auto& [key, value] : doc.items()) {
            if (value.is_number_integer()) {
                // Read wider than int, so that a number such as 3000000000, above the int limit of
                // 2147483647, is dropped and not cut down.
                auto n = value.get<long long>();
                if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
                    skipped = true;
                    continue;
                }
                values[key] = static_cast<int>(n);
            } else if (value.is_string()) {
                values[key] = value.get<std::string>();
            } else {
                // Fractions, booleans, null, arrays and objects end up here, and so does 1.0,
                // which the parser holds as a floating-point number.
                skipped = true;
            }
        }
        if (skipped)
            Report("holds values that are neither whole numbers nor texts; they were dropped");
    }

    void Report(const char* _what)
    {
        if (reported)
            return;
        reported = true;
        std::cerr << "preferences: " << path << " " << _what << "\n";
    }

    bool WriteAtomically(const std::string& _text)
    {
        const std::string folder = FolderOf(path);
        // The temporary file is in the same folder because a rename is atomic only within one file
        // system.
        std::string tmpl = path + ".XXXXXX";
        // mkstemp writes the final name into the string and creates the file for its owner alone,
        // so the mode is widened afterwards.
        int fd = ::mkstemp(tmpl.data());
        if (fd < 0)
            return Fail("cannot create a temporary file");
        ::fchmod(fd, 0644);

        bool ok = WriteAll(fd, _text.data(), _text.size());
        // The data must be on disk before the rename, or a crash could leave the store's name on
        // an incomplete file.
        ok = ok && ::fsync(fd) == 0;
        // close stands on the left so that it runs even when an earlier step failed.
        ok = (::close(fd) == 0) && ok;
        if (!ok)
            return Discard(tmpl, "cannot write the temporary file");
        if (::rename(tmpl.c_str(), path.c_str()) != 0)
            return Discard(tmpl, "cannot replace the store");
        // Make the rename itself durable.
        int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        // A failure here isn't reported, since the store has already been replaced.
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
        return true;
    }

    bool Discard(const std::string& _tmp, const char* _what)
    {
        // unlink may change errno, which Fail still has to print.
        int err = errno;
        ::unlink(_tmp.c_str());
        errno = err;
        return Fail(_what);
    }

    bool Fail(const char* _what)
    {
        std::cerr << "preferences: " << path << ": " << _what << " (" << std::strerror(errno) << ")\n";
        return false;
    }

    std::string path;
    bool reported = false;
};

}  // namespace

std::unique_ptr<PrefsStore> CreateFilePrefs(const std::string& _path)
{
    return std::make_unique<FilePrefs>(_path);
}

std::unique_ptr<PrefsStore> CreateMemoryPrefs()
{
    return std::make_unique<MemoryPrefs>();
}

}  // namespace Engine
