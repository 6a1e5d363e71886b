/*
 * Runs a state machine on a node: each Advance moves the state's clock, calls clip events, follows
 * transitions and then writes the resulting clip pose through a cached binding. SetController lays
 * out flat tables of condition values and candidate transitions, which PickTransition and Passes
 * read each frame instead of searching by name. Two caches keep idle frames cheap: the clip chosen
 * for the current state, and a flag saying that no transition can pass. Code that changes
 * parameters, state or overrides must reset the matching cache. Event handlers may call back into
 * the animator, so Advance reads its state again after them.
 */
#include "platform/animation/Animator.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/Layout.h"
#include "platform/Node.h"
#include "platform/Time.h"
#include "platform/files/Resources.h"

namespace Engine {
namespace {

using json = nlohmann::json;

// CurrentStateName returns a reference, so the "no state" answer needs storage that outlives the
// call.
const std::string kNoState;

// Chained transitions taken in one frame at most (a cycle of instant transitions would loop).
constexpr int kMaxHops = 8;

}  // namespace

// Everything derived from the old machine goes first, because conditionValues points into params
// and the candidate tables index its transitions. Overrides and event handlers are kept. A null
// controller leaves state at -1 with empty tables, and Advance then does nothing.
void Animator::SetController(ControllerPtr _controller) {
    controller = std::move(_controller);
    params.clear();
    state = -1;
    stateTime = 0;
    restart = false;
    clipState = -2;
    clipOfState = nullptr;
    conditionValues.clear();
    conditionsFrom.clear();
    candidates.clear();
    candidatesFrom.clear();
    timedCandidates.clear();
    noTransition = false;
    if (!controller) return;
    // The parameters must all be in place before BindConditions, which stores the addresses of
    // their entries. A std::map does not move its entries when others are added, so those
    // addresses hold until params is cleared.
    for (const auto& [name, p] : controller->parameters) params[name] = {p.type, p.defaultValue};
    BindConditions();
    Enter(controller->defaultState, 0);
}

// Only appends, so the tables must be empty on entry. Transitions with 2 and 1 conditions give
// conditionsFrom {0, 2} and three conditionValues.
void Animator::BindConditions() {
    for (const AnimatorTransition& t : controller->transitions) {
        conditionsFrom.push_back(uint32_t(conditionValues.size()));
        for (const AnimatorCondition& c : t.conditions) {
            auto it = params.find(c.parameter);
            conditionValues.push_back(it == params.end() ? nullptr : &it->second);
        }
    }
    // Transitions from any state go first, then the state's own, each in file order.
    const auto& ts = controller->transitions;
    // With transition 0 leaving state 0, 1 leaving any state and 2 leaving state 1, candidates
    // becomes {1, 0, 1, 2} and candidatesFrom {0, 2, 4}.
    for (size_t s = 0; s < controller->states.size(); ++s) {
        candidatesFrom.push_back(uint32_t(candidates.size()));
        bool timed = false;
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < ts.size(); ++i)
                if (pass == 0 ? ts[i].from < 0 : ts[i].from == int(s)) {
                    candidates.push_back(uint32_t(i));
                    timed = timed || ts[i].hasExitTime;
                }
        timedCandidates.push_back(timed);
    }
    // A closing entry, so that the last state also has an end at candidatesFrom[s + 1].
    candidatesFrom.push_back(uint32_t(candidates.size()));
}

// An existing parameter keeps its declared type and only its value changes. Clearing noTransition
// makes the next PickTransition test the conditions again; without it the new value could go
// unnoticed.
void Animator::SetBool(const std::string& _name, bool _value) {
    auto it = params.find(_name);
    if (it == params.end()) it = params.emplace(_name, Value{AnimatorParameterType::Bool, 0}).first;
    it->second.value = _value ? 1.0f : 0.0f;
    noTransition = false;
}

bool Animator::GetBool(const std::string& _name) const {
    auto it = params.find(_name);
    return it != params.end() && it->second.value != 0;
}

void Animator::SetTrigger(const std::string& _name) {
    auto it = params.find(_name);
    if (it == params.end()) it = params.emplace(_name, Value{AnimatorParameterType::Trigger, 0}).first;
    it->second.value = 1;
    noTransition = false;
}

// Only triggers are cleared. Advance calls this for every condition of a transition it takes, so
// the type check is what keeps bools and floats at their values.
void Animator::ResetTrigger(const std::string& _name) {
    auto it = params.find(_name);
    if (it != params.end() && it->second.type == AnimatorParameterType::Trigger) it->second.value = 0;
    noTransition = false;
}

void Animator::SetFloat(const std::string& _name, float _value) {
    auto it = params.find(_name);
    if (it == params.end()) it = params.emplace(_name, Value{AnimatorParameterType::Float, 0}).first;
    it->second.value = _value;
    noTransition = false;
}

float Animator::GetFloat(const std::string& _name) const {
    auto it = params.find(_name);
    return it == params.end() ? 0.0f : it->second.value;
}

bool Animator::HasParameter(const std::string& _name) const {
    return controller && controller->parameters.count(_name) != 0;
}

// Enter comes before the time is set because ClipLength depends on the current state: 0.5 on a 2
// second clip starts at 1 second. Clearing restart keeps the next Advance from replacing this
// state with the default one.
bool Animator::Play(const std::string& _state, float _normalizedTime) {
    if (!controller) return false;
    const int i = controller->FindState(_state);
    if (i < 0) return false;
    Enter(i, 0);
    stateTime = _normalizedTime * ClipLength();
    restart = false;
    return true;
}

const std::string& Animator::CurrentStateName() const {
    const AnimatorState* s = State();
    return s ? s->name : kNoState;
}

// Not wrapped for loops: 2.5 means halfway through the third round. Without a clip, or with one of
// no length, it is 1, so exit times up to 1 pass at once.
float Animator::NormalizedTime() const {
    const float len = ClipLength();
    return len > 0 ? stateTime / len : 1.0f;
}

const AnimatorState* Animator::State() const {
    return controller && state >= 0 && state < int(controller->states.size()) ? &controller->states[size_t(state)]
                                                                              : nullptr;
}

ClipPtr Animator::CurrentClip() const { return Clip(); }

// An override under the state's name wins over one under its clip's name, and the machine's own
// clip comes last. The returned reference is to the cache itself, so a caller that runs handlers
// while using it must take a copy.
const ClipPtr& Animator::Clip() const {
    if (clipState == state) return clipOfState;
    clipState = state;
    clipOfState = nullptr;
    const AnimatorState* s = State();
    if (!s) return clipOfState;
    if (auto it = overrides.find(s->name); it != overrides.end()) clipOfState = it->second;
    else if (s->clip && (it = overrides.find(s->clip->name)) != overrides.end())
        clipOfState = it->second;
    else
        clipOfState = s->clip;
    return clipOfState;
}

float Animator::ClipLength() const {
    const ClipPtr& c = Clip();
    return c ? c->length : 0.0f;
}

void Animator::OverrideClip(const std::string& _key, ClipPtr _clip) {
    // Forces Clip() to look again. The value must differ from -1, which is a real value of state
    // and can be cached too.
    clipState = -2;
    if (_clip) overrides[_key] = std::move(_clip);
    else
        overrides.erase(_key);
}

void Animator::SetOverrides(std::map<std::string, ClipPtr> _overrides) {
    clipState = -2;
    overrides = std::move(_overrides);
    // Empty clips are dropped because Clip() takes whatever entry it finds; a null one would hide
    // the machine's clip instead of falling back to it.
    for (auto it = overrides.begin(); it != overrides.end();) it = it->second ? std::next(it) : overrides.erase(it);
}

// Builds the set without touching an animator, so a missing file, bad JSON or a bad clip throws
// before any override is replaced.
std::map<std::string, ClipPtr> Animator::LoadOverrides(Resources& _res, const std::string& _path) {
    auto text = _res.LoadText(_path);
    if (!text) throw AnimationError("animation overrides \"" + _path + "\" not found under " + _res.Root());
    json doc;
    try {
        doc = json::parse(*text);
    } catch (const json::exception& e) {  // syntax, and numbers too large to hold
        throw AnimationError("animation overrides " + _res.Resolve(_path).value_or(_path) + ": " + e.what());
    }
    if (!doc.is_object()) throw AnimationError("animation overrides " + _path + ": must be an object of name: clip");
    std::map<std::string, ClipPtr> out;
    for (const auto& [name, cj] : doc.items()) out[name] = AnimationClip::FromJson(cj, name, _res, _path);
    return out;
}

void Animator::SetEventHandler(const std::string& _function, std::function<void()> _handler) {
    if (_handler) handlers[_function] = std::move(_handler);
    else
        handlers.erase(_function);
}

// Entering the state already playing restarts its time. The clip cache needs no reset here, since
// Clip() compares the state it was made for.
void Animator::Enter(int _state, float _time) {
    state = _state;
    stateTime = _time;
    noTransition = false;
}

// All conditions must hold, and a transition without conditions passes once its exit time is
// reached. A parameter that does not exist counts as 0, so IfNot passes on it and If fails.
bool Animator::Passes(const AnimatorTransition& _t, size_t _index) const {
    if (_t.from < 0 && _t.to == state && !_t.canTransitionToSelf) return false;
    if (_t.hasExitTime && NormalizedTime() < _t.exitTime) return false;
    // Points at this transition's first bound value and then advances in step with its conditions.
    // A null slot is looked up by name each time, because a setter may have added that parameter
    // after binding.
    const Value* const* bound =
        _index < conditionsFrom.size() ? conditionValues.data() + conditionsFrom[_index] : nullptr;
    for (const auto& c : _t.conditions) {
        const Value* p = bound ? *bound++ : nullptr;
        if (!p)
            if (auto it = params.find(c.parameter); it != params.end()) p = &it->second;
        const float v = p ? p->value : 0.0f;
        switch (c.mode) {
            case AnimatorCondition::Mode::If:
                if (v == 0) return false;
                break;
            case AnimatorCondition::Mode::IfNot:
                if (v != 0) return false;
                break;
            case AnimatorCondition::Mode::Greater:
                if (!(v > c.threshold)) return false;
                break;
            case AnimatorCondition::Mode::Less:
                if (!(v < c.threshold)) return false;
                break;
        }
    }
    return true;
}

// Returns an index into the controller's transitions, or -1. The first one that passes wins, so
// file order is priority. Although const, it may set noTransition to let later calls return early.
int Animator::PickTransition() const {
    const auto& ts = controller->transitions;
    if (state >= 0 && size_t(state) + 1 < candidatesFrom.size()) {
        if (noTransition) return -1;
        for (uint32_t k = candidatesFrom[size_t(state)]; k < candidatesFrom[size_t(state) + 1]; ++k)
            if (Passes(ts[candidates[k]], candidates[k])) return int(candidates[k]);
        // What this found holds while the parameters and the state stand.
        noTransition = !timedCandidates[size_t(state)];
        // With an exit time among the candidates the flag stays off, since passing time alone
        // could let one through.
        return -1;
    }
    // Transitions from any state go first, then the current state's, each in file order.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < ts.size(); ++i) {
            const bool any = ts[i].from < 0;
            if ((pass == 0) != any || (!any && ts[i].from != state)) continue;
            if (Passes(ts[i], i)) return int(i);
        }
    return -1;
}

// Covers the times from _from up to but not including _to, so an event on the border between two
// steps fires in the later one only. The due names are collected before any handler runs, as a
// handler may change the state or the clip.
void Animator::FireEvents(const AnimationClip& _clip, float _from, float _to) {
    const AnimatorState* s = State();
    const bool loop = _clip.loop.value_or(s && s->loop);
    std::vector<std::string> due;
    if (!loop || _clip.length <= 0) {
        for (const auto& e : _clip.events)
            if (e.time >= _from && e.time < _to) due.push_back(e.function);
    } else {
        const double len = _clip.length;
        const double first = std::floor(_from / len);
        // Limits one step to 65 rounds, so a huge step over a very short clip cannot call handlers
        // without bound.
        const double last = std::min(std::floor(_to / len), first + 64);
        for (double k = first; k <= last; ++k)
            for (const auto& e : _clip.events) {
                // Event times are moved into the round being checked: with length 1, a step from
                // 0.9 to 1.2 reaches an event at 0.1 in round 1, at 1.1.
                const double t = k * len + e.time;
                if (t >= _from && t < _to) due.push_back(e.function);
            }
    }
    for (const auto& f : due) {
        // Looked up just before the call, so a handler removed by an earlier one is not called.
        auto it = handlers.find(f);
        if (it == handlers.end()) continue;
        auto handler = it->second;  // the handler may replace itself
        handler();
    }
}

// The order matters: events of the old state fire for the time just played, then transitions are
// taken, and the clip of the state reached is applied last.
void Animator::Advance(float _dt) {
    if (!controller) return;
    if (restart || state < 0) {
        Enter(controller->defaultState, 0);
        restart = false;
    }
    const AnimatorState* s = State();
    const float step = _dt * speed * s->speed;
    const float from = stateTime;
    stateTime += step;
    // Events fire only when time moves forward; a zero or negative step calls none.
    if (const ClipPtr& playing = Clip(); playing && !playing->events.empty() && step > 0) {
        ClipPtr clip = playing;  // a handler may change the overrides
        FireEvents(*clip, from, stateTime);
    }
    if (!controller) return;  // an event handler removed the machine

    for (int hop = 0; hop < kMaxHops; ++hop) {
        const int t = PickTransition();
        if (t < 0) break;
        const AnimatorTransition& tr = controller->transitions[size_t(t)];
        // Triggers are used up before the next hop, so one trigger cannot carry the machine
        // through two transitions that both wait for it.
        for (const auto& c : tr.conditions) ResetTrigger(c.parameter);
        // The new state starts at 0 and time left over from the step is dropped.
        Enter(tr.to, 0);
    }

    // Fetched again, because a handler or a transition may have changed the state or the
    // overrides.
    const ClipPtr& clip = Clip();
    if (!clip) return;
    // A pose that stands as it was applied: nothing to write.
    if (!applying && binding.Fits(clip.get(), node()) && binding.StillApplied()) return;
    float at = 0;
    if (clip->length > 0) {
        const bool loop = clip->loop.value_or(State()->loop);
        // At 2.5 seconds a looping clip of length 1 shows 0.5, while one that does not loop holds
        // its end at 1.
        at = loop ? std::fmod(stateTime, clip->length) : std::min(stateTime, clip->length);
        if (at < 0) at = 0;
    }
    if (applying) {
        // Applied again from a handler of the clip's own writes: no binding is touched.
        ClipPtr keep = clip;
        // The copy keeps the clip alive if a handler replaces the cached one during these writes.
        keep->Apply(node(), at);
        return;
    }
    if (!binding.Fits(clip.get(), node())) binding.Bind(clip, node());
    // The binding holds the clip, whatever a handler does to the overrides meanwhile.
    const AnimationClip& bound = *clip;
    // Clears the flag on leaving the scope, also when Apply throws; left set, later frames would
    // keep taking the path without a binding.
    struct Applying {
        bool& on;
        explicit Applying(bool& _on) : on(_on) { on = true; }
        ~Applying() { on = false; }
    } guard(applying);
    bound.Apply(binding, at);
}

void Animator::Update() {
    Advance(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
}

// Tells how long, in real seconds, the animator can be left alone: 0 means it needs the next
// update, infinity that time alone changes nothing.
double Animator::SecondsUntilChange() const {
    const double never = std::numeric_limits<double>::infinity();
    if (!controller) return never;
    if (restart || state < 0 || PickTransition() >= 0) return 0;
    const AnimatorState* s = State();
    const double scale = updateMode == AnimatorUpdateMode::UnscaledTime ? 1.0 : double(Time::timeScale);
    const double rate = double(speed) * double(s->speed) * scale;  // clip seconds per real second
    if (rate == 0) return never;
    const float length = ClipLength();
    if (ClipPtr clip = CurrentClip(); clip && clip->Moves()) {
        const bool loop = clip->loop.value_or(s->loop);
        // A moving clip is at rest only when it does not loop, runs forward and has reached its
        // end.
        if (loop || rate < 0 || stateTime < length) return 0;
    }
    // A still pose: only a transition at an exit time still to come can change it.
    double soonest = never;
    if (rate > 0)
        for (const AnimatorTransition& t : controller->transitions) {
            if (!t.hasExitTime || (t.from >= 0 && t.from != state)) continue;
            // Exit time 0.9 on a 2 second clip lies at 1.8; from 0.8 that is 1 clip second ahead,
            // or 0.5 real seconds at rate 2. Conditions are not checked here, so the result may be
            // earlier than a real change. Exit times already passed are skipped: PickTransition
            // has just refused those transitions, so they wait on something other than time.
            const double ahead = double(t.exitTime) * length - stateTime;
            if (ahead > 0) soonest = std::min(soonest, ahead / rate);
        }
    return soonest;
}

void Animator::OnDisable() {
    // Only marks the restart. The next Advance enters the default state, and until then the old
    // state is still reported.
    if (!keepStateOnDisable) restart = true;
}

void RegisterAnimationComponents() {
    LayoutLoader::Register("Animator", [](Node& _n, const json& _j, LayoutLoader& _l) -> Component* {
        auto* a = _n.AddComponent<Animator>();
        try {
            // A "controller" entry, a path or an inline machine, takes precedence over "states"
            // written directly in the component.
            if (_j.contains("controller")) {
                const json& c = _j["controller"];
                a->SetController(c.is_string() ? AnimatorController::Load(_l.resources(), c.get<std::string>())
                                               : AnimatorController::FromJson(c, _l.resources(), _l.CurrentFile()));
            } else if (_j.contains("states")) {
                a->SetController(AnimatorController::FromJson(_j, _l.resources(), _l.CurrentFile()));
            }
            a->speed = _j.value("speed", 1.0f);
            a->keepStateOnDisable = _j.value("keepStateOnDisable", false);
            const std::string mode = _j.value("updateMode", "Normal");
            if (mode == "UnscaledTime") a->updateMode = AnimatorUpdateMode::UnscaledTime;
            else if (mode != "Normal")
                throw AnimationError("unknown updateMode \"" + mode + "\" (Normal or UnscaledTime)");
            if (_j.contains("overrides")) {
                const json& o = _j["overrides"];
                if (o.is_string()) {
                    a->SetOverrides(Animator::LoadOverrides(_l.resources(), o.get<std::string>()));
                } else if (o.is_object()) {
                    for (const auto& [key, cj] : o.items())
                        a->OverrideClip(key, AnimationClip::FromJson(cj, key, _l.resources(), _l.CurrentFile()));
                } else {
                    throw AnimationError("\"overrides\" must be a file path or an object of name: clip");
                }
            }
        } catch (const AnimationError& e) {
            // Errors from the controller, clips and overrides are thrown again with the layout
            // file and node name in front, so the message leads to the component that asked for
            // them.
            throw AnimationError("layout " + _l.CurrentFile() + ", node \"" + _n.name + "\": " + e.what());
        } catch (const json::exception& e) {
            // Catches values of the wrong type, such as a string for "speed", which the JSON
            // library reports with its own exception.
            throw AnimationError("layout " + _l.CurrentFile() + ", node \"" + _n.name + "\": animator: " + e.what());
        }
        return a;
    });
}

}  // namespace Engine
