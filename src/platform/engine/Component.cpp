/*
 * Forwards a component's calls to its game object and world, and keeps its table of message
 * handlers. Apart from SetEnabled, whatever reaches the object or world needs the component to be
 * attached first.
 */
#include "platform/engine/Component.h"

#include "platform/engine/World.h"

namespace kestrow {

Transform& Component::transform() const {
    return gameObject_->transform();
}
World& Component::world() const {
    return gameObject_->world();
}
const std::string& Component::name() const {
    return gameObject_->name();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // A template sets the flag before the component is on an object: nothing
    // has woken yet, so there is no world to tell.
    if (gameObject_) world().OnComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroying_ && gameObject_->activeInHierarchy();
}

TimerId Component::Invoke(double delay, std::function<void()> call) {
    return world().After(delay, std::move(call), token_);
}

TimerId Component::InvokeRepeating(double firstDelay, double interval, std::function<void()> call) {
    return world().Every(firstDelay, interval, std::move(call), token_);
}

void Component::HandleMessage(std::string name, std::function<void()> handler) {
    if (!messages_) messages_ = std::make_unique<std::unordered_map<std::string, MessageHandler>>();
    // Registering a name again replaces the earlier handler, even one with another argument type;
    // typeid(void) marks a handler without an argument.
    messages_->insert_or_assign(
        std::move(name),
        MessageHandler{typeid(void), [h = std::move(handler)](const void*) { h(); }});
}

// An unknown name returns true with `handled` untouched. Only a handler with another argument type
// gives false, before `arg` could be cast to a type it does not have.
bool Component::Receive(std::string_view name, std::type_index argType, const void* arg,
                        bool& handled) {
    if (!messages_) return true;
    auto it = messages_->find(std::string(name));
    if (it == messages_->end()) return true;
    if (it->second.argType != argType) return false;
    auto call = it->second.call;  // the handler may replace itself
    call(arg);
    handled = true;
    return true;
}

}  // namespace kestrow
