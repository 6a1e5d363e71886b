#pragma once
// Plays a state machine's clips on its node. Parameters (bool, trigger,
// float) drive the transitions; a trigger stays set until a transition
// takes it. A disabled animator applies nothing, so its node stays where the
// last frame left it; enabling it again restarts the default state unless
// keepStateOnDisable is set. Parameters are kept across disabling.
//
// Each animator may lay its own clips over the shared machine's (ball skins
// swap "Ball_Idle" and "Ball_Hit" this way) without touching other objects.
//
// Layout component:
//   { "type": "Animator", "controller": "Animation/Controller/Heart",
//     "speed": 1, "updateMode": "UnscaledTime", "keepStateOnDisable": false,
//     "overrides": "Animation/Ball_Ani/Ball_0" }
// or the machine inline: { "type": "Animator", "parameters": {...}, "default": ..., "states": {...}, "transitions":
// [...] }.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/animation/AnimatorController.h"

namespace Engine {

class Resources;

enum class AnimatorUpdateMode {
    Normal,        // game time: stands still at time scale 0
    UnscaledTime,  // real time: for the interface that moves while paused
};

class Animator : public Component {
public:
    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepStateOnDisable = false;

    // Installs a machine; starts its default state and resets the parameters to their defaults.
    void SetController(ControllerPtr _controller);
    const AnimatorController* Controller() const { return controller.get(); }

    // Parameters. Names the machine does not declare are kept but drive nothing.
    void SetBool(const std::string& _name, bool _value);
    bool GetBool(const std::string& _name) const;
    void SetTrigger(const std::string& _name);
    void ResetTrigger(const std::string& _name);
    void SetFloat(const std::string& _name, float _value);
    float GetFloat(const std::string& _name) const;
    bool HasParameter(const std::string& _name) const;

    // Jumps to a state; false (and no change) when there is none of that name.
    bool Play(const std::string& _state, float _normalizedTime = 0);
    const std::string& CurrentStateName() const;
    bool IsInState(const std::string& _state) const { return CurrentStateName() == _state; }
    float StateTime() const { return stateTime; }  // seconds in the current state
    float NormalizedTime() const;                  // 1 = one clip length
    // The clip the current state plays on this animator (after overrides).
    ClipPtr CurrentClip() const;

    // The clip-override layer. _key is a state name or the name of the clip it
    // replaces; an empty clip removes that override.
    void OverrideClip(const std::string& _key, ClipPtr _clip);
    // Replaces the whole layer; keys not in the new set fall back to the machine's clips.
    void SetOverrides(std::map<std::string, ClipPtr> _overrides);
    void ClearOverrides() { SetOverrides({}); }
    const std::map<std::string, ClipPtr>& Overrides() const { return overrides; }
    // A file of named clips { "Ball_Idle": {clip}, "Ball_Hit": {clip} } as an override set.
    static std::map<std::string, ClipPtr> LoadOverrides(Resources& _res, const std::string& _path);

    // Clip events call the handler registered under their function name.
    void SetEventHandler(const std::string& _function, std::function<void()> _handler);

    // Advances by _dt seconds (before speed), takes transitions and applies the clip.
    void Advance(float _dt);

    void Update() override;
    // 0 while a clip plays that moves something, or a transition is due.
    double SecondsUntilChange() const override;
    void OnDisable() override;

private:
    struct Value {
        AnimatorParameterType type;
        float value;
    };
    const AnimatorState* State() const;
    void Enter(int _state, float _time);
    int PickTransition() const;
    bool Passes(const AnimatorTransition& _t, size_t _index) const;
    void FireEvents(const AnimationClip& _clip, float _from, float _to);
    float ClipLength() const;
    // CurrentClip without a copy: kept per state until the machine or the overrides change.
    const ClipPtr& Clip() const;
    // Finds each transition condition's parameter once (params' entries stay
    // put) and the transitions of each state.
    void BindConditions();

    ControllerPtr controller;
    std::map<std::string, Value> params;
    std::map<std::string, ClipPtr> overrides;
    std::map<std::string, std::function<void()>> handlers;
    int state = -1;
    float stateTime = 0;
    bool restart = false;
    // Clip() for clipState (-2: not worked out).
    mutable int clipState = -2;
    mutable ClipPtr clipOfState;
    // The parameter of every condition, transition after transition (null:
    // not declared by the machine, looked up by name).
    std::vector<const Value*> conditionValues;
    std::vector<uint32_t> conditionsFrom;  // per transition, its first in conditionValues
    // The transitions each state may take, in the order they are tried:
    // state s's are [candidatesFrom[s], candidatesFrom[s + 1]) of candidates.
    std::vector<uint32_t> candidates;
    std::vector<uint32_t> candidatesFrom;
    std::vector<bool> timedCandidates;  // per state: one of them waits for an exit time
    // No transition passes, and none can until a parameter or the state
    // changes (the state's transitions wait for no exit time).
    mutable bool noTransition = false;
    // The playing clip's tracks tied to this node's tree.
    ClipBinding binding;
    bool applying = false;
};

// Registers "Animator" as a layout component type.
void RegisterAnimationComponents();

}  // namespace Engine
