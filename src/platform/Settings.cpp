// Build settings from a TOML file. Values are looked up by dotted path so the
// game never depends on the table layout beyond the key names.
#include "platform/Settings.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <toml++/toml.h>

namespace Engine {

// Shared by every copy of a Settings. Nothing here changes the table once FromString has filled
// it, so copies see the same values.
struct Settings::Impl {
    toml::table table;
};

// Parses into a fresh Impl and rethrows a syntax error as std::runtime_error in the form
// "name:line:column: description". _sourceName serves only as the label in that message.
Settings Settings::FromString(const std::string& _toml, const std::string& _sourceName)
{
    Settings settings;
    settings.impl = std::make_shared<Impl>();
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

Settings Settings::LoadFile(const std::string& _path)
{
    std::ifstream in(_path, std::ios::binary);
    if (!in)
        throw std::runtime_error(_path + ": cannot open the settings file");
    std::stringstream buffer;
    // An empty file inserts nothing and sets the fail bit on buffer, but str() still gives an
    // empty text, which parses to an empty table.
    buffer << in.rdbuf();
    return FromString(buffer.str(), _path);
}

namespace {

// Gives an empty view for a null table or a missing path, so the getters need no check of their
// own before asking for a type.
toml::node_view<const toml::node> Find(const toml::table* _table, const std::string& _key)
{
    if (!_table)
        return {};
    return _table->at_path(_key);
}

}  // namespace

std::string Settings::GetString(const std::string& _key, const std::string& _default) const
{
    return Find(impl ? &impl->table : nullptr, _key).value_or(_default);
}

// Strict about type: a value written as 3.0 is a float in TOML and gives the default, not 3.
long long Settings::GetInt(const std::string& _key, long long _default) const
{
    auto node = Find(impl ? &impl->table : nullptr, _key);
    if (auto v = node.as_integer())
        return v->get();
    return _default;
}

double Settings::GetDouble(const std::string& _key, double _default) const
{
    auto node = Find(impl ? &impl->table : nullptr, _key);
    if (auto v = node.as_floating_point())
        return v->get();
    // A whole number is accepted too, so "x = 2" reads as 2.0.
    if (auto v = node.as_integer())
        return static_cast<double>(v->get());
    return _default;
}

bool Settings::GetBool(const std::string& _key, bool _default) const
{
    auto node = Find(impl ? &impl->table : nullptr, _key);
    if (auto v = node.as_boolean())
        return v->get();
    return _default;
}

// Elements that are not numbers are skipped, so [1, 2.5, "a"] gives {1.0, 2.5}. A missing key or a
// non-array gives an empty list.
std::vector<double> Settings::GetDoubleArray(const std::string& _key) const
{
    std::vector<double> out;
    if (auto arr = Find(impl ? &impl->table : nullptr, _key).as_array()) {
        for (const auto& el : *arr) {
            if (auto f = el.as_floating_point())
                out.push_back(f->get());
            else if (auto i = el.as_integer())
                out.push_back(static_cast<double>(i->get()));
        }
    }
    return out;
}

// Floats are dropped, not rounded: [1, 2.5, 3] gives {1, 3}, so later positions can shift.
std::vector<long long> Settings::GetIntArray(const std::string& _key) const
{
    std::vector<long long> out;
    if (auto arr = Find(impl ? &impl->table : nullptr, _key).as_array()) {
        for (const auto& el : *arr) {
            if (auto i = el.as_integer())
                out.push_back(i->get());
        }
    }
    return out;
}

// True for a value of whatever type, so a typed getter can still return its default.
bool Settings::Has(const std::string& _key) const
{
    return static_cast<bool>(Find(impl ? &impl->table : nullptr, _key));
}

}  // namespace Engine
