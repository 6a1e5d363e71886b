/*
 * Builds a checked, read-only animation state machine from JSON. Load returns a cached machine or
 * parses the file, FromJson turns the JSON library's exceptions into AnimationError, and Read
 * passes each section to a ControllerReader. The order of sections matters: parameters and named
 * clips come first, then states, then transitions, because the later ones look up names from the
 * earlier ones. State names in transitions become indices into the states vector. The first
 * problem throws, so a caller gets a finished controller or none.
 */
#include "platform/animation/AnimatorController.h"

#include <tuple>

#include <nlohmann/json.hpp>

#include "platform/files/Resources.h"

namespace Engine {
namespace {

using json = nlohmann::json;

// Works on the controller that Read is still filling, through a reference, so it must not outlive
// that call. Its methods add to the controller as they go and leave through Fail on bad input.
struct ControllerReader {
    Resources& res;
    std::string source;
    AnimatorController& c;
    std::map<std::string, ClipPtr> namedClips;

    // Being noreturn, it lets callers go on after a check as if it held: StateIndex needs no
    // further branch once the index is known to be 0 or more.
    [[noreturn]] void Fail(const std::string& _what) const {
        throw AnimationError("animator controller " + source + ": " + _what);
    }

    void Parameters(const json& _j) {
        if (!_j.is_object()) Fail("\"parameters\" must be an object of name: type");
        for (const auto& [name, v] : _j.items()) {
            // A parameter is either a bare type name or an object, and an object without "type" is
            // a bool. So { "default": true } alone declares a bool that starts at 1.0.
            const json& type = v.is_object() ? v.value("type", json("bool")) : v;
            AnimatorParameter p;
            const std::string t = type.is_string() ? type.get<std::string>() : "";
            if (t == "bool") p.type = AnimatorParameterType::Bool;
            else if (t == "trigger")
                p.type = AnimatorParameterType::Trigger;
            else if (t == "float")
                p.type = AnimatorParameterType::Float;
            else
                Fail("parameter \"" + name + "\" has unknown type \"" + t + "\" (bool, trigger or float)");
            if (v.is_object() && v.contains("default")) {
                const json& d = v["default"];
                // Defaults of all types share one float: true becomes 1.0 and false 0.0, while a
                // number is stored as given.
                if (d.is_boolean()) p.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
                else if (d.is_number())
                    p.defaultValue = d.get<float>();
                else
                    Fail("parameter \"" + name + "\" has a default that is neither a bool nor a number");
            }
            c.parameters[name] = p;
        }
    }

    // A string is looked up among the named clips first and then as a file, so an entry in "clips"
    // hides a file of the same name. An object is an inline clip that takes the state's name.
    ClipPtr Clip(const json& _j, const std::string& _state) {
        if (_j.is_null()) return nullptr;
        if (_j.is_object()) return AnimationClip::FromJson(_j, _state, res, source);
        if (!_j.is_string()) Fail("state \"" + _state + "\": \"clip\" must be a clip, a clip name or a clip file");
        const std::string ref = _j.get<std::string>();
        auto it = namedClips.find(ref);
        if (it != namedClips.end()) return it->second;
        // Checked before loading so that the error can name the state that asked for the clip.
        if (!res.Resolve(ref))
            Fail("state \"" + _state + "\": clip \"" + ref + "\" is neither in \"clips\" nor a file under " +
                 res.Root());
        return AnimationClip::Load(res, ref);
    }

    void State(const std::string& _name, const json& _j) {
        // Transition reads "Any" as a wildcard source, so a state of that name could not be told
        // apart from it.
        if (_name.empty() || _name == "Any") Fail("a state may not be called \"" + _name + "\"");
        // FindState returns the first match, so transitions could not reach a second state of the
        // same name.
        if (c.FindState(_name) >= 0) Fail("state \"" + _name + "\" is defined twice");
        if (!_j.is_object()) Fail("state \"" + _name + "\" must be an object");
        AnimatorState s;
        s.name = _name;
        s.clip = Clip(_j.contains("clip") ? _j["clip"] : json(), _name);
        s.loop = _j.value("loop", false);
        s.speed = _j.value("speed", 1.0f);
        // The position here is the state's index. Transitions and defaultState store that number,
        // so the vector must not be reordered or shortened afterwards.
        c.states.push_back(std::move(s));
    }

    int StateIndex(const json& _j, const char* _key) const {
        if (!_j.contains(_key) || !_j[_key].is_string()) Fail(std::string("a transition needs \"") + _key + "\"");
        const std::string name = _j[_key].get<std::string>();
        const int i = c.FindState(name);
        if (i < 0) Fail("a transition names the unknown state \"" + name + "\"");
        return i;
    }

    // Parses one condition and checks it against the declared parameters, which must already be
    // read. "!isBoom" gives parameter isBoom with mode IfNot; { "param": "speed", "greater": 2 }
    // gives mode Greater with threshold 2.
    AnimatorCondition Condition(const json& _j) const {
        AnimatorCondition cond;
        if (_j.is_string()) {
            std::string s = _j.get<std::string>();
            // One leading "!" is removed, so "!!a" would look for a parameter called "!a".
            if (!s.empty() && s[0] == '!') {
                cond.mode = AnimatorCondition::Mode::IfNot;
                s.erase(0, 1);
            }
            cond.parameter = s;
        } else if (_j.is_object() && _j.contains("param") && _j["param"].is_string()) {
            cond.parameter = _j["param"].get<std::string>();
            // "greater" is tested before "less", and "less" before "equals"; when an object has
            // several of them, the first in that order counts and the rest are ignored.
            if (_j.contains("greater")) {
                cond.mode = AnimatorCondition::Mode::Greater;
                cond.threshold = _j["greater"].get<float>();
            } else if (_j.contains("less")) {
                cond.mode = AnimatorCondition::Mode::Less;
                cond.threshold = _j["less"].get<float>();
            } else if (!_j.value("equals", true)) {
                cond.mode = AnimatorCondition::Mode::IfNot;
            }
        } else {
            Fail("a condition is \"param\", \"!param\" or { \"param\": name, \"equals\"|\"greater\"|\"less\": value }");
        }
        auto p = c.parameters.find(cond.parameter);
        if (p == c.parameters.end()) Fail("a condition uses the undeclared parameter \"" + cond.parameter + "\"");
        const bool numeric =
            cond.mode == AnimatorCondition::Mode::Greater || cond.mode == AnimatorCondition::Mode::Less;
        // Both sides must agree: a float tested with plain "speed" fails here, and so does a bool
        // tested with "greater".
        if (numeric != (p->second.type == AnimatorParameterType::Float))
            Fail("parameter \"" + cond.parameter + "\": float parameters take greater/less, the others true/false");
        if (p->second.type == AnimatorParameterType::Trigger && cond.mode != AnimatorCondition::Mode::If)
            Fail("trigger \"" + cond.parameter + "\" can only be tested as set");
        return cond;
    }

    void Transition(const json& _j) {
        if (!_j.is_object()) Fail("a transition must be an object");
        AnimatorTransition t;
        // A missing "from" means the same as "Any". A "from" that is not a string goes on to
        // StateIndex, which rejects it.
        const bool any = !_j.contains("from") || (_j["from"].is_string() && _j["from"].get<std::string>() == "Any");
        t.from = any ? -1 : StateIndex(_j, "from");
        t.to = StateIndex(_j, "to");
        if (_j.contains("conditions")) {
            if (!_j["conditions"].is_array()) Fail("\"conditions\" must be a list");
            for (const auto& cj : _j["conditions"]) t.conditions.push_back(Condition(cj));
        }
        if (_j.contains("exitTime")) {
            t.hasExitTime = true;
            // A value of the wrong type makes the JSON library throw; FromJson catches that and
            // adds the controller's source to the message.
            t.exitTime = _j["exitTime"].get<float>();
        }
        t.canTransitionToSelf = _j.value("canTransitionToSelf", false);
        // Without either it would fire every frame.
        if (t.conditions.empty() && !t.hasExitTime)
            Fail("the transition to \"" + c.states[size_t(t.to)].name + "\" has neither conditions nor an exit time");
        c.transitions.push_back(std::move(t));
    }
};

}  // namespace

// Linear search for the first state of that name. The -1 for "not found" is also the value that
// means "any state" in a transition's from, so StateIndex rejects it before it can be stored.
int AnimatorController::FindState(const std::string& _name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == _name) return int(i);
    return -1;
}

ControllerPtr AnimatorController::FromJson(const json& _j, Resources& _res, const std::string& _source) {
    try {
        return Read(_j, _res, _source);
    } catch (const json::exception& e) {
        throw AnimationError("animator controller " + _source + ": " + e.what());
    }
}

ControllerPtr AnimatorController::Read(const json& _j, Resources& _res, const std::string& _source) {
    auto c = std::make_shared<AnimatorController>();
    c->source = _source;
    ControllerReader r{_res, _source, *c, {}};
    if (!_j.is_object()) r.Fail("must be an object");
    if (_j.contains("parameters")) r.Parameters(_j["parameters"]);
    if (_j.contains("clips")) {
        if (!_j["clips"].is_object()) r.Fail("\"clips\" must be an object of name: clip");
        // Every named clip is built here, used or not, and states that name the same one get the
        // same ClipPtr.
        for (const auto& [name, cj] : _j["clips"].items())
            r.namedClips[name] = AnimationClip::FromJson(cj, name, _res, _source);
    }
    if (!_j.contains("states")) r.Fail("no \"states\"");
    const json& states = _j["states"];
    // In a list each state carries its own "name"; in an object the key is the name and a "name"
    // inside the state is not looked at.
    if (states.is_array()) {
        for (const auto& s : states) {
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
                r.Fail("a state in the list needs a \"name\"");
            r.State(s["name"].get<std::string>(), s);
        }
    } else if (states.is_object()) {
        for (const auto& [name, s] : states.items()) r.State(name, s);
    } else {
        r.Fail("\"states\" must be an object or a list");
    }
    if (c->states.empty()) r.Fail("no states");
    // Without "default", defaultState stays 0: the first state of a list, or the single state of
    // an object.
    if (_j.contains("default")) {
        const std::string d = _j["default"].get<std::string>();
        c->defaultState = c->FindState(d);
        if (c->defaultState < 0) r.Fail("the default state \"" + d + "\" does not exist");
    } else if (states.is_object() && c->states.size() > 1) {
        // Object keys have no order to take the first from.
        r.Fail("several states and no \"default\"");
    }
    // Read last, so a transition may name any state wherever it stands in "states".
    if (_j.contains("transitions")) {
        if (!_j["transitions"].is_array()) r.Fail("\"transitions\" must be a list");
        for (const auto& t : _j["transitions"]) r.Transition(t);
    }
    return c;
}

ControllerPtr AnimatorController::Load(Resources& _res, const std::string& _path) {
    // Shared while any animator still holds it.
    static std::map<std::tuple<const Resources*, std::string, std::string>, std::weak_ptr<const AnimatorController>>
        cache;
    // The root is part of the key, so the same path under a different root is not answered with
    // the earlier machine.
    const auto key = std::make_tuple(&_res, _res.Root(), _path);
    // The entry may outlive its machine. When lock() gives nothing, the file is read again and the
    // entry replaced below.
    if (auto it = cache.find(key); it != cache.end())
        if (auto live = it->second.lock()) return live;
    auto text = _res.LoadText(_path);
    if (!text) throw AnimationError("animator controller \"" + _path + "\" not found under " + _res.Root());
    json doc;
    try {
        doc = json::parse(*text);
    } catch (const json::exception& e) {  // syntax, and numbers too large to hold
        throw AnimationError("animator controller " + _res.Resolve(_path).value_or(_path) + ": " + e.what());
    }
    auto c = FromJson(doc, _res, _path);
    // Stored only after a successful read, so a failed load leaves the cache as it was and the
    // next call tries again.
    cache[key] = c;
    return c;
}

}  // namespace Engine
