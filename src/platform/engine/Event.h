#pragma once
// A multicast event with two kinds of listeners: persistent ones wired by an
// object template (they stay for the object's life) and run-time ones added by
// code. SetListener replaces only the run-time ones, so a panel that refreshes
// every frame never stacks listeners and never loses the template's wiring.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace kestrow {

template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = uint32_t;

    ListenerId AddListener(Listener listener) { return Add(std::move(listener), false); }
    ListenerId AddPersistentListener(Listener listener) { return Add(std::move(listener), true); }

    void RemoveListener(ListenerId id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    // Removes the listeners added at run time; the template's wiring stays.
    void RemoveAllListeners() {
        std::erase_if(entries_, [](const Entry& e) { return !e.persistent; });
    }
    // Makes `listener` the only run-time listener.
    void SetListener(Listener listener) {
        RemoveAllListeners();
        AddListener(std::move(listener));
    }

    // Calls every listener in the order they were added. A listener may add or
    // remove listeners; those changes apply from the next Invoke.
    void Invoke(Args... args) const {
        auto snapshot = entries_;
        for (auto& entry : snapshot)
            entry.listener(args...);
    }

    size_t ListenerCount() const { return entries_.size(); }
    size_t RuntimeListenerCount() const {
        size_t n = 0;
        for (auto& e : entries_)
            n += e.persistent ? 0 : 1;
        return n;
    }

  private:
    struct Entry {
        ListenerId id;
        bool persistent;
        Listener listener;
    };

    ListenerId Add(Listener listener, bool persistent) {
        entries_.push_back({++lastId_, persistent, std::move(listener)});
        return lastId_;
    }

    std::vector<Entry> entries_;
    ListenerId lastId_ = 0;
};

}  // namespace kestrow
