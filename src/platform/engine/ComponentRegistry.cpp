/*
 * Keeps the registered component types, builds each description when it is first looked up, and
 * turns template references into objects and components. Lookup by type goes through names_ to
 * lookup by name, which ends in Build, where the result is cached. Create starts from the same
 * lookup. References take a separate path: ResolveComponent first calls ResolveObject, then
 * searches that object's components.
 */
#include "platform/engine/ComponentRegistry.h"

#include <algorithm>
#include <cassert>

namespace kestrow {

bool ComponentTypeInfo::IsA(const std::string& typeName) const {
    return name == typeName || std::find(bases.begin(), bases.end(), typeName) != bases.end();
}

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Register(std::string name, std::type_index type,
                                 std::function<void(ComponentTypeInfo&)> describe) {
    assert(!entries_.contains(name) && "two component classes registered under one name");
    // The name is copied here before the next line moves it into entries_; in the opposite order
    // names_ would receive a moved-from string.
    names_.emplace(type, name);
    entries_.emplace(std::move(name), Entry{type, std::move(describe), nullptr});
}

// Types are described on first use, when every registrar has run, so a type
// may name its base regardless of the order static objects were built in.
const ComponentTypeInfo* ComponentRegistry::Build(const std::string& name, Entry& entry) {
    if (entry.info) return entry.info.get();
    assert(!entry.describing && "a component type names itself as its own base");
    // Describing a type can look up its base and so re-enter Build; the flag lets the assert above
    // catch a cycle before it recurses without end.
    entry.describing = true;
    auto info = std::make_unique<ComponentTypeInfo>();
    info->name = name;
    info->type = entry.type;
    entry.describe(*info);
    entry.describing = false;
    entry.info = std::move(info);
    return entry.info.get();
}

const ComponentTypeInfo* ComponentRegistry::Find(const std::string& name) {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : Build(it->first, it->second);
}

const ComponentTypeInfo* ComponentRegistry::Find(std::type_index type) {
    auto it = names_.find(type);
    return it == names_.end() ? nullptr : Find(it->second);
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& name) {
    const ComponentTypeInfo* info = Find(name);
    if (!info || !info->create) return nullptr;
    auto component = info->create();
    // typeInfo_ has to be set here, since IsA checks and listener wiring read it from the
    // component.
    component->typeInfo_ = info;
    return component;
}

namespace {

GameObject* FollowPath(GameObject& start, std::string_view path) {
    Transform* t = start.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

GameObject* TemplateContext::ResolveObject(const std::string& reference) {
    if (reference.empty() || reference[0] != '@') {
        error = "reference \"" + reference + "\" does not start with \"@\"";
        return nullptr;
    }
    std::string_view path = std::string_view(reference).substr(1);
    // For "@/Body/Arm:Health" this leaves "/Body/Arm", which is then followed from root as
    // "Body/Arm"; "@Arm" is followed from object.
    if (size_t colon = path.find(':'); colon != std::string_view::npos)
        path = path.substr(0, colon);
    GameObject* found = !path.empty() && path[0] == '/' ? FollowPath(root, path.substr(1))
                                                        : FollowPath(object, path);
    if (!found) error = "no object at \"" + reference + "\"";
    return found;
}

Component* TemplateContext::ResolveComponent(const std::string& reference, std::type_index wanted,
                                             bool (*matches)(Component*)) {
    GameObject* target = ResolveObject(reference);
    if (!target) return nullptr;
    size_t colon = reference.find(':');
    std::string typeName = colon == std::string::npos ? "" : reference.substr(colon + 1);
    for (auto& c : target->components()) {
        // Without a type name every component counts as named, so the first one that matches
        // accepts wins; with one, a component without typeInfo is passed over.
        bool named = typeName.empty() || (c->typeInfo() && c->typeInfo()->IsA(typeName));
        if (named && matches(c.get())) return c.get();
    }
    error = "no matching component at \"" + reference + "\"";
    return nullptr;
}

}  // namespace kestrow
