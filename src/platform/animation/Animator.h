#pragma once
// The procedural animation controller of an object: named parameters
// (floats, integers, bools, triggers) that game code sets and that pose
// components read when they shape the object after all frame updates. Exists
// headless with the same state, so the server and tests can read what a
// client would show; a door's hinge moves on the server too.
//
// Setting a parameter that was not declared declares it with that type, so
// game code and templates need not agree on a list up front. A trigger stays
// set for the rest of the frame and is cleared when the animation service
// has evaluated the frame (after LateUpdate).
//
// The culling mode says whether the animation runs where nobody sees it. A
// world that draws nothing (a dedicated server, a headless test) sees
// nothing, so only AlwaysAnimate poses objects there; whatever has a collider
// moved by its animation needs it.
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorParameter.h"
#include "platform/engine/Component.h"

namespace kestrow {

enum class AnimatorCullingMode { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

class Animator : public Component {
  public:
    // Template fields.
    float speed = 1;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
    std::vector<AnimatorParameter> parameters;

    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // Unknown names read as 0 / false.
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    bool GetTrigger(std::string_view name) const { return GetBool(name); }
    bool HasParameter(std::string_view name) const { return Find(name) != nullptr; }
    // Seconds of animation time this frame: frame time times `speed`.
    float deltaTime() const;
    // True where pose components must leave the object as it is this frame:
    // a culling mode other than AlwaysAnimate in a world that draws nothing.
    bool culled() const;

    // Animation service, after LateUpdate: the frame is evaluated, triggers go.
    void EndFrame();

  private:
    const AnimatorParameter* Find(std::string_view name) const;
    AnimatorParameter& Slot(std::string_view name, AnimatorParameterType type);
};

}  // namespace kestrow
