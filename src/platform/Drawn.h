#pragma once
// A field that drawing reads: a node's transform, a picture's colour, a
// label's text. Assigning a different value tells the draw pass which node
// changed, so a frame records again only what changed and a still frame
// records nothing. Reads convert to the value (parts through ->); a write
// is always a whole value (`color = c`, `pos += d`, or Change for a part),
// so no write can pass unnoticed.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Engine {

class Node;
class Component;

// What a change can move: the owner's own drawing, everything under its
// node too (a transform, a rectangle), or the order of all (a sorting order).
enum class DrawReach : uint8_t { Own, Subtree, All };

namespace DrawnChange {
void Of(const Node* _owner, DrawReach _reach);
void Of(const Component* _owner, DrawReach _reach);
}  // namespace DrawnChange

template <class T, DrawReach Reach = DrawReach::Own, class Owner = Component>
class Drawn {
    const Owner* owner;
    T value;

public:
    template <class... Init>
    explicit Drawn(const Owner* _owner, Init&&... _init) : owner(_owner), value(std::forward<Init>(_init)...) {}
    // A copy would tell the wrong owner.
    Drawn(const Drawn&) = delete;

    Drawn& operator=(const Drawn& _o) { return *this = _o.value; }
    Drawn& operator=(const T& _v) {
        if (!(value == _v)) {
            value = _v;
            DrawnChange::Of(owner, Reach);
        }
        return *this;
    }
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, T> && !std::is_same_v<std::remove_cvref_t<U>, Drawn> &&
             std::is_constructible_v<T, U&&>) Drawn&
    operator=(U&& _v) {
        return *this = T(std::forward<U>(_v));
    }
    template <class U>
    Drawn& operator+=(const U& _d) {
        T v = value;
        if constexpr (requires { v += _d; }) v += _d;
        else
            v = v + _d;
        return *this = v;
    }
    template <class U>
    Drawn& operator-=(const U& _d) {
        T v = value;
        if constexpr (requires { v -= _d; }) v -= _d;
        else
            v = v - _d;
        return *this = v;
    }
    template <class U>
    Drawn& operator*=(const U& _d) {
        T v = value;
        v *= _d;
        return *this = v;
    }
    // Changes a part: `pos.Change([](Vec3& p) { p.x = 0; })`.
    template <class F>
    Drawn& Change(F&& _edit) {
        T v = value;
        _edit(v);
        return *this = v;
    }

    operator const T&() const { return value; }
    const T& get() const { return value; }
    // Members of the value; a pointer's target for pointers.
    decltype(auto) operator->() const {
        if constexpr (requires { value.operator->(); }) return (value);
        else
            return &value;
    }

    // Pointers: tested and followed like the pointer.
    explicit operator bool() const requires requires { value.operator->(); }
    { return bool(value); }
    decltype(auto) operator*() const requires requires { value.operator->(); }
    { return *value; }

    friend bool operator==(const Drawn& _a, const Drawn& _b) { return _a.value == _b.value; }
    template <class U>
    friend bool operator==(const Drawn& _a,
                           const U& _b) requires(!std::is_same_v<U, Drawn> && requires(const T& _t, const U& _u) {
        { _t == _u } -> std::convertible_to<bool>;
    }) {
        return _a.value == _b;
    }
    template <class U>
    friend auto operator+(const Drawn& _a, const U& _b) -> decltype(std::declval<const T&>() + _b) {
        return _a.value + _b;
    }
    template <class U>
    friend auto operator-(const Drawn& _a, const U& _b) -> decltype(std::declval<const T&>() - _b) {
        return _a.value - _b;
    }
    template <class U>
    friend auto operator*(const Drawn& _a, const U& _b) -> decltype(std::declval<const T&>() * _b) {
        return _a.value * _b;
    }
    template <class U>
    friend auto operator/(const Drawn& _a, const U& _b) -> decltype(std::declval<const T&>() / _b) {
        return _a.value / _b;
    }
};

// Who changed since a reader last looked (the draw pass): a log kept only
// while someone reads it, shared by every world of the process.
struct DrawChange {
    const Node* node;
    DrawReach reach;
};
class DrawChangeReader {
public:
    DrawChangeReader();
    ~DrawChangeReader();
    DrawChangeReader(const DrawChangeReader&) = delete;
    DrawChangeReader& operator=(const DrawChangeReader&) = delete;
    // True when anything changed since the last Take or Skip.
    bool Any() const;
    // The changes since the last Take or Skip, oldest first; the log then
    // forgets what every reader has seen.
    template <class F>
    void Take(F&& _each) {
        for (size_t i = Begin(), end = End(); i < end; ++i) _each(At(i));
        Skip();
    }
    void Skip();

private:
    size_t Begin() const;
    size_t End() const;
    static const DrawChange& At(size_t _i);
    uint64_t at = 0;
};

// A node's transform moves everything under it.
template <class T>
using NodeDrawn = Drawn<T, DrawReach::Subtree, Node>;

}  // namespace Engine
