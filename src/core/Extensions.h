#pragma once
// Small stateless helpers shared by items, recipes, panels and the database loader.
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Event.h"

namespace kestrow {

class NavMeshAgent;

class Extensions {
  public:
    // The name hash every peer and every run agrees on (item hashes, cooldown keys).
    static int32_t GetStableHashCode(std::string_view utf8);

    // True for the empty text and for text of spaces, tabs and line breaks only.
    static bool IsNullOrWhiteSpace(std::string_view text);

    // Decimal integer with an optional sign and surrounding white space; errVal when the text
    // is anything else or does not fit 32 bits. Slot names become indices through this.
    static int32_t ToInt(std::string_view value, int32_t errVal);

    // Panels call this every frame: the template's persistent wiring stays, the listener that
    // the previous frame added is replaced instead of stacking.
    template <class... Args, class Call>
    static void SetListener(Event<Args...>& event, Call&& call) {
        event.SetListener(typename Event<Args...>::Listener(std::forward<Call>(call)));
    }

    template <class List>
    static bool HasDuplicates(const List& list) {
        std::set<std::iter_value_t<decltype(std::begin(list))>> distinct;
        size_t count = 0;
        for (const auto& element : list) {
            distinct.insert(element);
            ++count;
        }
        return distinct.size() != count;
    }

    // Keys that occur more than once, each once, in the order of their first occurrence, so
    // that the registries report clashing names in a stable order.
    template <class List, class KeySelector>
    static auto FindDuplicates(const List& list, KeySelector keySelector) {
        using Key = std::decay_t<std::invoke_result_t<KeySelector&, decltype(*std::begin(list))>>;
        std::map<Key, int> counts;
        std::vector<Key> firstSeen;
        for (const auto& element : list) {
            Key key = std::invoke(keySelector, element);
            if (++counts[key] == 1) firstSeen.push_back(std::move(key));
        }
        std::erase_if(firstSeen, [&counts](const Key& key) { return counts[key] < 2; });
        return firstSeen;
    }

    // Stops a navigation agent on the spot: no path, no velocity (monsters and their copies).
    static void ResetMovement(NavMeshAgent& agent);
};

}  // namespace kestrow
