/*
 * Builds an object tree in two passes. BuildObject walks the definition recursively, creating
 * objects, applying their own keys and attaching components, and queues each component with its
 * JSON in pending_. SetFields then works through that queue once the whole tree exists. Build
 * brackets both passes with the world's BeginBuild and EndBuild and activates the tree last.
 */
#include "platform/engine/TemplateInstantiator.h"

#include <deque>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace kestrow {

namespace {

// Keys of a component's definition that are not fields.
bool IsComponentKey(const std::string& key) {
    // AddComponents has already used both keys; without this test SetFields would look them up as
    // fields.
    return key == "type" || key == "enabled";
}

// Nested templates deeper than this are a template that includes itself.
constexpr int kMaxDepth = 16;

}  // namespace

GameObject* TemplateInstantiator::Build(const nlohmann::json& definition, const Vector3* position,
                                        const Quaternion* rotation, Transform* parent) {
    templateName_ = definition.value("name", std::string("(unnamed)"));
    world_.BeginBuild();
    GameObject* root = BuildObject(definition, nullptr, 0);
    // A null root comes from a check that returns before any component is queued, so skipping
    // SetFields leaves nothing behind in pending_.
    if (root) {
        if (position) root->transform().SetLocalPosition(*position);
        if (rotation) root->transform().SetLocalRotation(*rotation);
        // Passing false keeps the local pose, so a given position is relative to the parent. The
        // parent is set before the fields, whose setters receive the root and may look around it.
        if (parent) root->transform().SetParent(parent, false);
        SetFields(*root);
    }
    world_.EndBuild();
    // The world still reports building when this call ran inside another build; the tree is then
    // not activated here.
    if (root && !world_.building() && root->activeInHierarchy()) world_.ActivateTree(*root);
    return root;
}

GameObject* TemplateInstantiator::BuildObject(const nlohmann::json& given, Transform* parent,
                                              int depth) {
    if (!given.is_object()) {
        world_.log().Error("object template " + templateName_ + ": an object is not a JSON object");
        return nullptr;
    }
    // Fields are set at the end of the build, from definitions that must live until
    // then: the caller's and the library's do. Only a merged one is made here, so a
    // copy that a client builds for every object coming into view copies no JSON.
    const nlohmann::json* definition = &given;
    if (given.contains("template") && given["template"].is_string()) {
        const nlohmann::json* base = world_.templates().Find(given["template"].get<std::string>());
        // The root has depth 0 and each level of children adds one, so a template that includes
        // itself is stopped at depth 16 with an error.
        if (!base || depth >= kMaxDepth) {
            world_.log().Error("object template " + templateName_ + ": child template " +
                               given["template"].dump() + " cannot be built");
            return nullptr;
        }
        // Keys are replaced whole, not merged deeper: a base of name "Leaves" and layer 2 under a
        // given name "Top" becomes "Top" on layer 2, but a given "children" list replaces the
        // base's list entirely.
        nlohmann::json local = *base;
        for (auto& [key, value] : given.items())
            if (key != "template") local[key] = value;
        // Appending to a deque does not move its existing elements, so pointers that pending_
        // holds into earlier merged definitions stay valid while children add more.
        keepAlive_.push_back(std::move(local));
        definition = &keepAlive_.back();
    }
    const nlohmann::json& d = *definition;
    GameObject* object = world_.CreateObject(d.value("name", std::string("GameObject")), parent);
    ApplyObjectKeys(*object, d);
    AddComponents(*object, d);
    // The result is not checked: a child that cannot be built has logged its error, and its
    // siblings still build.
    if (auto children = d.find("children"); children != d.end() && children->is_array())
        for (auto& child : *children)
            BuildObject(child, &object->transform(), depth + 1);
    return object;
}

void TemplateInstantiator::ApplyObjectKeys(GameObject& object, const nlohmann::json& d) {
    std::string error;
    if (d.contains("tag") && d["tag"].is_string()) object.SetTag(d["tag"].get<std::string>());
    if (d.contains("layer")) {
        // The type is tested before the value is read as an int: 31 passes, while 32 and 2.0 are
        // reported and leave the layer unchanged.
        if (d["layer"].is_number_integer() && d["layer"].get<int>() >= 0 &&
            d["layer"].get<int>() < 32)
            object.SetLayer(d["layer"].get<int>());
        else
            Error(object, "layer must be a whole number in 0..31");
    }
    Vector3 v;
    Quaternion q;
    if (d.contains("position") && FieldParser<Vector3>::Parse(d["position"], v, error))
        object.transform().SetLocalPosition(v);
    if (d.contains("rotation") && FieldParser<Quaternion>::Parse(d["rotation"], q, error))
        object.transform().SetLocalRotation(q);
    if (d.contains("scale") && FieldParser<Vector3>::Parse(d["scale"], v, error))
        object.transform().SetLocalScale(v);
    if (!error.empty()) Error(object, "pose: " + error);
    if (d.contains("active") && d["active"].is_boolean()) object.SetActive(d["active"].get<bool>());
}

void TemplateInstantiator::AddComponents(GameObject& object, const nlohmann::json& d) {
    auto list = d.find("components");
    if (list == d.end()) return;
    if (!list->is_array()) return Error(object, "\"components\" must be a list");
    for (auto& entry : *list) {
        // value() throws on anything but an object, so other entries get an empty type name
        // instead.
        std::string type = entry.is_object() ? entry.value("type", std::string()) : std::string();
        auto component = ComponentRegistry::Instance().Create(type);
        if (!component) {
            Error(object, "no component type \"" + type + "\"");
            continue;
        }
        if (entry.contains("enabled") && entry["enabled"].is_boolean())
            component->SetEnabled(entry["enabled"]);
        // The object takes ownership here; the raw pointer is kept only for SetFields.
        Component* raw = object.AddComponent(std::move(component));
        pending_.push_back({raw, &entry});
    }
}

void TemplateInstantiator::SetFields(GameObject& root) {
    for (auto& [component, definition] : pending_) {
        const ComponentTypeInfo& info = *component->typeInfo();
        for (auto& [key, value] : definition->items()) {
            if (IsComponentKey(key)) continue;
            auto setter = info.fields.find(key);
            if (setter == info.fields.end()) {
                Error(component->gameObject(), info.name + " has no field \"" + key + "\"");
                continue;
            }
            // A fresh context for each field keeps one field's error text out of the next one's
            // message.
            TemplateContext context{component->gameObject(), root, {}};
            if (!setter->second(*component, value, context))
                Error(component->gameObject(), info.name + "." + key + ": " + context.error);
        }
    }
    // The entries point into JSON that the caller need keep only until Build returns, and a later
    // Build must not set these fields again.
    pending_.clear();
}

// templateName_ is the name in the definition given to Build, so an object from a nested template
// is reported under the outermost one.
void TemplateInstantiator::Error(const GameObject& object, const std::string& text) {
    world_.log().Error("object template " + templateName_ + ", object " + object.name() + ": " +
                       text);
}

}  // namespace kestrow
