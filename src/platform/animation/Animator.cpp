/*
 * Keeps an animator's named parameters and answers for its speed and culling. Setters go through
 * Slot, which creates a missing parameter, while getters use Find and fall back to zero or false.
 * EndFrame then drops the triggers set during the frame.
 */
#include "platform/animation/Animator.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace kestrow {

KESTROW_COMPONENT(Animator) {
    type.Field("speed", &Animator::speed);
    type.Field("parameters", &Animator::parameters);
    type.Field("cullingMode", &Animator::cullingMode);
}

const AnimatorParameter* Animator::Find(std::string_view name) const {
    for (const AnimatorParameter& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// The type counts only when the parameter is created; an existing one keeps its own. The reference
// holds only until parameters grows again, so callers use it at once.
AnimatorParameter& Animator::Slot(std::string_view name, AnimatorParameterType type) {
    if (auto* p = const_cast<AnimatorParameter*>(Find(name))) return *p;
    AnimatorParameter& p = parameters.emplace_back();
    p.name = std::string(name);
    p.type = type;
    return p;
}

void Animator::SetFloat(std::string_view name, float value) {
    Slot(name, AnimatorParameterType::Float).floatValue = value;
}

void Animator::SetInteger(std::string_view name, int value) {
    Slot(name, AnimatorParameterType::Int).intValue = value;
}

void Animator::SetBool(std::string_view name, bool value) {
    Slot(name, AnimatorParameterType::Bool).boolValue = value;
}

void Animator::SetTrigger(std::string_view name) {
    Slot(name, AnimatorParameterType::Trigger).boolValue = true;
}

void Animator::ResetTrigger(std::string_view name) {
    Slot(name, AnimatorParameterType::Trigger).boolValue = false;
}

float Animator::GetFloat(std::string_view name) const {
    const AnimatorParameter* p = Find(name);
    if (!p) return 0;
    // An Int parameter of 3 reads as 3.0.
    return p->type == AnimatorParameterType::Int ? static_cast<float>(p->intValue) : p->floatValue;
}

int Animator::GetInteger(std::string_view name) const {
    const AnimatorParameter* p = Find(name);
    if (!p) return 0;
    // The cast cuts towards zero: 2.7 reads as 2, -2.7 as -2.
    return p->type == AnimatorParameterType::Float ? static_cast<int>(p->floatValue) : p->intValue;
}

bool Animator::GetBool(std::string_view name) const {
    const AnimatorParameter* p = Find(name);
    // Triggers share boolValue, so a set trigger reads true here until EndFrame.
    return p && p->boolValue;
}

// At speed 0.5 a world step of 0.02 counts as 0.01.
float Animator::deltaTime() const {
    return world().deltaTime() * speed;
}

bool Animator::culled() const {
    return cullingMode != AnimatorCullingMode::AlwaysAnimate && world().headless();
}

// Bool parameters use the same field, so the type check is what lets them last beyond the frame.
void Animator::EndFrame() {
    for (AnimatorParameter& p : parameters)
        if (p.type == AnimatorParameterType::Trigger) p.boolValue = false;
}

}  // namespace kestrow
