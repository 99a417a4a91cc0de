#pragma once
// Maps the "kind" text of a definition file to the class that loads it. Each concrete
// kind registers itself with one line in its own source file:
//
//   KESTROW_REGISTER_KIND(ScriptableItem, PotionItem);
//
// The registrar is a static object; every executable links our libraries whole, so no
// registration is dropped by the linker. The table is a function-local static, so it
// exists before the first registrar runs whatever the order of static initialisation.
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace kestrow {

template <class Base>
class KindRegistry {
  public:
    using Factory = std::unique_ptr<Base> (*)();

    static KindRegistry& Instance() {
        static KindRegistry registry;
        return registry;
    }

    void Add(std::string kind, Factory factory) { factories_[std::move(kind)] = factory; }

    // nullptr for a kind nobody registered.
    std::unique_ptr<Base> Create(std::string_view kind) const {
        auto it = factories_.find(kind);
        return it == factories_.end() ? nullptr : it->second();
    }

    bool Contains(std::string_view kind) const { return factories_.find(kind) != factories_.end(); }

    struct Registrar {
        Registrar(const char* kind, Factory factory) { Instance().Add(kind, factory); }
    };

  private:
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace kestrow

// Use inside namespace kestrow with the unqualified class name; the kind text is the name.
#define KESTROW_REGISTER_KIND(Base, Kind)                                                       \
    [[maybe_unused]] static const ::kestrow::KindRegistry<Base>::Registrar kindRegistrar##Kind( \
        #Kind, []() -> std::unique_ptr<Base> { return std::make_unique<Kind>(); })
