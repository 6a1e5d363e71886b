#pragma once
// The shared state machine of an animator: parameters, states with their
// clips, and transitions on bool, trigger and float conditions or at the end
// of a clip. Switches are instant (no blending).
//
//   { "parameters": { "isIdle": "trigger", "isBoom": "bool", "Base": { "type": "bool", "default": true } },
//     "default": "Idle",
//     "clips": { "Pulse": { "tracks": [ ... ] } },
//     "states": { "Idle":  { "clip": null },
//                 "Pulse": { "clip": "Pulse", "loop": false, "speed": 1 },
//                 "Boom":  { "clip": "Animation/Clip/Heart_Boom" } },
//     "transitions": [ { "from": "Idle", "to": "Pulse", "conditions": ["isIdle"] },
//                      { "from": "Any", "to": "Boom", "conditions": ["isBoom"] },
//                      { "from": "Boom", "to": "Idle", "conditions": ["!isBoom"] },
//                      { "from": "Pulse", "to": "Idle", "exitTime": 1.0 } ] }
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/animation/AnimationClip.h"

namespace Engine {

class Resources;

enum class AnimatorParameterType { Bool, Trigger, Float };

struct AnimatorParameter {
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0;
};

struct AnimatorCondition {
    enum class Mode { If, IfNot, Greater, Less };
    std::string parameter;
    Mode mode = Mode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int from = -1;  // -1: from any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalized time of the source state's clip
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    ClipPtr clip;       // may be empty: the state animates nothing
    bool loop = false;  // used when the playing clip has no "loop" flag of its own
    float speed = 1.0f;
};

class AnimatorController {
public:
    std::string source;  // file path, or the layout for inline machines
    std::map<std::string, AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    int FindState(const std::string& _name) const;

    static std::shared_ptr<const AnimatorController> FromJson(const nlohmann::json& _j, Resources& _res,
                                                              const std::string& _source);
    // Loads "Animation/Controller/Heart"; animators using the same file share one machine.
    static std::shared_ptr<const AnimatorController> Load(Resources& _res, const std::string& _path);

private:
    static std::shared_ptr<const AnimatorController> Read(const nlohmann::json& _j, Resources& _res,
                                                          const std::string& _source);
};

using ControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace Engine
