#pragma once
// The names a save stores its items under, by name hash: the database writer's own copy
// of what the item registry knows. The frame takes it (and keeps it while the registry in
// use holds the same hashes); the writer only reads it, so it never touches the registry
// itself: the content registry builds itself on first use (and again on every use while
// its folder has a duplicate name), a test's Scope swaps the registry in use, and a
// definition fills its cached name on first read. None of that is safe against a second
// thread, while a table nobody changes after it was made is.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace kestrow {

class ItemRegistry;

class ItemNames {
  public:
    // On the thread that owns the registry (the frame's).
    explicit ItemNames(const ItemRegistry& registry);

    // The table for `registry`: `last` again while it still matches, else a new one.
    static std::shared_ptr<const ItemNames> For(const ItemRegistry& registry,
                                                std::shared_ptr<const ItemNames> last);

    // nullptr when no definition had the hash.
    const std::string* Find(int32_t hash) const;
    // The registry holds exactly the hashes this table was taken with. A hash stands for
    // one name (the registry refuses a second name with the same hash), so the names are
    // the same as well.
    bool Matches(const ItemRegistry& registry) const;
    size_t size() const { return names_.size(); }

  private:
    std::unordered_map<int32_t, std::string> names_;
};

}  // namespace kestrow
