// Build settings from a TOML file. Values are looked up by dotted path so the
// game never depends on the table layout beyond the key names.
#include "platform/files/Settings.h"

#include "platform/files/SafeFile.h"

#include <sstream>
#include <stdexcept>

#include <toml++/toml.h>

namespace Engine {

struct Settings::Impl {
    toml::table table;
    std::string source;
};

Settings Settings::FromString(const std::string& _toml, const std::string& _sourceName) {
    Settings settings;
    settings.impl = std::make_shared<Impl>();
    settings.impl->source = _sourceName;
    try {
        settings.impl->table = toml::parse(_toml, _sourceName);
    } catch (const toml::parse_error& err) {
        std::ostringstream msg;
        const auto& where = err.source().begin;
        msg << _sourceName << ":" << where.line << ":" << where.column << ": " << err.description();
        throw std::runtime_error(msg.str());
    }
    return settings;
}

Settings Settings::LoadFile(const std::string& _path) {
    // Opened as the saves are: never waiting on a pipe, only a regular file,
    // and no more than a settings file can sensibly hold. It may be a link
    // (an installed game's assets): it is only read.
    std::vector<uint8_t> bytes;
    std::string why;
    if (SafeFile::Read(_path, bytes, MAX_FILE_SIZE, &why, true) != SafeFile::ReadStatus::Ok)
        throw std::runtime_error(why + ": cannot read the settings file");
    return FromString(std::string(bytes.begin(), bytes.end()), _path);
}

namespace {

void Overlay(toml::table& _into, const toml::table& _from) {
    for (const auto& [key, node] : _from) {
        if (const toml::table* sub = node.as_table()) {
            toml::table* target = _into[key].as_table();
            if (!target) target = _into.insert_or_assign(key, toml::table{}).first->second.as_table();
            Overlay(*target, *sub);
        } else {
            _into.insert_or_assign(key, node);
        }
    }
}

}  // namespace

Settings Settings::WithOverrides(const Settings& _overrides) const {
    Settings merged;
    merged.impl = std::make_shared<Impl>(*impl);
    Overlay(merged.impl->table, _overrides.impl->table);
    merged.impl->source = impl->source + " with " + _overrides.impl->source;
    return merged;
}

namespace {

toml::node_view<const toml::node> Find(const toml::table* _table, const std::string& _key) {
    if (!_table) return {};
    return _table->at_path(_key);
}

std::string KindName(toml::node_type _type) {
    switch (_type) {
        case toml::node_type::string:
            return "text";
        case toml::node_type::integer:
            return "whole number";
        case toml::node_type::floating_point:
            return "decimal number";
        case toml::node_type::boolean:
            return "true or false";
        case toml::node_type::array:
            return "list";
        case toml::node_type::table:
            return "table";
        case toml::node_type::date:
            return "date";
        case toml::node_type::time:
            return "time";
        case toml::node_type::date_time:
            return "date and time";
        default:
            return "";
    }
}

}  // namespace

const std::string& Settings::Source() const {
    static const std::string none = "settings";
    return impl ? impl->source : none;
}

std::string Settings::KindOf(const std::string& _key) const {
    auto node = Find(impl ? &impl->table : nullptr, _key);
    return node ? KindName(node.type()) : "";
}

void Settings::Fail(const std::string& _key, const std::string& _what) const {
    throw SettingsError(Source() + ": " + _key + " " + _what);
}

namespace {

[[noreturn]] void WrongKind(const Settings& _s, const std::string& _key, const char* _wanted) {
    _s.Fail(_key, std::string("must be a ") + _wanted + ", not a " + _s.KindOf(_key));
}

}  // namespace

std::string Settings::GetString(const std::string& _key, const std::string& _default) const {
    auto node = Find(impl ? &impl->table : nullptr, _key);
    if (!node) return _default;
    if (auto v = node.as_string()) return v->get();
    WrongKind(*this, _key, "text");
}

long long Settings::GetInt(const std::string& _key, long long _default) const {
    auto node = Find(impl ? &impl->table : nullptr, _key);
    if (!node) return _default;
    if (auto v = node.as_integer()) return v->get();
    WrongKind(*this, _key, "whole number");
}

double Settings::GetDouble(const std::string& _key, double _default) const {
    auto node = Find(impl ? &impl->table : nullptr, _key);
    if (!node) return _default;
    if (auto v = node.as_floating_point()) return v->get();
    if (auto v = node.as_integer()) return static_cast<double>(v->get());
    WrongKind(*this, _key, "number");
}

bool Settings::GetBool(const std::string& _key, bool _default) const {
    auto node = Find(impl ? &impl->table : nullptr, _key);
    if (!node) return _default;
    if (auto v = node.as_boolean()) return v->get();
    WrongKind(*this, _key, "true or false");
}

std::vector<double> Settings::GetDoubleArray(const std::string& _key) const {
    std::vector<double> out;
    auto node = Find(impl ? &impl->table : nullptr, _key);
    if (!node) return out;
    auto arr = node.as_array();
    if (!arr) WrongKind(*this, _key, "list of numbers");
    for (const auto& el : *arr) {
        if (auto f = el.as_floating_point()) out.push_back(f->get());
        else if (auto i = el.as_integer())
            out.push_back(static_cast<double>(i->get()));
        else
            Fail(_key, "must be a list of numbers, but holds a " + KindName(el.type()));
    }
    return out;
}

std::vector<long long> Settings::GetIntArray(const std::string& _key) const {
    std::vector<long long> out;
    auto node = Find(impl ? &impl->table : nullptr, _key);
    if (!node) return out;
    auto arr = node.as_array();
    if (!arr) WrongKind(*this, _key, "list of whole numbers");
    for (const auto& el : *arr) {
        if (auto i = el.as_integer()) out.push_back(i->get());
        else
            Fail(_key, "must be a list of whole numbers, but holds a " + KindName(el.type()));
    }
    return out;
}

bool Settings::Has(const std::string& _key) const {
    return static_cast<bool>(Find(impl ? &impl->table : nullptr, _key));
}

}  // namespace Engine
