#pragma once
// The table of component types that object templates may name. Each component
// class describes itself once, in its own source file:
//
//   KESTROW_COMPONENT(Health) {
//       type.Base<Energy>();
//       type.Field("baseHealth", &Health::baseHealth);
//       type.Ref("combat", &Health::combat);          // "@" path to a sibling or child
//       type.EventField("onEmpty", &Health::onEmpty); // ["@:PlayerInventory.OnDeath"]
//       type.Method("Recover", &Health::Recover);
//   }
//
// References in templates are texts: "@" + a path of child names ("" for the
// object itself, ".." for the parent, a leading "/" for the template's root),
// optionally followed by ":" + a registered type name to pick one component.
// An event listener is "@" + path + ":" + Type + "." + Method.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Event.h"
#include "platform/engine/FieldParser.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/WeakRef.h"

namespace kestrow {

// What a field setter may look at while a template is being built.
struct TemplateContext {
    GameObject& object;  // the object whose component is being set
    GameObject& root;    // the root of the template instance
    std::string error;   // set by a setter that fails

    // Resolves "@path" or "@path:Type" to an object (and a component when typed).
    GameObject* ResolveObject(const std::string& reference);
    Component* ResolveComponent(const std::string& reference, std::type_index wanted,
                                bool (*matches)(Component*));
};

using FieldSetter = std::function<bool(Component&, const nlohmann::json&, TemplateContext&)>;

struct ComponentTypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::map<std::string, FieldSetter> fields;
    // Method name -> std::function<void(Component&, Args...)> (held in std::any).
    std::map<std::string, std::any> methods;
    // Holds every ancestor taken over through Base, not just the direct one, so IsA needs no
    // recursion.
    std::vector<std::string> bases;

    bool IsA(const std::string& typeName) const;
};

class ComponentRegistry {
  public:
    static ComponentRegistry& Instance();

    void Register(std::string name, std::type_index type,
                  std::function<void(ComponentTypeInfo&)> describe);
    // Returns null for an unknown name. A returned pointer stays valid while the registry lives,
    // because entries are not removed and a built info is kept.
    const ComponentTypeInfo* Find(const std::string& name);
    const ComponentTypeInfo* Find(std::type_index type);
    std::unique_ptr<Component> Create(const std::string& name);

  private:
    struct Entry {
        std::type_index type;
        std::function<void(ComponentTypeInfo&)> describe;
        std::unique_ptr<ComponentTypeInfo> info;
        bool describing = false;
    };
    const ComponentTypeInfo* Build(const std::string& name, Entry& entry);

    std::map<std::string, Entry> entries_;
    std::map<std::type_index, std::string> names_;
};

template <class T>
class ComponentTypeBuilder {
  public:
    explicit ComponentTypeBuilder(ComponentTypeInfo& info) : info_(info) {}

    // Takes over the fields, references, events and methods of a registered base.
    template <class B>
    ComponentTypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        const ComponentTypeInfo* base =
            ComponentRegistry::Instance().Find(std::type_index(typeid(B)));
        if (!base) return *this;
        // Copied entries overwrite those already in info_, so Base has to come before the type's
        // own Field, Ref or Method calls when they redefine an inherited name.
        for (auto& [k, v] : base->fields)
            info_.fields[k] = v;
        for (auto& [k, v] : base->methods)
            info_.methods[k] = v;
        // The base's own list is already complete, since Find built it first. With Shield deriving
        // from Health and Health from Energy, Shield's list becomes Health, Energy.
        info_.bases.push_back(base->name);
        info_.bases.insert(info_.bases.end(), base->bases.begin(), base->bases.end());
        return *this;
    }

    template <class V, class C>
    ComponentTypeBuilder& Field(const std::string& name, V C::*member) {
        // The setter keeps only the member pointer and gets the component at call time. The
        // static_cast is unchecked, so the component must be a T or derived from T; a type that
        // inherits the setter through Base meets this.
        info_.fields[name] = [member](Component& c, const nlohmann::json& j, TemplateContext& ctx) {
            return FieldParser<V>::Parse(j, static_cast<T&>(c).*member, ctx.error);
        };
        return *this;
    }

    // A pointer to another component (U* member) or to an object (GameObject*).
    template <class U, class C>
    ComponentTypeBuilder& Ref(const std::string& name, U* C::*member) {
        info_.fields[name] = [member](Component& c, const nlohmann::json& j, TemplateContext& ctx) {
            if (j.is_null()) return (static_cast<T&>(c).*member = nullptr, true);
            if (!j.is_string()) return (ctx.error = "expected an \"@\" reference", false);
            U* target = Resolve<U>(j.get<std::string>(), ctx);
            // Written even when the lookup failed, so the member then holds null rather than its
            // former value.
            static_cast<T&>(c).*member = target;
            return target != nullptr;
        };
        return *this;
    }

    template <class U, class C>
    ComponentTypeBuilder& Ref(const std::string& name, std::vector<U*> C::*member) {
        info_.fields[name] = [member](Component& c, const nlohmann::json& j, TemplateContext& ctx) {
            if (!j.is_array()) return (ctx.error = "expected a list of \"@\" references", false);
            auto& list = static_cast<T&>(c).*member;
            // The list is rebuilt from scratch; on a bad entry it keeps the targets resolved
            // before it, while the setter returns false.
            list.clear();
            for (auto& e : j) {
                U* target = e.is_string() ? Resolve<U>(e.get<std::string>(), ctx) : nullptr;
                if (!target)
                    return (ctx.error.empty() ? ctx.error = "bad reference" : ctx.error, false);
                list.push_back(target);
            }
            return true;
        };
        return *this;
    }

    template <class... Args, class C>
    ComponentTypeBuilder& EventField(const std::string& name, Event<Args...> C::*member) {
        info_.fields[name] = [member](Component& c, const nlohmann::json& j, TemplateContext& ctx) {
            return Wire(static_cast<T&>(c).*member, j, ctx);
        };
        return *this;
    }

    template <class... Args, class C>
    ComponentTypeBuilder& Method(const std::string& name, void (C::*method)(Args...)) {
        // The exact parameter types become part of the stored std::function type, and WireOne must
        // ask std::any for that same type. A method taking const int& therefore does not match an
        // Event<int>.
        std::function<void(Component&, Args...)> call = [method](Component& c, Args... args) {
            (static_cast<T&>(c).*method)(args...);
        };
        info_.methods[name] = std::move(call);
        return *this;
    }

  private:
    // Objects and transforms need only the path. Other types go through the component search with
    // a dynamic_cast as the filter, so the first component convertible to U is chosen.
    template <class U>
    static U* Resolve(const std::string& reference, TemplateContext& ctx) {
        if constexpr (std::is_same_v<U, GameObject>) {
            return ctx.ResolveObject(reference);
        } else if constexpr (std::is_same_v<U, Transform>) {
            GameObject* o = ctx.ResolveObject(reference);
            return o ? &o->transform() : nullptr;
        } else {
            return dynamic_cast<U*>(ctx.ResolveComponent(
                reference, typeid(U), [](Component* c) { return dynamic_cast<U*>(c) != nullptr; }));
        }
    }

    template <class... Args>
    static bool Wire(Event<Args...>& event, const nlohmann::json& j, TemplateContext& ctx) {
        if (!j.is_array())
            return (ctx.error = "expected a list of \"@path:Type.Method\" listeners", false);
        for (auto& e : j) {
            std::string text = e.is_string() ? e.get<std::string>() : "";
            // Searching from the right keeps dots in the path out of the way: in
            // "@..:Health.Recover" the colon is at 3 and the last dot at 10, giving "@..:Health"
            // and "Recover".
            size_t dot = text.rfind('.');
            size_t colon = text.rfind(':');
            if (text.empty() || dot == std::string::npos || colon == std::string::npos ||
                colon > dot)
                return (ctx.error = "listener \"" + text + "\" is not \"@path:Type.Method\"",
                        false);
            std::string method = text.substr(dot + 1);
            Component* target = ctx.ResolveComponent(text.substr(0, dot), typeid(Component),
                                                     [](Component*) { return true; });
            if (!target) return false;
            if (!WireOne(event, *target, method, ctx)) return false;
        }
        return true;
    }

    template <class... Args>
    static bool WireOne(Event<Args...>& event, Component& target, const std::string& method,
                        TemplateContext& ctx) {
        const ComponentTypeInfo* info = target.typeInfo();
        auto it = info ? info->methods.find(method) : decltype(info->methods.end()){};
        if (!info || it == info->methods.end())
            return (ctx.error = "no method " + method + " on the listener's component", false);
        // The listener holds a weak reference, so that an event outliving its target skips the
        // call instead of using a dangling pointer.
        WeakRef<Component> weak(&target);
        // The pointer form of any_cast yields null on another type instead of throwing, which lets
        // the parameterless form be tried next.
        if (auto* full = std::any_cast<std::function<void(Component&, Args...)>>(&it->second)) {
            event.AddPersistentListener([weak, call = *full](Args... args) {
                if (Component* t = weak.get()) call(*t, args...);
            });
            return true;
        }
        // A listener without parameters may listen to any event.
        if (auto* none = std::any_cast<std::function<void(Component&)>>(&it->second)) {
            event.AddPersistentListener([weak, call = *none](Args...) {
                if (Component* t = weak.get()) call(*t);
            });
            return true;
        }
        return (ctx.error = "method " + method + " takes other parameters than the event", false);
    }

    ComponentTypeInfo& info_;
};

// The constructor runs during static initialisation and only stores the description; looking up a
// base at that point could miss a type whose registrar has not run yet.
template <class T>
struct ComponentRegistrar {
    ComponentRegistrar(const char* name, void (*describe)(ComponentTypeBuilder<T>&)) {
        ComponentRegistry::Instance().Register(
            name, typeid(T), [describe](ComponentTypeInfo& info) {
                // make_unique would not compile for an abstract T, so create stays empty and
                // ComponentRegistry::Create returns null for such a type.
                if constexpr (!std::is_abstract_v<T>)
                    info.create = [] { return std::make_unique<T>(); };
                ComponentTypeBuilder<T> builder(info);
                describe(builder);
            });
    }
};

}  // namespace kestrow

#define KESTROW_COMPONENT(Type) KESTROW_COMPONENT_NAMED(Type, #Type)

// A component whose data name differs from its class name: a class renamed in
// the code keeps the name that templates and stored scenes use.
#define KESTROW_COMPONENT_NAMED(Type, Name)                                         \
    static void KestrowDescribe##Type(::kestrow::ComponentTypeBuilder<Type>& type); \
    static const ::kestrow::ComponentRegistrar<Type> kestrowRegistrar##Type(        \
        Name, &KestrowDescribe##Type);                                              \
    static void KestrowDescribe##Type([[maybe_unused]] ::kestrow::ComponentTypeBuilder<Type>& type)
